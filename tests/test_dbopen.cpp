#include "DataLink.h"
#include "Database.h"
#include "Errors.h"
#include "ProgramFolder.h"
#include "RulesTestMain.h"
#include "Schema.h"
#include "Seed.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTest>

// What the program does with the file its data link names: which files it takes as its
// database, which it brings forward, and which it refuses without writing to them.

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void closeProgramConnection() {
    if (QSqlDatabase::contains(Database::ado))
        QSqlDatabase::database(Database::ado, false).close();
}

// Runs statements on a file through a connection of its own, then closes it.
void onFile(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("fixture");
    {
        Sql::openSqlitePlain(name, path, false);
        for (const QString& sql : statements)
            Sql::exec(name, sql);
        QSqlDatabase::database(name, false).close();
    }
    QSqlDatabase::removeDatabase(name);
}

// A database made by the program in the folder, with a winner and a redemption, then
// changed by `statements` (with the program's connection closed again).
void programDatabase(const ProgramFolder& folder, const QStringList& statements) {
    {
        Database database(folder.path());
        QVERIFY(database.open(QStringLiteral("mvdj.udl")).ok);
        QVERIFY(database.checkIntegrity().ok);
        const QString item = QStringLiteral("P1");
        Seed::prize(item, QStringLiteral("01"), {{"jx_level", "Gold"}, {"jx_qty", 3}});
        for (const char* num : {"A1", "A2"})
            Seed::winner(item, QString::fromLatin1(num),
                         {{"jw_lvidx", "01"}, {"jw_level", "Gold"}, {"jw_invalid", ""}});
        Seed::record(item, 1, {{"dr_num", "A1"}});
        for (const QString& sql : statements)
            Sql::exec(Database::ado, sql);
        closeProgramConnection();
    }
}

// What a version of the program before the mark left: the same tables, no per-level
// counts, a password kept in the clear, application id and schema version 0.
const QStringList earlierVersion{
    QStringLiteral("drop trigger tr_win_rut_ins"),
    QStringLiteral("drop trigger tr_win_rut_del"),
    QStringLiteral("drop trigger tr_win_rut_upd"),
    QStringLiteral("drop trigger tr_dj_rut_ins"),
    QStringLiteral("drop trigger tr_dj_rut_del"),
    QStringLiteral("drop trigger tr_dj_rut_upd"),
    QStringLiteral("drop view state_jx"),
    QStringLiteral("drop table state_cnt"),
    QStringLiteral("create view state_jx as select jx_file, jx_level, jx_index, jx_qty, 0 as cntwin, "
                   "0 as cntdj from jianpin"),
    QStringLiteral("insert into sys_user (ur_no, ur_name, ur_pw) values ('OLD', 'Old', 'clear')"),
    QStringLiteral("PRAGMA application_id=0"),
    QStringLiteral("PRAGMA user_version=0"),
};

// Random bytes over four pages near the end of the file (the participants' rows).
void damage(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 4096;
    QVERIFY(pages > 12);
    QByteArray noise(4 * 4096, '\0');
    QRandomGenerator random(7);
    for (char& c : noise)
        c = static_cast<char>(random.bounded(256));
    f.seek((pages - 6) * 4096);
    f.write(noise);
}

enum class Fixture {
    Missing,
    Empty,
    BlankWal,
    BlankOtherApplication,
    ViewOnly,
    Current,
    CurrentAwkwardName,
    Older,
    Version1,
    Foreign,
    ForeignWal,
    OtherApplication,
    OlderWithoutUsers,
    CurrentWithoutWinners,
    MissingColumn,
    OlderWithTwiceRedeemed,
    Newer,
    Damaged,
};

} // namespace

Q_DECLARE_METATYPE(Fixture)

class TestDbOpen : public QObject {
    Q_OBJECT
private slots:
    void open_data() {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QString>("refusal"); // a part of the reason; empty: taken
        QTest::newRow("no file: a new database") << Fixture::Missing << QString();
        QTest::newRow("empty file: a new database") << Fixture::Empty << QString();
        QTest::newRow("a first start stopped after the switch to WAL: a new database")
            << Fixture::BlankWal << QString();
        QTest::newRow("another application's file without tables")
            << Fixture::BlankOtherApplication << s("another application");
        QTest::newRow("a view and no table") << Fixture::ViewOnly << s("not a database of this program");
        QTest::newRow("the program's database") << Fixture::Current << QString();
        QTest::newRow("the program's database, awkward name") << Fixture::CurrentAwkwardName << QString();
        QTest::newRow("earlier version: brought forward") << Fixture::Older << QString();
        QTest::newRow("version 1: the list indexes replaced") << Fixture::Version1 << QString();
        QTest::newRow("another program's database")
            << Fixture::Foreign << s("not a database of this program");
        QTest::newRow("another program's database in WAL mode")
            << Fixture::ForeignWal << s("not a database of this program");
        QTest::newRow("another application id") << Fixture::OtherApplication << s("another application");
        QTest::newRow("earlier version without sys_user")
            << Fixture::OlderWithoutUsers << s("table sys_user");
        QTest::newRow("without win_rut") << Fixture::CurrentWithoutWinners << s("table win_rut");
        QTest::newRow("a column missing") << Fixture::MissingColumn << s("column dj_rut.dr_verify");
        QTest::newRow("earlier version with a number redeemed twice")
            << Fixture::OlderWithTwiceRedeemed << s("UNIQUE");
        QTest::newRow("newer version") << Fixture::Newer << s("newer version");
        QTest::newRow("damaged") << Fixture::Damaged << s("damaged");
    }
    void open() {
        QFETCH(Fixture, fixture);
        QFETCH(QString, refusal);
        ProgramFolder folder;
        QString db = folder.file(QStringLiteral("mvdj.db"));
        switch (fixture) {
        case Fixture::Missing:
            break;
        case Fixture::Empty:
            folder.writeFile(QStringLiteral("mvdj.db"), QByteArray());
            break;
        case Fixture::BlankWal:
            onFile(db, {s("PRAGMA journal_mode=WAL")});
            QCOMPARE(QFileInfo(db).size(), 4096);
            break;
        case Fixture::BlankOtherApplication:
            onFile(db, {s("PRAGMA journal_mode=WAL"), s("PRAGMA application_id=1234")});
            break;
        case Fixture::ViewOnly:
            onFile(db, {s("PRAGMA journal_mode=WAL"), s("create view v as select 1 as x")});
            break;
        case Fixture::Current:
            programDatabase(folder, {});
            break;
        case Fixture::CurrentAwkwardName: {
            // Characters that have a meaning in a file URI.
            const QString name = s("a b#%?中/m;1.db");
            QVERIFY(QDir(folder.path()).mkpath(name.section(QLatin1Char('/'), 0, 0)));
            DataLink link;
            link.provider = s("SQLite");
            link.dataSource = name;
            DataLink::write(folder.file(QStringLiteral("mvdj.udl")), link);
            db = folder.file(name);
            programDatabase(folder, {});
            break;
        }
        case Fixture::Older:
            programDatabase(folder, earlierVersion);
            break;
        case Fixture::Foreign:
            onFile(db, {s("create table notes (id integer primary key, body text)"),
                        s("insert into notes (body) values ('keep me')")});
            break;
        case Fixture::ForeignWal:
            onFile(db,
                   {s("PRAGMA journal_mode=WAL"), s("create table notes (id integer primary key, body text)"),
                    s("insert into notes (body) values ('keep me')")});
            break;
        case Fixture::OtherApplication:
            onFile(db, {s("PRAGMA application_id=1234"), s("create table t (x)")});
            break;
        case Fixture::OlderWithoutUsers:
            programDatabase(folder, earlierVersion + QStringList{s("drop table sys_user")});
            break;
        case Fixture::CurrentWithoutWinners:
            programDatabase(folder, {s("drop table win_rut")});
            break;
        case Fixture::MissingColumn:
            programDatabase(
                folder, {s("drop index ix_dj_rut_verify"), s("alter table dj_rut drop column dr_verify")});
            break;
        case Fixture::OlderWithTwiceRedeemed:
            programDatabase(folder,
                            earlierVersion + QStringList{s("drop index ux_dj_rut_num"),
                                                         s("insert into dj_rut (dr_file, dr_index, dr_num) "
                                                           "values ('P1', 2, 'A1')")});
            break;
        case Fixture::Version1:
            // Its counts are deliberately off: a current mark means they are taken as they are.
            programDatabase(folder, {s("drop index ux_psnteam_sort"), s("drop index ix_psnperson_teamnum"),
                                     s("drop index ix_win_rut_batchnum"),
                                     s("create index ix_psnteam_sort on psnteam (ct_file, ct_sort)"),
                                     s("create index ix_psnperson_team on psnperson (pn_file, pn_team)"),
                                     s("create index ix_win_rut_batch on win_rut (jw_file, jw_idxtime, "
                                       "jw_idxsort)"),
                                     s("update state_cnt set sc_dj = 7"), s("PRAGMA user_version=1")});
            break;
        case Fixture::Newer:
            programDatabase(folder, {s("PRAGMA user_version=%1").arg(Schema::currentVersion + 1)});
            break;
        case Fixture::Damaged: {
            QStringList rows;
            for (int i = 0; i < 40; ++i)
                rows << s("insert into psnperson (pn_file, pn_num, pn_remark) select 'P1', '%1-' || value, "
                          "hex(randomblob(60)) from (with recursive c(value) as (select 1 union all "
                          "select value + 1 from c where value < 100) select value from c)")
                            .arg(i);
            programDatabase(folder, rows);
            damage(db);
            break;
        }
        }
        const QByteArray before = bytesOf(db);

        Database database(folder.path());
        Database::Result result = database.open(QStringLiteral("mvdj.udl"));
        if (result.ok)
            result = database.checkIntegrity();
        if (refusal.isEmpty()) {
            QVERIFY2(result.ok, qPrintable(result.reason));
            // The mark, and a write reported as done is on disk when COMMIT returns.
            QCOMPARE(Sql::scalar(Database::ado, s("PRAGMA application_id")).toInt(), Schema::applicationId);
            QCOMPARE(Sql::scalar(Database::ado, s("PRAGMA user_version")).toInt(), Schema::currentVersion);
            QCOMPARE(Sql::scalar(Database::ado, s("PRAGMA journal_mode")).toString(), s("wal"));
            QCOMPARE(Sql::scalar(Database::ado, s("PRAGMA synchronous")).toInt(), 2); // FULL
            QCOMPARE(
                Sql::scalar(Database::ado, s("select count(*) from sys_user where ur_no='ADMIN'")).toInt(),
                1);
            // Counts kept from the rows, the unique number index in place.
            if (fixture == Fixture::Current || fixture == Fixture::CurrentAwkwardName ||
                fixture == Fixture::Older) {
                QCOMPARE(
                    Sql::scalar(Database::ado, s("select cntwin || '/' || cntdj from state_jx")).toString(),
                    s("2/1"));
                Sql::exec(Database::ado,
                          s("insert into dj_rut (dr_file, dr_index, dr_num) values ('P1', 2, 'A2')"));
                QCOMPARE(Sql::scalar(Database::ado, s("select cntdj from state_jx")).toInt(), 2);
                QVERIFY_THROWS_EXCEPTION(
                    DbError, Sql::exec(Database::ado, s("insert into dj_rut (dr_file, dr_index, dr_num) "
                                                        "values ('P1', 3, 'A2')")));
            }
            if (fixture == Fixture::Version1) {
                const QString indexes =
                    Sql::scalar(Database::ado, s("select group_concat(name, ' ') from (select name from "
                                                 "sqlite_master where type = 'index' and name like 'i%' "
                                                 "order by name)"))
                        .toString();
                QCOMPARE(indexes, s("ix_dj_rut_verify ix_jianpin_level ix_jianpin_md ix_psnperson_teamnum "
                                    "ix_win_rut_batchnum ix_win_rut_level"));
                QCOMPARE(Sql::scalar(Database::ado, s("select count(*) from sqlite_master where name = "
                                                      "'ux_psnteam_sort'"))
                             .toInt(),
                         1);
                QCOMPARE(Sql::scalar(Database::ado, s("select cntdj from state_jx")).toInt(), 7);
            }
            if (fixture == Fixture::Older)
                QCOMPARE(
                    Sql::scalar(Database::ado, s("select ur_pw from sys_user where ur_no='OLD'")).toString(),
                    s("clear"));
            return;
        }
        QVERIFY(!result.ok);
        QVERIFY2(result.reason.contains(refusal), qPrintable(result.reason));
        QCOMPARE(database.file(), db);
        QVERIFY(!QSqlDatabase::database(Database::ado, false).isOpen());
        // Nothing was written to the file.
        QCOMPARE(bytesOf(db), before);
        // No file is made beside it.
        if (fixture == Fixture::Foreign || fixture == Fixture::ForeignWal ||
            fixture == Fixture::OtherApplication) {
            QVERIFY(!QFile::exists(db + s("-wal")));
            QVERIFY(!QFile::exists(db + s("-shm")));
        }
    }

    // A commit leaves its pages in the log (SQLite does not copy them at the commit); the
    // log is copied into the database file once the program is idle.
    void logCopiedWhenIdle() {
        ProgramFolder folder;
        Database database(folder.path());
        QVERIFY(database.open(QStringLiteral("mvdj.udl")).ok);
        QCOMPARE(Sql::scalar(Database::ado, s("PRAGMA wal_autocheckpoint")).toInt(), 0);
        const QString db = folder.file(s("mvdj.db"));
        // The projects in the database file alone, read without its log (-1: no table yet).
        auto inFile = [&db] {
            const QString name = s("fileonly");
            int count = -1;
            QFile::copy(db, db + s(".copy"));
            try {
                Sql::openSqliteImmutable(name, db + s(".copy"));
                count = Sql::scalar(name, s("select count(*) from dj_item")).toInt();
            } catch (const DbError&) {
            }
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(db + s(".copy"));
            return count;
        };
        QCOMPARE(inFile(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(inFile(), 0, 5000);
        Sql::exec(Database::ado, s("insert into dj_item (lt_file) values ('P9')"));
        QCOMPARE(inFile(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(inFile(), 1, 5000);
    }

private:
    static QString s(const char* text) { return QString::fromUtf8(text); }
};

MVDJ_TEST_MAIN_NOGUI(TestDbOpen)
#include "test_dbopen.moc"
