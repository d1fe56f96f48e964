#pragma once

#include <QString>

// The program's database: making a new one, recognising one at open, and bringing one of
// an earlier version forward. A database of the program carries the application id below
// and its schema version (SQLite's user_version); databases written before the mark
// existed carry application id 0 and version 0.
namespace Schema {

constexpr int applicationId = 0x4D56444A; // "MVDJ"
constexpr int currentVersion = 2;

// What an open file is, found without writing to it.
struct Verdict {
    enum Kind {
        Current, // the program's database at the current version
        Older,   // the program's database at an earlier version (0: written before the mark)
        Blank,   // a database without any table, view, index or trigger and without a mark
                 // (a first start stopped before the tables): set up as a new database
        Refused, // anything else: `reason` says why
    };
    Kind kind = Refused;
    int version = 0;
    QString reason;
};
Verdict inspect(const QString& connection);

// A new database (a missing or empty file): the tables, what is built over them, the
// built-in user "ADMIN" with an empty password, and the mark, in one transaction.
void createDefault(const QString& connection);

// Brings a database of version `from` forward to the current version and marks it, in
// one transaction; throws DbError (and leaves the file as it was) when a step fails.
void upgrade(const QString& connection, int from);

// SQLite's quick check of the whole file; an empty text when it is sound, else the first
// problems it found.
QString quickCheck(const QString& connection);

} // namespace Schema
