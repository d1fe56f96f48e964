#include "AppTestMain.h"
#include "Prompt.h"
#include "Seed.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Updata.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QTest>

#include <cstdio>

// The file and folder choosers must not open the database files: on Linux, closing any
// descriptor of a file drops every POSIX lock the process holds on it, and another
// program's connection then takes itself for the last one and removes the WAL that this
// program still writes into.

namespace {

// The second program: opens the database, counts the winners, closes it.
int countInOtherProcess(const QString& file) {
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--count"), file});
    if (!other.waitForFinished(30000) || other.exitCode() != 0)
        return -1;
    return QString::fromLatin1(other.readAllStandardOutput()).trimmed().toInt();
}

void addWinners(int from, int to) {
    for (int i = from; i < to; ++i)
        Seed::winner(QStringLiteral("P"), QString::number(i), {{"jw_invalid", ""}});
}

} // namespace

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    void chooserLeavesTheDatabaseAlone_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("file chooser") << int(QFileDialog::ExistingFile);
        QTest::newRow("folder chooser") << int(QFileDialog::Directory);
    }
    void chooserLeavesTheDatabaseAlone() {
        QFETCH(int, mode);
        TestProgramFolder folder;
        folder.start();
        const QString db = folder.file(QStringLiteral("mvdj.db"));
        addWinners(0, 50);
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));

        // A chooser lists the program folder, in detail (icons and types), and a path is
        // typed into it so that its completer lists the folder too.
        {
            QFileDialog dialog(nullptr, QStringLiteral("choose"));
            Prompt::prepareChooser(&dialog);
            dialog.setFileMode(static_cast<QFileDialog::FileMode>(mode));
            dialog.setViewMode(QFileDialog::Detail);
            dialog.setDirectory(folder.path());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, folder.path() + QStringLiteral("mv"));
            QTest::qWait(1500);
            dialog.reject();
        }

        QCOMPARE(countInOtherProcess(db), 50);
        addWinners(50, 100);
        // Every committed row is in the file for anyone who opens it.
        QCOMPARE(countInOtherProcess(db), 100);
        QVERIFY(QFile::exists(db + QStringLiteral("-wal")));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--count") == 0) {
        QCoreApplication app(argc, argv);
        const QString name = QStringLiteral("other");
        int count = -1;
        {
            Sql::openSqlite(name, QString::fromLocal8Bit(argv[2]));
            count = Sql::scalar(name, QStringLiteral("select count(*) from win_rut")).toInt();
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
        std::printf("%d\n", count);
        return 0;
    }
    return AppTest::run<TestChoosers>(argc, argv, AppTest::Kind::Windows, __FILE__);
}

#include "test_choosers.moc"
