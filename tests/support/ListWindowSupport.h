#pragma once

#include "TestSupport.h"

#include <QAction>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

// A program folder with one project "2026001" current, logged in as `user`, and a main
// window hosting child windows, with the windows of the base data registered.
class ProjectFixture {
public:
    static const QString item;
    explicit ProjectFixture(const QString& user = QStringLiteral("ADMIN"));
    ~ProjectFixture();
    TestProgramFolder folder;
};

class FilterHeader;
class GridFilterProxy;
class Query;
class QTableView;

// The parts of a list window as tests reach them: the query "qy", the grid "cgdtv", its
// filter proxy and headers, and the window's actions by name ("at_new").
Query* queryOf(const QObject* form);
QTableView* gridOf(const QObject* form);
GridFilterProxy* gridProxyOf(const QObject* form);
FilterHeader* filterHeaderOf(const QObject* form);
inline QAction* actionOf(const QObject* form, const char* name) {
    return named<QAction>(form, name);
}
// The number of condition rows of the window's find panel.
int findRowCount(const QObject* form);

// Text written as UTF-8 literals: one string, or a list of them.
QString s(const char* text);
QStringList L(std::initializer_list<const char*> items);

// Runs `steps` once the modal host dialog is shown (active, so focus moves work). A host
// the steps leave open is closed and the test failed, so a failing step cannot hang a run.
void whileHosted(std::function<void()> steps);

// The first sheet of an .xlsx workbook as text cells, row by row (read with `unzip`);
// numbers are their stored text. `numeric` receives the addresses ("B2") of number cells.
QList<QStringList> readXlsxSheet(const QString& path, QStringList* numeric = nullptr);
