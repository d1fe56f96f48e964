#pragma once

#include "TestSupport.h"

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

// Text written as UTF-8 literals: one string, or a list of them.
QString s(const char* text);
QStringList L(std::initializer_list<const char*> items);

// Runs `steps` once the modal host dialog is shown (active, so focus moves work). A host
// the steps leave open is closed and the test failed, so a failing step cannot hang a run.
void whileHosted(std::function<void()> steps);

// The first sheet of an .xlsx workbook as text cells, row by row (read with `unzip`);
// numbers are their stored text. `numeric` receives the addresses ("B2") of number cells.
QList<QStringList> readXlsxSheet(const QString& path, QStringList* numeric = nullptr);
