#pragma once

#include "ChildForm.h"
#include "FindSql.h"
#include "Query.h"

#include <QStringList>

class EditPanel;
class FindPanel;
class ListGrid;
class PictureBox;
class QAction;
class QSplitter;
class QToolBar;
class QueryModel;

// The base of every list window: a read-only grid over one query of the current project's
// rows under a tool bar of actions (refresh, export, new, edit, delete, paste, find, column
// filter, exit), an edit panel and a find panel shown in the modal host dialog, the
// required-field check, clipboard paste and the Excel export.
//
// The window is composed of its parts: the query "qy" with its data source "ds", the tool bar
// "tools" on the panel "pantop", the grid (ListGrid, "cxGrid1"), the edit panel (EditPanel,
// "PanTmp") and the find panel (FindPanel, "panfind"). Their controls keep the names above;
// tests and window texts find them by name.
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

    // The model column of a field in the grid, or -1.
    int gridColumn(const QString& fieldName) const;
    // The footer text under a field's column.
    QString footerText(const QString& fieldName) const;
    // The hint of the paste question, naming the paste fields in order.
    const QString& pasteHint() const { return pastehint_; }

    // The required-field check of the edit panel; a window's override adds its own checks.
    // False when a field is refused (its box has been shown).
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

protected:
    // --- the parts ---
    ListGrid* grid() const { return grid_; }
    EditPanel* editPanel() const { return editPanel_; }
    FindPanel* findPanel() const { return findPanel_; }

    // --- the places where a window adds its own panels ---
    // A panel left of the grid area (the grid, or what earlier panels made of it), with a
    // splitter named `splitterName` between them; returns the splitter.
    QSplitter* addSidePanel(QWidget* panel, const QString& splitterName);
    // A panel above the grid area, with a splitter named `splitterName`; returns the splitter.
    QSplitter* addTopPanel(QWidget* panel, const QString& splitterName);
    // The tool bar with the window's own group of actions in place of new, edit, delete and
    // paste: refresh | export | the group | find | column filter | exit.
    void setOwnToolGroup(const QList<QAction*>& group);

    // --- declarations of the window's rows ---
    // The table written to, the columns that identify a row, and the project column.
    void setTable(const QString& table, const QStringList& keyFields, const QString& projectColumn);
    // "select * from psnteam ", " order by ct_sort"; the find's order when it differs.
    void setStatements(const QString& selectText, const QString& orderText,
                       const QString& findOrderText = QString());
    // A persistent field of qy (named "qy" + column); Tag 3 or more makes it required.
    QueryField* addField(const QString& column, FieldKind kind, int size = 0,
                         const QString& label = QString(), int tag = 0);
    // Whether the window edits its rows (edit panel, new, edit, delete, paste); default yes.
    void setEditing(bool editing);
    bool isEditing() const { return editing_; }
    // The fields that the columns of pasted text fill, in order.
    void setPasteFields(const QStringList& fields) { pastefields_ = fields; }
    // The paste field holding a number that a desk types or scans: a pasted line whose
    // number holds a control character is skipped and named after the paste.
    void setPasteNumberField(const QString& field) { pasteNumberField_ = field; }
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
    // The catalogue code of the message refusing new rows (new, paste, the window's own ways
    // of adding), empty when rows may be added: by default, rows need an open project.
    virtual QString addRefusal() const;
    // Shows the refusal's message; true when rows may be added.
    bool mayAddRows() const;
    // Paste: before the first row, and for each complete row before it is posted.
    virtual void beforePaste() {}
    virtual void pasteRowComplete() {}
    // After the last pasted row, or after the row that failed.
    virtual void afterPaste() {}
    // The line of the pasted text being stored (1 for the first), skipped lines counted.
    int pastedLine() const { return pastedLine_; }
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
    const QString& selectText() const { return selectText_; }
    const QString& projectColumn() const { return projectColumn_; }

    void showEvent(QShowEvent* event) override;

    // The window's query and its data source, shared by the grid and the edit panel.
    Query* const qy;
    QueryModel* const ds;

private:
    QAction* makeAction(const char* name, const QString& text, int image, const QList<QKeySequence>& keys);
    void buildToolBar();
    // The tool bar's groups in order, a separator between two groups.
    void fillToolBar(const QList<QList<QAction*>>& groups);
    void showEditPanel(bool inserting);
    // Lists the rows of a find statement the find panel announced.
    void runFind(const FindSql::Statement& statement);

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
    QWidget* pantop = nullptr;
    QToolBar* tools = nullptr;
    ListGrid* grid_ = nullptr;
    EditPanel* editPanel_ = nullptr;
    FindPanel* findPanel_ = nullptr;
    QWidget* gridArea_ = nullptr; // the grid, or the splitter holding it

    bool editing_ = true;
    QString projectColumn_;
    QString selectText_;
    QString orderText_;
    QString findOrderText_;
    QStringList pastefields_;
    QString pasteNumberField_;
    QString pastehint_;
    int pastedLine_ = 0;
};
