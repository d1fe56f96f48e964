#pragma once

#include "ChildForm.h"
#include "FindSql.h"
#include "Query.h"

#include <QHash>
#include <QList>
#include <QStringList>

class FieldLink;
class FindPanel;
class FilterHeader;
class GridFilterProxy;
class GridFooter;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class PictureBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;
class QueryModel;

// The base of every list window: a read-only grid over one query of the current project's
// rows under a tool bar of actions (refresh, export, new, edit, delete, paste, find, column
// filter, exit), an edit panel and a find panel shown in the modal host dialog, the
// required-field check, clipboard paste and the Excel export.
//
// A window derived from it declares its rows in its constructor (table and statements,
// fields and labels, grid columns, footer summaries, editors, find rows, paste fields),
// then calls FormCreate(); it adds its own steps by overriding the hooks below.
class TListForm : public TChildForm {
    Q_OBJECT
public:
    // Modal results of the host dialog, with the values of the Windows program.
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrNo = 7 };

    TListForm(const QString& name, QWidget* parent = nullptr);
    ~TListForm() override;

    // --- components, under their given names ---
    Query* qy = nullptr;
    QueryModel* ds = nullptr;
    QWidget* cxGrid1 = nullptr;
    QTableView* cgdtv = nullptr;
    QWidget* pantop = nullptr;
    QToolBar* tools = nullptr;

    QAction* at_Refrech = nullptr;
    QAction* at_Export = nullptr;
    QAction* at_new = nullptr;
    QAction* at_edit = nullptr;
    QAction* at_delete = nullptr;
    QAction* at_Paste = nullptr;
    QAction* at_find = nullptr;
    QAction* at_filter = nullptr;
    QAction* at_exit = nullptr;
    QAction* at_btnsave = nullptr;
    QAction* at_btncancel = nullptr;
    QAction* at_btnnew = nullptr;

    QWidget* PanTmp = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

    QWidget* panfind = nullptr;
    QPushButton* btnfindok = nullptr;
    QPushButton* btnfindno = nullptr;
    // Condition rows 1 to 4 (index 0 to 3): operator, value, tick box.
    QList<QComboBox*> qryf;
    QList<QLineEdit*> qryv;
    QList<QCheckBox*> qryc;

    // The fields that the columns of pasted text fill, and the hint naming them.
    QStringList pastefields;
    QString pastehint;

    // --- the grid ---
    GridFilterProxy* gridProxy() const { return proxy_; }
    FilterHeader* gridHeader() const { return header_; }
    GridFooter* gridFooter() const { return footer_; }
    // The model column of a field in the grid, or -1.
    int gridColumn(const QString& fieldName) const;
    // The footer text under a field's column.
    QString footerText(const QString& fieldName) const;
    // The column filter's popup for a column (as a click on its filter button opens it).
    void showFilterPopup(int column);

    // The required-field check: the first field with Tag 3 or more whose text is empty or
    // "0" is refused with message "0064" and its editor takes the focus. False when a
    // field is refused (its box has been shown); a window's override adds its own checks.
    virtual bool CheckRequiredFields();
    // The host's close request while the edit panel is shown: runs cancel; the host stays
    // open unless cancel closed it.
    bool TmpFormClose();

public slots:
    // The steps a window may change: an override calls the base where it keeps its work.
    // The actions and buttons stay connected to these slots; no window reconnects them.
    virtual void at_RefrechExecute();
    virtual void at_ExportExecute();
    virtual void at_newExecute();
    virtual void at_editExecute();
    virtual void at_deleteExecute();
    virtual void at_PasteExecute();
    virtual void at_findExecute();
    void at_filterExecute();
    void at_exitExecute();
    virtual void at_btnsaveExecute();
    virtual void at_btncancelExecute();
    virtual void at_btnnewExecute();
    void btnfindokClick();
    void btnfindnoClick();
    void cgdtvDblClick();
    void qryv1PropertiesChange();
    void qryv2PropertiesChange();
    void qryv3PropertiesChange();
    void qryv4PropertiesChange();

protected:
    // --- the places where a window adds its own panels ---
    // A panel left of the grid area (the grid, or what earlier panels made of it), with a
    // splitter named `splitterName` between them; returns the splitter.
    QSplitter* addSidePanel(QWidget* panel, const QString& splitterName);
    // A panel above the grid area, with a splitter named `splitterName`; returns the splitter.
    QSplitter* addTopPanel(QWidget* panel, const QString& splitterName);
    // The tool bar with the window's own group of actions in place of new, edit, delete and
    // paste: refresh | export | the group | find | column filter | exit.
    void setOwnToolGroup(const QList<QAction*>& group);
    // Edit panel: `widget` (a photo box) right of the editors.
    void addBesideEditors(QWidget* widget);
    // Edit panel: the editors move into `group` (its contents margins as given).
    void putEditorsInGroup(QGroupBox* group, const QMargins& margins);
    // Edit panel: a group below the editors, above the buttons.
    void addEditPanelGroup(QWidget* group);

    // --- declarations of the window's rows ---
    // The table written to, the columns that identify a row, and the project column.
    void setTable(const QString& table, const QStringList& keyFields, const QString& projectColumn);
    // "select * from psnteam ", " order by ct_sort"; the find's order when it differs.
    void setStatements(const QString& selectText, const QString& orderText,
                       const QString& findOrderText = QString());
    // A persistent field of qy (named "qy" + column); Tag 3 or more makes it required.
    QueryField* addField(const QString& column, FieldKind kind, int size = 0,
                         const QString& label = QString(), int tag = 0);
    // The grid's columns in order, with widths (0 = default) and alignments (0 = the field's own).
    void addGridColumn(const QString& fieldName, int width = 0, Qt::Alignment alignment = {});
    // Footer summaries: a row count ("Count:0") or a sum under a column.
    void addFooterCount(const QString& fieldName, const QString& format = QStringLiteral("Count:0"));
    void addFooterSum(const QString& fieldName, const QString& format = QStringLiteral("0"));
    // Whether the window edits its rows (edit panel, new, edit, delete, paste); default yes.
    void setEditing(bool editing);
    bool isEditing() const { return editing_; }
    // The edit panel's design size and its editors, in tab order; the label is named
    // `labelName` and shows `caption`.
    void setEditPanelSize(int width, int height);
    QLabel* addEditor(const QString& labelName, const QString& caption, QWidget* editor,
                      const QString& fieldName);
    // The editor focused by save-and-new (the first editor unless set).
    void setFirstEditor(QWidget* editor) { firstEditor_ = editor; }
    // The find panel's design size and its condition rows (2 to 4); the label of row n is
    // named "labqry" + n.
    void setFindPanelSize(int width, int height);
    void addFindRow(const QString& caption, const QString& column, const QStringList& operators,
                    const QString& defaultOperator = QStringLiteral("Like"), bool numeric = false);
    // The standard operator list "=", "<>", ">=", "<=", "Like".
    static QStringList standardOperators();

    // --- the pattern's steps; a window overriding one calls the base first ---
    // Creation: window texts, size, paste hint, the project's statement (not opened).
    virtual void FormCreate();
    // Show: the grid takes the focus and qy is opened unless it is open.
    virtual void FormShow();
    void FormClose() override;
    // A row was begun (new, save-and-new, paste): the project column gets the project key.
    virtual void qyAfterInsert();
    // A row is about to be posted.
    virtual void qyBeforePost() {}
    // The window's own checks before a deletion; false (after its message) stops it.
    virtual bool deleteAllowed() { return true; }
    // The message refusing a deletion to a user other than ADMIN.
    virtual QString deleteRightsMsg() const { return QStringLiteral("0066"); }
    // Paste: before the first row, and for each complete row before it is posted.
    virtual void beforePaste() {}
    virtual void pasteRowComplete() {}
    // After the last pasted row, or after the row that failed.
    virtual void afterPaste() {}
    // A pasted cell cut to its field's size, as the edit panel's box cuts typing.
    QString pastedText(const QString& fieldName, const QString& cell) const;
    // After cancel closed the host, and after a find opened its rows.
    virtual void afterCancel() {}
    virtual void afterFind() {}

    // The photo buttons of an edit panel: button 0 chooses a picture (shown in `box`, stored
    // as its file name and its folder relative to the project folder), button 1 clears the
    // photo after the question `clearMsg`.
    struct PhotoButtons {
        PictureBox* box;
        QString nameField;
        QString pathField;
        QString startFolder;
        QString filter;
        QString projectFolder;
        QString clearMsg;
    };
    void photoButtonClicked(int index, const PhotoButtons& photo);

    // Appends a row to qy and fills it (qyAfterInsert).
    void appendRow();
    // Writes the editors' typed changes into the row and posts it when it is being edited.
    void postRow();
    void updateRecord();
    void refreshEditors();
    QWidget* editorOf(const QString& fieldName) const;
    const QString& selectText() const { return selectText_; }
    const QString& projectColumn() const { return projectColumn_; }

    void showEvent(QShowEvent* event) override;

private:
    QAction* makeAction(const char* name, const QString& text, int image, const QList<QKeySequence>& keys);
    void buildToolBar();
    // The tool bar's groups in order, a separator between two groups.
    void fillToolBar(const QList<QList<QAction*>>& groups);
    void buildGrid();
    void buildEditPanel();
    void buildFindPanel();
    void showEditPanel(bool inserting);
    void tickFollows(int row);
    // Lists the rows of a find statement the find panel announced.
    void runFind(const FindSql::Statement& statement);
    void syncViewToQuery(int row);
    void syncQueryToView();
    void clearGridFilterAndSort();
    void applyColumnWidths();

    bool editing_ = true;
    QString table_;
    QStringList keyFields_;
    QString projectColumn_;
    QString selectText_;
    QString orderText_;
    QString findOrderText_;
    struct GridColumn {
        QString field;
        int width;
        Qt::Alignment alignment;
    };
    QList<GridColumn> gridColumns_;
    QHash<QString, int> widths_; // column widths by field, kept over resets of the rows
    GridFilterProxy* proxy_ = nullptr;
    FilterHeader* header_ = nullptr;
    GridFooter* footer_ = nullptr;
    QGridLayout* editorsLayout_ = nullptr;
    QHBoxLayout* editorsRow_ = nullptr; // the editors, and what stands beside them
    int editPanelGroups_ = 0;           // groups added below the editors row
    QWidget* gridArea_ = nullptr;       // the grid, or the splitter holding it
    FindPanel* findPanel_ = nullptr;
    QList<FieldLink*> links_;
    QWidget* firstEditor_ = nullptr;
    bool syncing_ = false;
};
