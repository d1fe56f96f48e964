#include "Database.h"
#include "ProgramFolder.h"
#include "Query.h"
#include "Redeem.h"
#include "RulesTestMain.h"
#include "Seed.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QTest>

#include <cstdio>

// The writer is killed (SIGKILL) at random moments while it records redemptions as fast
// as it can. Every redemption it reported as done must be stored, the file must pass the
// integrity check, and no number may be stored twice.

namespace {

const QString kItem = QStringLiteral("P");
constexpr int kWinners = 60000;

// The writer: opens the database as the program does in the folder and records the project's
// winners not yet redeemed as the redemption window records them, printing each number once
// its write and its sync returned (the moment the window shows it as done).
int runWriter(const QString& folder) {
    Database database(folder);
    if (!database.open(QStringLiteral("mvdj.udl")).ok || !database.checkIntegrity().ok)
        return 2;
    QStringList numbers;
    {
        QSqlQuery q =
            Sql::run(Database::ado,
                     QStringLiteral("select jw_num from win_rut where jw_file = ? and not exists "
                                    "(select 1 from dj_rut where dr_file = jw_file and dr_num = jw_num) "
                                    "order by jw_num"),
                     {kItem});
        while (q.next())
            numbers << q.value(0).toString();
    }
    const Redeem redeem(Database::ado, kItem);
    for (const QString& number : numbers) {
        Redeem::Recording recording(redeem);
        const Redeem::Written written =
            recording.write({number, QString(), QStringLiteral("crash"), true, {}});
        recording.syncToDisk();
        if (written.check.refusal == Redeem::Refusal::None) {
            std::printf("%s\n", qPrintable(number));
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

class TestCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWriterLosesNothingShown() {
        ProgramFolder folder;
        folder.open();
        Seed::prize(kItem, QStringLiteral("01"), {{"jx_level", "Gold"}, {"jx_qty", 9999}});
        {
            Transaction t(Database::ado);
            for (int i = 0; i < kWinners; ++i)
                Seed::winner(kItem, QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')),
                             {{"jw_lvidx", "01"}, {"jw_level", "Gold"}, {"jw_invalid", ""}});
            t.commit();
        }
        QSqlDatabase::database(Database::ado, false).close();

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QString note = QStringLiteral("seed %1").arg(seed);
        QSet<QString> shown;
        int killedMidway = 0;
        for (int round = 0; round < 15; ++round) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--writer"), folder.path()});
            QVERIFY(writer.waitForStarted());
            // Every fourth writer dies during its start-up; the others at a random moment once
            // their stream of redemptions has begun (its first report), however long a loaded
            // machine takes to get there.
            if (round % 4 == 3) {
                QTest::qWait(static_cast<int>(random.bounded(0, 300)));
            } else {
                writer.waitForReadyRead(60000);
                QTest::qWait(static_cast<int>(random.bounded(0, 500)));
            }
            if (writer.state() != QProcess::NotRunning) {
                ++killedMidway;
                writer.kill();
                QVERIFY(writer.waitForFinished(10000));
            }
            for (const QByteArray& line : writer.readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    shown.insert(QString::fromLatin1(line.trimmed()));

            Sql::openSqlite(Database::ado, folder.file(QStringLiteral("mvdj.db")));
            QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
            QSet<QString> stored;
            QSqlQuery q = Sql::run(Database::ado,
                                   QStringLiteral("select dr_num from dj_rut where dr_file = ?"), {kItem});
            int rows = 0;
            while (q.next()) {
                stored.insert(q.value(0).toString());
                ++rows;
            }
            QVERIFY2(rows == stored.size(), qPrintable(note));
            for (const QString& number : std::as_const(shown))
                QVERIFY2(stored.contains(number), qPrintable(number + QStringLiteral(" lost, ") + note));
            // The running numbers stay unique and the counts match the rows.
            QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select count(distinct dr_index) from dj_rut"))
                         .toInt(),
                     rows);
            QCOMPARE(Sql::scalar(Database::ado,
                                 QStringLiteral("select cntdj from state_jx where jx_file = ?"), {kItem})
                         .toInt(),
                     rows);
            q = QSqlQuery();
            QSqlDatabase::database(Database::ado, false).close();
        }
        qInfo("%d redemptions shown as done over 15 rounds, %d writers killed while running (%s)",
              static_cast<int>(shown.size()), killedMidway, qPrintable(note));
        QVERIFY2(!shown.isEmpty(), qPrintable(note));
        QVERIFY2(killedMidway > 0, qPrintable(note));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        try {
            return runWriter(QString::fromLocal8Bit(argv[2]));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 3;
        }
    }
    return AppTest::runNoWindows<TestCrash>(argc, argv, __FILE__);
}

#include "test_crash.moc"
