#pragma once

#include "Errors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// The rows of one table of the lucky-draw program's database, as the import reads them:
// the values of the asked columns in the asked order. Texts come back as QString, whole
// numbers as qlonglong (all 64 bits kept), a missing value as a null QVariant.
struct SourceRows {
    QStringList columns;
    QVector<QVariantList> rows;
};

// Why the lucky-draw database could not be opened or read, with the names that tell where
// (the message is the same in English, for logs).
class SourceError : public DbError {
public:
    enum Fault {
        LinkMissing,     // the data-link file does not exist: file
        LinkUnreadable,  // the data-link file cannot be read: file, reason
        NoDataSource,    // the data-link file names no database: file
        UnknownProvider, // neither SQLite nor Jet: file, provider
        FileMissing,     // the database file does not exist: file
        NotAccess,       // the file is no Access database: file
        Unreadable,      // the database cannot be read: file or table, reason
        NoTable,         // table
        NoColumn,        // table, column
        TimedOut,        // table, the time limit in seconds
        Damaged,         // table: a page of it lies beyond the file's end or cannot be read
        RowsMissing,     // table, the rows read, the rows the table says it holds
        ReaderFailed,    // table: the reader process ended without handing the table over
        TooMuchData,     // table, the limit in MB
        NoReader,        // the reader program that was not found
        LastFault = NoReader
    };
    SourceError(Fault fault, const QStringList& args, const QString& message, int code = 0)
        : DbError(message), fault(fault), args(args), code(code) {}
    Fault fault;
    QStringList args;
    // SQLite's primary result code when SQLite gave the reason (the last of `args`), else 0.
    int code;
};

// The lucky-draw program's database, opened read-only through a data-link file: an Access
// (Jet 4) file, read by a process of its own through libmdb (a damaged file can crash the
// library), or a SQLite file. Nothing is ever written to it.
class LuckyDrawSource {
public:
    virtual ~LuckyDrawSource() = default;

    // The rows of `table` whose `projectColumn` equals `project` (letter case ignored, as the
    // Access engine compares texts), ordered by `orderColumn` (likewise). Throws DbError
    // (SourceError) naming the
    // table, and the column when one is missing.
    virtual SourceRows read(const QString& table, const QString& projectColumn, const QString& project,
                            const QString& orderColumn, const QStringList& columns) = 0;

    // Opens the database the data-link file `udlPath` names. A relative Data Source is taken
    // against `baseDir`. `connection` names the SQLite connection (closed and reopened here).
    // Throws SourceError.
    static std::unique_ptr<LuckyDrawSource> open(const QString& udlPath, const QString& baseDir,
                                                 const QString& connection);

    // The two readers, for a file already known.
    static std::unique_ptr<LuckyDrawSource> openSqlite(const QString& file, const QString& connection);
    static std::unique_ptr<LuckyDrawSource> openAccess(const QString& file);

    // How long reading one table may take before it is stopped (a SQLite view can recurse
    // without end, a damaged Access file can hold its reader), and how long a locked SQLite
    // file is waited for. Tests shorten them.
    static int readLimitMs;
    static int busyWaitMs;

    // Access files are read by the reader process mvdj-mdbread, found beside the program
    // (tests name the one they built), which may hand over at most this many bytes a table.
    static QString readerProgram;
    static qint64 readerOutputLimit;
};
