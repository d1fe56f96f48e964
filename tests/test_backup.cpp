#include "AppTestMain.h"
#include "DbBackup.h"
#include "Errors.h"
#include "ItemActions.h"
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

#include <functional>
#include <memory>

static void initCoreResources() {
    Q_INIT_RESOURCE(core);
}

namespace {

int count(const QString& sql) {
    return Sql::scalar(TFdata::ado, sql).toInt();
}

void addProjects(int from, int to) {
    Transaction t(TFdata::ado);
    for (int i = from; i < to; ++i)
        Seed::project(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                      {{"lt_name", QString(200, QLatin1Char('x'))}});
    t.commit();
}

const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 9, 41));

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
        QTimer::singleShot(0, [] {
            if (Fdbbackup)
                Fdbbackup->btncancel->click();
        });
        Fmain->action(QStringLiteral("at_help_backup"))->trigger();
        QCOMPARE(Fdbbackup, nullptr);
    }

    QString database() const { return folder->file(QStringLiteral("mvdj.db")); }

private slots:
    void initTestCase() {
        initCoreResources();
        registerProjectActions();
    }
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
        QCOMPARE(DbBackup::compactTempFile(QStringLiteral("/p/mvdj.db")), QStringLiteral("/p/mvdjtmp.db"));
        QCOMPARE(DbBackup::compactTempFile(QStringLiteral("/p/data/shop.sqlite3")),
                 QStringLiteral("/p/data/mvdjtmp.sqlite3"));
        QCOMPARE(DbBackup::compactTempFile(QStringLiteral("/p/plain")), QStringLiteral("/p/mvdjtmp"));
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
            d->btebackupbutton->click();
            text = d->btebackup->text();
            title = d->lbldir->text();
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
            hint = d->Label5->text();
            d->btnbackup->click();
            maximum = d->backpb->maximum();
            value = d->backpb->value();
        });
        QVERIFY(hint.endsWith(QLatin1String(":mvdj.db")));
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
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("pragma integrity_check")).toString(),
                 QStringLiteral("ok"));
    }

    // Two backups in one minute give one file, the later one; a folder whose parent is
    // missing is not made, the error box says so and nothing is written.
    void sameMinuteAndMissingParent() {
        addProjects(0, 5);
        runDialog([&](TFdbbackup* d) {
            d->btnbackup->click();
            addProjects(5, 7);
            d->btnbackup->click();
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
            d->btebackup->setText(missing);
            d->btnbackup->click();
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
        runDialog([&](TFdbbackup* d) { d->btnprior->click(); });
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

    // A temporary file left behind is not removed and ends in "0055"; the database stays
    // as it was and open. Declining the question touches nothing.
    void leftTemporaryFileOrDeclined() {
        const QString temp = folder->file(QStringLiteral("mvdjtmp.db"));
        folder->writeFile(QStringLiteral("mvdjtmp.db"), QByteArray("left"));
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) { d->btnprior->click(); });
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{Fdata->GetMsg(QStringLiteral("0056")), Fdata->GetMsg(QStringLiteral("0055"))}));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
        QCOMPARE(QFileInfo(temp).size(), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from sys_user")), 1);

        QFile::remove(temp);
        Prompt::clearAsked();
        Prompt::setNextAnswer(Prompt::IdNo);
        const QDateTime modified = QFileInfo(database()).lastModified();
        runDialog([&](TFdbbackup* d) { d->btnprior->click(); });
        QCOMPARE(Prompt::asked().size(), 1);
        QVERIFY(!QFileInfo::exists(temp));
        QCOMPARE(QFileInfo(database()).lastModified(), modified);
        QVERIFY(QSqlDatabase::database(TFdata::ado, false).isOpen());
    }

    // The replacement is refused while the database still has a write-ahead log (another
    // program has it open): the database stays, the copy goes.
    void replacementRefusedWhileInUse() {
        const QString other = folder->file(QStringLiteral("other.db"));
        const QString temp = folder->file(QStringLiteral("mvdjtmp.db"));
        folder->writeFile(QStringLiteral("other.db"), QByteArray("old"));
        folder->writeFile(QStringLiteral("other.db-wal"), QByteArray("frames"));
        folder->writeFile(QStringLiteral("mvdjtmp.db"), QByteArray("new"));
        QString why;
        QVERIFY(!DbBackup::replaceDatabase(temp, other, &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFileInfo::exists(temp));
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }

    // Both operations work on the database the data link names.
    void theDataLinksDatabase() {
        delete Fmain;
        Fmain = nullptr;
        QSqlDatabase::database(TFdata::ado, false).close();
        QDir(folder->path()).mkdir(QStringLiteral("data"));
        folder->writeFile(QStringLiteral("mvdj.udl"),
                          QByteArray("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                     "Provider=SQLite;Data Source=data\\shop.sqlite\r\n"));
        // A window-text file of an earlier version names the Access file in the hint.
        folder->writeFile(QStringLiteral("djpk_gb.ini"),
                          QStringLiteral("[Formname]\nFdbbackup=Fdbbackup\n[Fdbbackup]\n"
                                         "Label5_cap=3.刪除根目錄文件:mvdj.mdb\n")
                              .toUtf8());
        folder->start();
        folder->login();
        Fmain = new TFmain;
        addProjects(0, 3);
        const QString shop = folder->file(QStringLiteral("data/shop.sqlite"));
        QCOMPARE(DbBackup::databaseFile(TFdata::ado), shop);
        QString hint;
        Prompt::setNextAnswer(Prompt::IdYes);
        runDialog([&](TFdbbackup* d) {
            hint = d->Label5->text();
            d->btnbackup->click();
            d->btnprior->click();
        });
        QCOMPARE(hint, QStringLiteral("3.刪除根目錄文件:") + QDir::toNativeSeparators(shop));
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0054")));
        QVERIFY(QFileInfo::exists(folder->file(QStringLiteral("backup/20240305-0709.bak"))));
        QVERIFY(!QFileInfo::exists(folder->file(QStringLiteral("data/mvdjtmp.sqlite"))));
        QCOMPARE(count(QStringLiteral("select count(*) from dj_item")), 3);
    }
};

MVDJ_TEST_MAIN(TestBackup)
#include "test_backup.moc"
