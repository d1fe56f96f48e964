#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class LuckyDrawSource;

// Taking a project's teams, names, prizes and winners over from the lucky-draw program's
// database into the current project. Each kind runs in one transaction on the program's
// connection: a kind that fails leaves the project's rows of that kind as they were.
namespace LuckyDrawImport {

enum class Kind { Teams, Names, Prizes, Winners };

struct Target {
    QString connection; // the program's database
    QString project;    // the current project's key
    QString source;     // the project's key in the lucky-draw database
    QString user;       // stamped into added winners
    QDate today;        // likewise
};

struct Outcome {
    enum class Why {
        None,
        Source,           // the lucky-draw database could not be read (fault, args as SourceError)
        NotWholeNumber,   // a number column holds something else (args: column, value)
        Database,         // the program's database refused the row (reason: its own text)
        TooLarge,         // a whole number beyond the column's 64 bits (args: column, value)
        ControlCharacter, // a participant or winner number holding one (args: column, value)
    };
    bool ok = true;
    int count = 0; // rows imported (winners: rows added)
    // On failure: the source table, the row that failed (1-based, in source order; 0 when
    // the table itself could not be read), that row's key, and why.
    QString table;
    int row = 0;
    QString key;
    Why why = Why::None;
    int fault = 0;
    QStringList args;
    QString reason;
    // SQLite's primary result code when SQLite gave the reason (Source, Database), else 0.
    int code = 0;
};

// Called with the number of source rows of the kind (row 0) and then after each row
// (1, 2, ...), so that a window can show the progress.
using Progress = std::function<void(int row, int rows)>;

// Imports one kind. Teams, names and prizes replace the project's rows of that kind;
// winners are added for numbers the project does not have yet. Every text is trimmed and cut
// to its column as a pasted cell is; whole numbers keep their 64 bits.
Outcome run(Kind kind, LuckyDrawSource& source, const Target& target, const Progress& progress = {});

// The source table of a kind.
QString sourceTable(Kind kind);

} // namespace LuckyDrawImport
