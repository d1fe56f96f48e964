#include "AppTestMain.h"
#include "Core.h"
#include "DbBackup.h"
#include "Errors.h"
#include "Prompt.h"
#include "Query.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Udbbackup.h"
#include "Umain.h"
#include "Updata.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QToolButton>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

int count(const QString& sql) {
    return Sql::scalar(TFdata::ado, sql).toInt();
}

QString integrity() {
    return Sql::scalar(TFdata::ado, QStringLiteral("pragma integrity_check")).toString();
}

// Closes the connection of the other station the test opened in this process.
void closeStation() {
    QSqlDatabase::database(QStringLiteral("station"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("station"));
}

void addProjects(int from, int to) {
    Transaction t(TFdata::ado);
    for (int i = from; i < to; ++i)
        Seed::project(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                      {{"lt_name", QString(200, QLatin1Char('x'))}});
    t.commit();
}

const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 9, 41));

// Fills the database with about `megabytes` MB of rows in a table of their own.
void addFiller(int megabytes) {
    Sql::exec(TFdata::ado, QStringLiteral("create table if not exists filler (b blob)"));
    Sql::exec(TFdata::ado,
              QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c where "
                             "x < ?) insert into filler select randomblob(4000) from c"),
              {megabytes * 256});
}

// The first column of the first row of `sql` in the database file `file`, read through a
// connection of its own.
QVariant scalarIn(const QString& file, const QString& sql) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        if (db.open())
            value = Sql::scalar(QStringLiteral("look"), sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return value;
}

// Another station: commits rows on connections of its own from a thread of its own, one
// transaction per row, and keeps the numbers whose commit returned.
class Station {
public:
    // `freshConnections`: each row on a new connection, closed after its commit.
    Station(const QString& file, const QString& table, int pauseMs, bool freshConnections)
        : file_(file), table_(table), pauseMs_(pauseMs), fresh_(freshConnections) {
        thread_ = std::thread([this] { run(); });
    }
    ~Station() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    int committed() const { return committed_; }
    bool running() const { return !stopped_; }
    QList<int> rows() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return rows_;
    }

private:
    void run() {
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = nullptr;
        const QByteArray insert = QStringLiteral("insert into %1 (id) values (?)").arg(table_).toUtf8();
        // A station gives up after a minute, also when the program under test never lets it.
        for (int id = 1; !stop_ && clock.elapsed() < 60000; ++id) {
            if (!db && sqlite3_open_v2(QFile::encodeName(file_).constData(), &db, SQLITE_OPEN_READWRITE,
                                       nullptr) == SQLITE_OK)
                sqlite3_busy_timeout(db, 20000);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_int(st, 1, id);
                if (sqlite3_step(st) == SQLITE_DONE) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    rows_ << id;
                    committed_ = id;
                }
            }
            sqlite3_finalize(st);
            if (fresh_) {
                sqlite3_close(db);
                db = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
        }
        sqlite3_close(db);
        stopped_ = true;
    }

    QString file_;
    QString table_;
    int pauseMs_;
    bool fresh_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<int> committed_{0};
    mutable std::mutex mutex_;
    QList<int> rows_;
    std::thread thread_;
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

    // Runs `fn` in the backup dialog opened by the main window's action; closes it after,
    // also when `fn` ended in the error box.
    void runDialog(std::function<void(TFdbbackup*)> fn) {
        QTimer::singleShot(0, [fn] {
            if (Fdbbackup)
                fn(Fdbbackup);
        });
        closeDialogWhenIdle();
        Fmain->action(QStringLiteral("at_help_backup"))->trigger();
        QCOMPARE(Fdbbackup, nullptr);
    }
    // Closes the dialog by its exit button once no backup or compaction runs (their event
    // loop runs this timer too).
    static void closeDialogWhenIdle() {
        QTimer::singleShot(0, [] {
            if (!Fdbbackup)
                return;
            if (!named<QPushButton>(Fdbbackup, "btncancel")->isEnabled())
                closeDialogWhenIdle();
            else
                named<QPushButton>(Fdbbackup, "btncancel")->click();
        });
    }

    QString database() const { return folder->file(QStringLiteral("mvdj.db")); }

private slots:
    void initTestCase() { Core::registerWindows(); }
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        folder->login();
        Fmain = new TFmain;
        TFdbbackup::clock = [] { return kWhen; };
        Prompt::clearAsked();
    }
    void cleanup() {
        delete Fmain;
        folder.reset();
    }

    void names() {
        QCOMPARE(DbBackup::fileName(QDateTime(QDate(2024, 12, 31), QTime(23, 5))),
                 QStringLiteral("20241231-2305.bak"));
        QCOMPARE(DbBackup::fileName(kWhen), QStringLiteral("20240305-0709.bak"));
    }

    // The folder chooser: "/" appended once; cancelling keeps the folder.
    void chooseFolder_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown"); // empty: the default folder stays
        QTest::newRow("folder") << QStringLiteral("/srv/data") << QStringLiteral("/srv/data/");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("cancelled") << QString() << QString();
    }
    void chooseFolder() {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QString text, title;
        Prompt::setNextFileName(answer);
        runDialog([&](TFdbbackup* d) {
            named<QToolButton>(d, "btebackupbutton")->click();
            text = named<QLineEdit>(d, "btebackup")->text();
            title = named<QLabel>(d, "lbldir")->text();
        });
        QCOMPARE(text, shown.isEmpty() ? folder->path() + QStringLiteral("backup/") : shown);
        QCOMPARE(Prompt::asked().at(0).kind, QStringLiteral("folder"));
        QCOMPARE(Prompt::asked().at(0).caption, title);
    }

    // The first backup makes the default folder; the file is named by the time, its size is
    // the progress bar's maximum and value; committed rows still in the write-ahead log are
    // in it; copied over the database by hand, it gives the same rows at the next start.
    void backupAndRestoreByHand() {
        addProjects(0, 50);
        QVERIFY(QFileInfo(database() + QStringLiteral("-wal")).size() > 0);
        int maximum = -1, value = -1;
        QString hint;
        runDialog([&](TFdbbackup* d) {
            hint = named<QLabel>(d, "Label5")->text();
            named<QPushButton>(d, "btnbackup")->click();
            maximum = named<QProgressBar>(d, "backpb")->maximum();
            value = named<QProgressBar>(d, "backpb")->value();
        });
        QVERIFY2(hint.endsWith(QString::fromUtf8(":\nmvdj.db、mvdj.db-wal、mvdj.db-shm")), qPrintable(hint));
        const QString bak = folder->file(QStringLiteral("backup/20240305-0709.bak"));
        QVERIFY(QFileInfo::exists(bak));
        QCOMPARE(QDir(folder->file(QStringLiteral("backup"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("20240305-0709.bak")});
        QCOMPARE(qint64(maximum), QFileInfo(bak).size());
        QCOMPARE(value, maximum);
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0057"))});
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::InfoOk));

        // Changes after the backup are gone after the restore.
        Sql::exec(TFdata::ado, QStringLiteral("delete from dj_item where lt_file < 'K000010'"));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 40);
        delete Fmain;
        Fmain = nullptr;
        QSqlDatabase::database(TFdata::ado, false).close();
        QVERIFY(!QFileInfo::exists(database() + QStringLiteral("-wal")));
        QVERIFY(QFile::remove(database()));
        QVERIFY(QFile::copy(bak, database()));
        folder->start();
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 50);
        QCOMPARE(count(QStringLiteral("select count(*) from sys_user where ur_no = 'ADMIN'")), 1);
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }

    // Two backups in one minute give one file, the later one; a folder whose parent is
    // missing is not made, the error box says so and nothing is written.
    void sameMinuteAndMissingParent() {
        addProjects(0, 5);
        runDialog([&](TFdbbackup* d) {
            named<QPushButton>(d, "btnbackup")->click();
            addProjects(5, 7);
            named<QPushButton>(d, "btnbackup")->click();
        });
        const QString bak = folder->file(QStringLiteral("backup/20240305-0709.bak"));
        QCOMPARE(QDir(folder->file(QStringLiteral("backup"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("20240305-0709.bak")});
        {
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            copy.setDatabaseName(bak);
            QVERIFY(copy.open());
            QCOMPARE(
                Sql::scalar(QStringLiteral("copy"), QStringLiteral("select count(*) from dj_item")).toInt(),
                7);
            copy.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));

        Prompt::clearAsked();
        const QString missing = folder->path() + QStringLiteral("no/such/");
        runDialog([&](TFdbbackup* d) {
            named<QLineEdit>(d, "btebackup")->setText(missing);
            named<QPushButton>(d, "btnbackup")->click();
        });
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).kind, QStringLiteral("error"));
        QVERIFY(Prompt::asked().at(0).text.contains(QDir::toNativeSeparators(QDir::cleanPath(missing))));
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("no"))));
    }

    // Compaction after deletions: the file shrinks, the data stays, the catalogue, the
    // project list and the user list are open again, and every query reads and writes.
    void compactionShrinksTheDatabase() {
        addProjects(0, 3000);
        Sql::exec(TFdata::ado, QStringLiteral("pragma wal_checkpoint(truncate)"));
        Sql::exec(TFdata::ado, QStringLiteral("delete from dj_item where lt_file >= 'K000010'"));
        Sql::exec(TFdata::ado, QStringLiteral("pragma wal_checkpoint(truncate)"));
        const qint64 before = QFileInfo(database()).size();
        Fdata->qy_user->open();
        Fdata->qy_itemmana->open();
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{Fdata->GetMsg(QStringLiteral("0056")), Fdata->GetMsg(QStringLiteral("0054"))}));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::QuestionYesNo));
        QVERIFY(Fdata->GetMsg(QStringLiteral("0054")) != QStringLiteral("0054"));
        QVERIFY2(QFileInfo(database()).size() < before / 4, qPrintable(QString::number(before)));
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("mvdjtmp.db"))));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 10);
        QVERIFY(Fdata->qy_itemmana->isActive());
        QCOMPARE(Fdata->qy_itemmana->recordCount(), 10);
        Query* users = Fdata->qy_user;
        QVERIFY(users->isActive());
        users->append();
        users->setValue(QStringLiteral("ur_no"), QStringLiteral("NEW"));
        users->post();
        users->applyBatch();
        QCOMPARE(count(QStringLiteral("select count(*) from sys_user")), 2);
        Seed::project(QStringLiteral("Z1"));
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("pragma journal_mode")).toString(),
                 QStringLiteral("wal"));
    }

    // A file named as an earlier version's temporary file is nobody's to remove: it may be a
    // user's, or the database itself. The compaction leaves it and works; declining the
    // question touches nothing.
    void compactionRemovesNoOtherFile() {
        const QString temp = folder->file(QStringLiteral("mvdjtmp.db"));
        folder->writeFile(QStringLiteral("mvdjtmp.db"), QByteArray("left"));
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{Fdata->GetMsg(QStringLiteral("0056")), Fdata->GetMsg(QStringLiteral("0054"))}));
        QFile left(temp);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), QByteArray("left"));
        QCOMPARE(count(QStringLiteral("select count(*) from sys_user")), 1);

        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdNo);
        const QDateTime modified = QFileInfo(database()).lastModified();
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(QFileInfo(database()).lastModified(), modified);
        QVERIFY(QSqlDatabase::database(TFdata::ado, false).isOpen());
        QVERIFY(QFileInfo::exists(temp));
    }

    // The database itself carries that name: the compaction keeps it, with every row.
    void compactionOfADatabaseNamedAsTheTemporaryFile() {
        restartOn(QStringLiteral("mvdjtmp.db"));
        addProjects(0, 5);
        const QString database = folder->file(QStringLiteral("mvdjtmp.db"));
        QCOMPARE(DbBackup::databaseFile(TFdata::ado), database);
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0054")));
        QVERIFY(QFileInfo::exists(database));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 5);
        QCOMPARE(integrity(), QStringLiteral("ok"));
        // A second connection finds the rows in the file the name points at.
        sqlite3* other = nullptr;
        QCOMPARE(
            sqlite3_open_v2(QFile::encodeName(database).constData(), &other, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "select count(*) from dj_item", -1, &statement, nullptr);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        const int rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(other);
        QCOMPARE(rows, 5);
    }

    // Another station, open and idle during the compaction, writes afterwards: its row is in
    // the database the program reads.
    void idleStationKeepsItsWrites() {
        addProjects(0, 300);
        Sql::exec(TFdata::ado, QStringLiteral("delete from dj_item where lt_file >= 'K000100'"));
        Sql::openSqlite(QStringLiteral("station"), database());
        QCOMPARE(
            Sql::scalar(QStringLiteral("station"), QStringLiteral("select count(*) from dj_item")).toInt(),
            100);
        // An idle system: the log copied into the file and emptied.
        Sql::exec(TFdata::ado, QStringLiteral("pragma wal_checkpoint(truncate)"));
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::askedTexts().last(), Fdata->GetMsg(QStringLiteral("0054")));
        Sql::exec(QStringLiteral("station"),
                  QStringLiteral("insert into dj_item (lt_file, lt_name) values ('S1', 'station')"));
        closeStation();
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item where lt_file = 'S1'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 101);
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }

    // A station that commits every few milliseconds, each row on a new connection, goes on
    // during the compaction: every row it committed is in the database.
    void writesDuringCompactionStay() {
        addProjects(0, 3000);
        Sql::exec(TFdata::ado, QStringLiteral("delete from dj_item where lt_file >= 'K000010'"));
        addFiller(20);
        Sql::exec(TFdata::ado, QStringLiteral("delete from filler where rowid % 2 = 0"));
        Sql::exec(TFdata::ado, QStringLiteral("create table station (id integer primary key)"));
        Station station(database(), QStringLiteral("station"), 3, true);
        QTRY_VERIFY(station.committed() >= 5);
        Prompt::setNextAnswer(Prompt::IdYes);
        int during = 0;
        runDialog([&](TFdbbackup* d) {
            const int before = station.committed();
            named<QPushButton>(d, "btnprior")->click();
            during = station.committed() - before;
        });
        const int after = station.committed();
        QTRY_VERIFY(station.committed() >= after + 5);
        station.stop();
        QCOMPARE(Prompt::askedTexts().last(), Fdata->GetMsg(QStringLiteral("0054")));
        QList<int> stored;
        QSqlQuery q = Sql::run(TFdata::ado, QStringLiteral("select id from station order by id"));
        while (q.next())
            stored << q.value(0).toInt();
        QCOMPARE(stored, station.rows());
        qInfo("%d rows committed by the station during the compaction", during);
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }

    // While another station writes a row every 20 ms, a backup of some 30 MB ends, the window
    // paints meanwhile, and the backup is a sound database holding the station's rows up to
    // some row: one moment's state.
    void backupEndsWhileAnotherStationWrites() {
        addFiller(30);
        Sql::exec(TFdata::ado, QStringLiteral("create table station (id integer primary key)"));
        Station station(database(), QStringLiteral("station"), 20, false);
        QTRY_VERIFY(station.committed() >= 3);
        int ticksWhileWorking = 0;
        QTimer tick;
        tick.setInterval(5);
        connect(&tick, &QTimer::timeout, this, [&] {
            if (Fdbbackup && !named<QPushButton>(Fdbbackup, "btnbackup")->isEnabled())
                ++ticksWhileWorking;
        });
        tick.start();
        int before = 0;
        bool stationWrote = false;
        runDialog([&](TFdbbackup* d) {
            before = station.committed();
            named<QPushButton>(d, "btnbackup")->click();
            stationWrote = station.running();
        });
        station.stop();
        QVERIFY2(stationWrote, "the backup ended only after the station had stopped writing");
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0057"))});
        QVERIFY(ticksWhileWorking > 0);
        const QString bak = folder->file(QStringLiteral("backup/20240305-0709.bak"));
        QCOMPARE(scalarIn(bak, QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        const int rows = scalarIn(bak, QStringLiteral("select count(*) from station")).toInt();
        QCOMPARE(scalarIn(bak, QStringLiteral("select max(id) from station")).toInt(), rows);
        QVERIFY2(rows >= before, qPrintable(QStringLiteral("%1 < %2").arg(rows).arg(before)));
        QCOMPARE(scalarIn(bak, QStringLiteral("select count(*) from filler")).toInt(), 30 * 256);
    }

    // A compaction killed at any moment leaves the database whole, and the next compaction
    // works.
    void killedCompactionLeavesTheDatabaseWhole() {
        addProjects(0, 2000);
        addFiller(40);
        Sql::exec(TFdata::ado, QStringLiteral("delete from filler where rowid % 2 = 0"));
        const int projects = count(QStringLiteral("select count(*) from dj_item"));
        delete Fmain;
        Fmain = nullptr;
        QSqlDatabase::database(TFdata::ado, false).close();
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int killedMidway = 0;
        // The first compaction runs to its end and tells how long one takes on this machine;
        // the others are killed at a random moment within that time.
        qint64 duration = 0;
        for (int round = 0; round < 5; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--compact"), folder->path()});
            QVERIFY(child.waitForStarted());
            child.waitForReadyRead(60000);
            if (round == 0) {
                QElapsedTimer clock;
                clock.start();
                QVERIFY(child.waitForFinished(120000));
                QCOMPARE(child.exitCode(), 0);
                duration = clock.elapsed();
            } else {
                QTest::qWait(
                    static_cast<int>(random.bounded(qint64(0), std::max<qint64>(1, duration * 4 / 5))));
            }
            if (child.state() != QProcess::NotRunning) {
                ++killedMidway;
                child.kill();
                QVERIFY(child.waitForFinished(10000));
            }
            Sql::openSqlite(TFdata::ado, database());
            QCOMPARE(integrity(), QStringLiteral("ok"));
            QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), projects);
            QSqlDatabase::database(TFdata::ado, false).close();
        }
        QVERIFY2(killedMidway > 0,
                 qPrintable(QStringLiteral("seed %1, a compaction takes %2 ms").arg(seed).arg(duration)));
        qInfo("a compaction takes %lld ms; %d of 4 killed while running", duration, killedMidway);
        folder->start();
        folder->login();
        Fmain = new TFmain;
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        QCOMPARE(Prompt::askedTexts().last(), Fdata->GetMsg(QStringLiteral("0054")));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), projects);
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("mvdjtmp.db"))));
    }

    // A station that keeps the write lock longer than the compaction waits: "0164" says so,
    // its details give the reason and the file; the database stays as it was and in use.
    void compactionRefusedWhileAnotherStationWrites() {
        const int wait = DbBackup::busyWaitMs;
        DbBackup::busyWaitMs = 200;
        Sql::openSqlite(QStringLiteral("station"), database());
        Sql::exec(QStringLiteral("station"), QStringLiteral("begin immediate"));
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnprior")->click(); });
        DbBackup::busyWaitMs = wait;
        Sql::exec(QStringLiteral("station"), QStringLiteral("rollback"));
        closeStation();
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{Fdata->GetMsg(QStringLiteral("0056")), Fdata->GetMsg(QStringLiteral("0164"))}));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        QCOMPARE(Prompt::asked().at(1).detail,
                 Fdata->GetMsg(QStringLiteral("0243")) + QStringLiteral("\n\n") +
                     Fdata->FormatMsg(QStringLiteral("0250"), {QDir::toNativeSeparators(database())}));
        QCOMPARE(count(QStringLiteral("select count(*) from sys_user")), 1);
    }

    // A backup removes what interrupted backups of this program left in its folder, but not
    // a file another process still writes, nor files of other names.
    void leftoversOfInterruptedBackups() {
        const QString dir = folder->file(QStringLiteral("backup/"));
        QVERIFY(QDir().mkpath(dir));
        for (const char* name :
             {"20240101-0000.bak.part", "20240101-0000.bak.part-journal", "20240101-0001.bak.part",
              "20240101-0000.bak", "notes.part", "mine.bak.part"})
            folder->writeFile(QStringLiteral("backup/") + QLatin1String(name), QByteArray(500, 'x'));
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold"), dir + QStringLiteral("20240101-0001.bak.part")});
        QVERIFY(holder.waitForReadyRead(30000));
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnbackup")->click(); });
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(Prompt::askedTexts(), QStringList{Fdata->GetMsg(QStringLiteral("0057"))});
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("20240101-0000.bak"), QStringLiteral("20240101-0001.bak.part"),
                              QStringLiteral("20240305-0709.bak"), QStringLiteral("mine.bak.part"),
                              QStringLiteral("notes.part")}));
    }

    // Both operations work on the database the data link names.
    // Starts the program again on the database `dataSource` names (relative to the program
    // folder, below "data").
    void restartOn(const QString& dataSource) {
        delete Fmain;
        Fmain = nullptr;
        QSqlDatabase::database(TFdata::ado, false).close();
        QDir(folder->path()).mkdir(QStringLiteral("data"));
        folder->writeFile(QStringLiteral("mvdj.udl"),
                          QByteArray("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                     "Provider=SQLite;Data Source=") +
                              dataSource.toUtf8() + QByteArray("\r\n"));
        folder->start();
        folder->login();
        Fmain = new TFmain;
    }

    // A database name too long for the hint's two lines is shortened in its middle; the hint
    // still names the three files and its tooltip gives their full paths.
    void longDatabaseNameFitsTheHint() {
        const QString name =
            QStringLiteral("the-lucky-draw-redemption-database-of-the-spring-festival-2026.sqlite");
        restartOn(QStringLiteral("data\\") + name);
        QString hint;
        QString tip;
        bool fits = false;
        runDialog([&](TFdbbackup* d) {
            hint = named<QLabel>(d, "Label5")->text();
            tip = named<QLabel>(d, "Label5")->toolTip();
            const QRect needed = named<QLabel>(d, "Label5")
                                     ->fontMetrics()
                                     .boundingRect(QRect(0, 0, named<QLabel>(d, "Label5")->width(), 1000),
                                                   Qt::TextWordWrap, hint);
            fits = needed.height() <= named<QLabel>(d, "Label5")->height();
        });
        QVERIFY2(fits, qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("-wal")) && hint.endsWith(QStringLiteral("-shm")),
                 qPrintable(hint));
        QVERIFY(!hint.contains(name));
        QCOMPARE(tip.split(QLatin1Char('\n')).first(),
                 QDir::toNativeSeparators(folder->file(QStringLiteral("data/") + name)));
    }

    // A database that lies where the next backup would be written is never replaced by it.
    void backupNeverReplacesTheDatabase() {
        QDir(folder->path()).mkdir(QStringLiteral("backup"));
        restartOn(QStringLiteral("backup\\20240305-0709.bak"));
        addProjects(0, 4);
        const QString database = folder->file(QStringLiteral("backup/20240305-0709.bak"));
        QCOMPARE(DbBackup::databaseFile(TFdata::ado), database);
        runDialog([&](TFdbbackup* d) { named<QPushButton>(d, "btnbackup")->click(); });
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).kind, QStringLiteral("error"));
        QVERIFY(Prompt::asked().at(0).text.contains(QDir::toNativeSeparators(database)));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 4);
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }

    void theDataLinksDatabase() {
        // A window-text file of an earlier version names the Access file in the hint.
        folder->writeFile(QStringLiteral("djpk_gb.ini"),
                          QStringLiteral("[Formname]\nFdbbackup=Fdbbackup\n[Fdbbackup]\n"
                                         "Label5_cap=3.刪除根目錄文件:mvdj.mdb\n")
                              .toUtf8());
        restartOn(QStringLiteral("data\\shop.sqlite"));
        addProjects(0, 3);
        const QString shop = folder->file(QStringLiteral("data/shop.sqlite"));
        QCOMPARE(DbBackup::databaseFile(TFdata::ado), shop);
        QString hint;
        QString tip;
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) {
            hint = named<QLabel>(d, "Label5")->text();
            tip = named<QLabel>(d, "Label5")->toolTip();
            named<QPushButton>(d, "btnbackup")->click();
            named<QPushButton>(d, "btnprior")->click();
        });
        QCOMPARE(hint, QString::fromUtf8("3.刪除根目錄文件:\nshop.sqlite、shop.sqlite-wal、shop.sqlite-shm"));
        const QString path = QDir::toNativeSeparators(shop);
        QCOMPARE(tip,
                 path + QLatin1Char('\n') + path + QStringLiteral("-wal\n") + path + QStringLiteral("-shm"));
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0054")));
        QVERIFY(QFileInfo::exists(folder->file(QStringLiteral("backup/20240305-0709.bak"))));
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("data/mvdjtmp.sqlite"))));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 3);
    }
};

namespace {

// A station's compaction in a process of its own, killed by the test: starts as the program
// does in the folder and compacts through the dialog, after saying so on its output.
int runCompaction(const QString& folder) {
    Prompt::setScripted(true);
    TFdata data(folder);
    Fdata = &data;
    if (!data.DataModuleCreate() || !data.CheckIntegrity())
        return 2;
    Prompt::setNextAnswer(Prompt::IdYes);
    TFdbbackup dialog(nullptr);
    std::printf("compacting\n");
    std::fflush(stdout);
    dialog.btnpriorClick();
    return 0;
}

// Holds a lock on the file as a writing SQLite would, until killed.
int holdLock(const char* file) {
    const int fd = ::open(file, O_RDWR);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0)
        return 2;
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--compact") == 0) {
        Application::setAttribute(Qt::AA_Use96Dpi, true);
        Application app(argc, argv);
        return runCompaction(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return holdLock(argv[2]);
    return AppTest::run<TestBackup>(argc, argv, AppTest::Kind::Windows, __FILE__);
}
#include "test_backup.moc"
