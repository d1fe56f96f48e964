#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

class FieldLink;
class QAction;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Query;

// The edit panel of a list window ("PanTmp"), shown in the modal host for new and edit: the
// editors under their labels, each bound to a field of the window's query, the buttons
// "btnNew", "btnSave" and "BtnCancel" that trigger the window's save-and-new, save and cancel
// actions, the required-field check, and the places where a window adds its own parts.
class EditPanel : public QWidget {
    Q_OBJECT
public:
    EditPanel(Query* query, QAction* saveAndNew, QAction* save, QAction* cancel, QWidget* parent);

    // The panel's design size.
    void setDesignSize(int width, int height);
    // An editor of `fieldName` under a label named `labelName` showing `caption`; editors
    // follow one another in the order they are added.
    QLabel* addEditor(const QString& labelName, const QString& caption, QWidget* editor,
                      const QString& fieldName);
    QWidget* editorOf(const QString& fieldName) const;
    // The editor focused when the panel opens and by save-and-new (the first editor unless set).
    void setFirstEditor(QWidget* editor) { firstEditor_ = editor; }
    QWidget* firstEditor() const { return firstEditor_; }

    // --- the places where a window adds its own parts ---
    // `widget` (a photo box) right of the editors.
    void addBesideEditors(QWidget* widget);
    // The editors move into `group` (its contents margins as given).
    void putEditorsInGroup(QGroupBox* group, const QMargins& margins);
    // A group below the editors, above the buttons.
    void addGroup(QWidget* group);

    // The tab order: the editors in order, then the buttons.
    void orderTabs();
    // The save and cancel buttons show their actions' captions (after the window texts).
    void showActionTexts();
    // The buttons take the focus as a click would give it, which ends the typing in an editor.
    enum class Button { SaveAndNew, Save, Cancel };
    void focusButton(Button button);

    // The editors show the current row (typed changes not yet written are dropped).
    void refresh();
    // The editors' typed changes are written into the row.
    void updateRecord();
    // While one lives, the editors do not follow the query (a run of many rows written
    // without the panel); afterwards they show the current row once.
    class Paused {
    public:
        explicit Paused(EditPanel* panel);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        EditPanel* panel_;
    };

    // The required-field check: the first field with Tag 3 or more whose text is empty or "0"
    // is refused with message "0064" and its editor takes the focus. False when a field is
    // refused (its box has been shown).
    bool checkRequiredFields();

private:
    void setPaused(bool paused);

    Query* query_;
    QGridLayout* editorsLayout_ = nullptr;
    QHBoxLayout* editorsRow_ = nullptr; // the editors, and what stands beside them
    int groups_ = 0;                    // groups added below the editors row
    QPushButton* btnNew_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QAction* save_;
    QAction* cancel_;
    QList<FieldLink*> links_;
    QWidget* firstEditor_ = nullptr;
};
