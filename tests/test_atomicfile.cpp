// A file replaced whole or not at all: what a failed or killed write leaves, what the next
// write removes, and what the replaced file keeps (its permissions, a link to it).
#include "AtomicFile.h"
#include "Catalogue.h"
#include "RulesTestMain.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString file(const QString& name) const { return dir_.filePath(name); }

private slots:
    void init() {
        for (const QString& name : entries(dir_.path()))
            QFile::remove(file(name));
    }

    // The temporary files of ended writes go at the next write in the folder; a running
    // write's file (locked) and files that only look alike stay.
    void endedWritesAreRemoved() {
        writeBytes(file(QStringLiteral(".a.pdf.mvdjtmp-Ab12Cd")), "cut");
        writeBytes(file(QStringLiteral(".b.csv.mvdjtmp-Zz9900")), "cut");
        writeBytes(file(QStringLiteral("a.pdf.backup")), "mine");
        writeBytes(file(QStringLiteral(".a.pdf.mvdjtmp-long1234")), "mine");
        writeBytes(file(QStringLiteral(".c.txt.mvdjtmp-Run123")), "running");
        const int running =
            ::open(QFile::encodeName(file(QStringLiteral(".c.txt.mvdjtmp-Run123"))).constData(), O_RDONLY);
        QVERIFY(running >= 0);
        QCOMPARE(::flock(running, LOCK_EX), 0);

        QString error;
        QVERIFY2(
            AtomicFile::writeAll(file(QStringLiteral("new.txt")), "new", AtomicFile::Target::Chosen, &error),
            qPrintable(error));
        ::close(running);
        QCOMPARE(
            entries(dir_.path()),
            QStringList({QStringLiteral(".a.pdf.mvdjtmp-long1234"), QStringLiteral(".c.txt.mvdjtmp-Run123"),
                         QStringLiteral("a.pdf.backup"), QStringLiteral("new.txt")}));
        QCOMPARE(bytesOf(file(QStringLiteral("new.txt"))), QByteArray("new"));
    }

    // A write cut short (here by the file size limit, as by a full disk) fails, leaves the
    // earlier file whole and no temporary file behind.
    void cutWriteKeepsTheEarlierFile() {
        const QString target = file(QStringLiteral("big.pdf"));
        writeBytes(target, "earlier");
        struct rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        AtomicFile out(target);
        const bool opened = out.open(QIODevice::WriteOnly);
        const QByteArray page(1024, 'x');
        for (int i = 0; i < 1024; ++i)
            out.write(page);
        const bool committed = out.commit();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        QVERIFY(opened);
        QVERIFY(!committed);
        // The reason in the catalogue's words: the system's own text is English here.
        QCOMPARE(out.errorString(), CatalogueText(QStringLiteral("0244")));
        QCOMPARE(bytesOf(target), QByteArray("earlier"));
        QCOMPARE(entries(dir_.path()), QStringList{QStringLiteral("big.pdf")});
    }

    // A folder that is not there: the reason names it so, not in the system's English.
    void missingFolderIsToldInTheCataloguesWords() {
        AtomicFile out(dir_.path() + QStringLiteral("/no/such/folder/a.pdf"));
        QVERIFY(!out.open(QIODevice::WriteOnly));
        QCOMPARE(out.errorString(), CatalogueText(QStringLiteral("0262")));
    }

    // A link is written through to its file; the replaced file keeps its permissions.
    void linksAndPermissionsStay() {
        const QString real = file(QStringLiteral("real.csv"));
        writeBytes(real, "old");
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(real, file(QStringLiteral("link.csv"))));
        QString error;
        QVERIFY2(
            AtomicFile::writeAll(file(QStringLiteral("link.csv")), "new", AtomicFile::Target::Chosen, &error),
            qPrintable(error));
        QVERIFY(QFileInfo(file(QStringLiteral("link.csv"))).isSymLink());
        QCOMPARE(bytesOf(real), QByteArray("new"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(real) & others, QFile::Permissions());
        QVERIFY(QFile::permissions(real) & QFile::WriteOwner);
    }

    // A database opened through a link has its log and index beside the real file: a chosen
    // file replaces none of them, by any of their names.
    void databaseFilesBehindALinkAreRefused() {
        const QString real = file(QStringLiteral("real.db"));
        writeBytes(real, QByteArray());
        QVERIFY(QFile::link(real, file(QStringLiteral("link.db"))));
        const QString connection = QStringLiteral("linked");
        Sql::openSqlite(connection, file(QStringLiteral("link.db")));
        Sql::exec(connection, QStringLiteral("create table t (a)"));
        QVERIFY(QFile::exists(real + QStringLiteral("-wal")));
        for (const QString& name : {QStringLiteral("link.db"), QStringLiteral("real.db"),
                                    QStringLiteral("real.db-wal"), QStringLiteral("real.db-shm")}) {
            // Compared without opening them: closing a descriptor of a database file would
            // drop SQLite's locks.
            struct stat before {};
            QCOMPARE(::stat(QFile::encodeName(file(name)).constData(), &before), 0);
            QString error;
            QVERIFY2(!AtomicFile::writeAll(file(name), "over", AtomicFile::Target::Chosen, &error),
                     qPrintable(name));
            QVERIFY(!error.isEmpty());
            struct stat after {};
            QCOMPARE(::stat(QFile::encodeName(file(name)).constData(), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_size, before.st_size);
        }
        QCOMPARE(entries(dir_.path()),
                 (QStringList{QStringLiteral("link.db"), QStringLiteral("real.db"),
                              QStringLiteral("real.db-shm"), QStringLiteral("real.db-wal")}));
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }

    // Dropped without commit: nothing changes.
    void uncommittedWriteChangesNothing() {
        const QString target = file(QStringLiteral("kept.txt"));
        writeBytes(target, "kept");
        {
            AtomicFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("lost");
        }
        QCOMPARE(bytesOf(target), QByteArray("kept"));
        QCOMPARE(entries(dir_.path()), QStringList{QStringLiteral("kept.txt")});
    }
};

MVDJ_TEST_MAIN_NOGUI(TestAtomicFile)
#include "test_atomicfile.moc"
