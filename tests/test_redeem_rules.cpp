/*
 * Tests the redemption rules for prize winners on a new program folder for each test. The areas
 * covered are the number look-up, the prize shown for a level, and the checks that can refuse a
 * recording. The write itself is also tested, with its running index and stamp, a replaced
 * database file, a failing insert and a second connection. The per-level counts kept in state_jx
 * are compared with a direct count after many random writes. The keystroke collector, which takes
 * "$" sequences out of typed text as numbered commands, is tested with fixed cases and a long
 * random string.
 */
#include "CommandCollector.h"
#include "Database.h"
#include "Errors.h"
#include "ProgramFolder.h"
#include "Query.h"
#include "Redeem.h"
#include "RulesTestMain.h"
#include "Seed.h"
#include "Sql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Two projects: P1 holds most winners, while P2 holds only B001, so a look-up that ignores the
// project shows up as a wrong match.
const QString P1 = QStringLiteral("P1");
const QString P2 = QStringLiteral("P2");

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(Database::ado, sql, params);
}

// Every prize gets the same quantity, per, guest and remark; only index, level and caption differ,
// so prizeOfLevel is told apart by its caption.
void addPrize(const QString& file, const QString& index, const QString& level, const QString& caption) {
    Seed::prize(file, index,
                {{"jx_level", level},
                 {"jx_caption", caption},
                 {"jx_qty", 10},
                 {"jx_per", 2},
                 {"jx_jiabin", "guest"},
                 {"jx_remark", "note"}});
}

// The default flag is empty text, which marks a valid winner; A003 passes "Y" and A004 passes a
// NULL variant, and the number check expects both to be not found.
void addWinner(const QString& file, const QString& num, const QString& lvidx, const QString& level,
               const QVariant& invalid = QStringLiteral("")) {
    Seed::winner(file, num, {{"jw_lvidx", lvidx}, {"jw_level", level}, {"jw_invalid", invalid}});
}

// Seeded redemptions store an empty level; the per-level reference count reaches the level through
// the winner row instead.
void addRedemption(const QString& file, int index, const QString& num, const QString& verify) {
    Seed::record(file, index, {{"dr_num", num}, {"dr_verify", verify}, {"dr_level", ""}});
}

// Counts one project's stored rows for a number; used to prove a number was written exactly once,
// or not at all.
int storedCount(const QString& file, const QString& num) {
    return Sql::scalar(Database::ado,
                       QStringLiteral("select count(*) from dj_rut where dr_file = ? and dr_num = ?"),
                       {file, num})
        .toInt();
}

// Feeds the text through a collector: what reaches the boxes, and the commands run.
struct Collected {
    // Characters the collector let through, in order, as they would reach the input boxes.
    QString passed;
    // The numbers of the recognised commands, in the order they completed.
    QList<int> commands;
};
// Feeds one character at a time and reads command() right after the feed that returned Command.
// For example, "ab$$$01cd" gives passed "abcd" and commands {1}.
Collected collect(const QString& typed) {
    CommandCollector reader;
    Collected out;
    for (QChar c : typed) {
        switch (reader.feed(c)) {
        case CommandCollector::Action::Pass:
            out.passed += c;
            break;
        case CommandCollector::Action::Command:
            out.commands << reader.command();
            break;
        case CommandCollector::Action::Swallow:
            break;
        }
    }
    return out;
}

// The lines of a query plan that read a whole table or index instead of searching it.
QStringList fullScans(const QString& sql) {
    // One dummy "x" is bound for each '?' in the text, so the statement can be planned without
    // real values; a '?' inside a literal would also be counted.
    QVariantList params;
    for (int i = 0; i < sql.count(QLatin1Char('?')); ++i)
        params << QStringLiteral("x");
    QSqlQuery plan = Sql::run(Database::ado, QStringLiteral("explain query plan ") + sql, params);
    QStringList scans;
    while (plan.next()) {
        // Column 3 of SQLite's query plan is the detail text; "SCAN" marks a full read, while
        // "SEARCH" marks an index look-up, which is not kept.
        const QString detail = plan.value(3).toString();
        if (detail.startsWith(QLatin1String("SCAN")))
            scans << detail;
    }
    return scans;
}

} // namespace

// The two enums must be registered metatypes before they can be used as columns of the data-driven
// tests.
Q_DECLARE_METATYPE(Redeem::NumberStatus)
Q_DECLARE_METATYPE(Redeem::Refusal)

class TestRedeemRules : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
private slots:
    // Runs before each test: a new folder is opened and logged in for P1, then seeded the same
    // way, so tests that write or delete rows do not affect each other.
    void init() {
        folder_ = std::make_unique<ProgramFolder>();
        folder_->open();
        folder_->login(QStringLiteral("ADMIN"), P1);
        addPrize(P1, QStringLiteral("01"), QStringLiteral("First"), QStringLiteral("Car"));
        // Two prizes share the level "Second" under keys 02 and 03, so the prize shown for that
        // level must follow key order.
        addPrize(P1, QStringLiteral("02"), QStringLiteral("Second"), QStringLiteral("Bike"));
        addPrize(P1, QStringLiteral("03"), QStringLiteral("Second"), QStringLiteral("Second bike"));
        addWinner(P1, QStringLiteral("A001"), QStringLiteral("01"), QStringLiteral("First"));
        addWinner(P1, QStringLiteral("A002"), QStringLiteral("02"), QStringLiteral("Second"));
        addWinner(P1, QStringLiteral("A003"), QStringLiteral("01"), QStringLiteral("First"),
                  QStringLiteral("Y"));
        addWinner(P1, QStringLiteral("A004"), QStringLiteral("01"), QStringLiteral("First"), QVariant());
        // No level index and a level with no prize: the number is still found.
        addWinner(P1, QStringLiteral("A005"), QString(), QStringLiteral("Gone"));
        addWinner(P1, QStringLiteral("A006"), QStringLiteral("02"), QStringLiteral("Second"));
        // A number beginning with 88, for the verify prefix rules.
        addWinner(P1, QStringLiteral("8801"), QStringLiteral("02"), QStringLiteral("Second"));
        addWinner(P2, QStringLiteral("B001"), QStringLiteral("01"), QStringLiteral("First"));
        // A006 is already redeemed, at index 3 with code C1; the used-code and running-index cases
        // below depend on this row.
        addRedemption(P1, 3, QStringLiteral("A006"), QStringLiteral("C1"));
    }
    // Only twoConnectionsRace opens "ado2"; it is closed and removed before the folder goes away,
    // so the next test starts without a second connection to the file.
    void cleanup() {
        if (QSqlDatabase::contains(QStringLiteral("ado2"))) {
            QSqlDatabase::database(QStringLiteral("ado2"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("ado2"));
        }
        folder_.reset();
    }

    // ------------------------------------------------------------ the number check

    void numberCheck_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Redeem::NumberStatus>("status");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("level");
        using S = Redeem::NumberStatus;
        QTest::newRow("found") << "A001" << S::Found << "A001"
                               << "First";
        // The typed text is trimmed and matched without regard to case, but the number returned is
        // the stored spelling.
        QTest::newRow("trimmed, shown as stored") << "  a001 " << S::Found << "A001"
                                                  << "First";
        // An empty entry gets its own status; blanks alone are reported as not found instead.
        QTest::newRow("empty") << "" << S::Empty << ""
                               << "";
        QTest::newRow("blanks only") << "  " << S::NotFound << ""
                                     << "";
        QTest::newRow("invalid Y") << "A003" << S::NotFound << ""
                                   << "";
        QTest::newRow("invalid NULL") << "A004" << S::NotFound << ""
                                      << "";
        QTest::newRow("unknown") << "Z999" << S::NotFound << ""
                                 << "";
        QTest::newRow("winner of another project") << "B001" << S::NotFound << ""
                                                   << "";
        QTest::newRow("level not among the prizes") << "A005" << S::Found << "A005"
                                                    << "Gone";
        QTest::newRow("already redeemed keeps the winner") << "a006" << S::AlreadyRedeemed << "A006"
                                                           << "Second";
        // A single quote in the entry must not break the look-up; it simply matches nothing.
        QTest::newRow("quote in the number") << "A'1" << S::NotFound << ""
                                             << "";
        // Longer than a stored number: never looked up, whatever its first 20 characters are.
        QTest::newRow("21 characters, the first 4 a winner")
            << QStringLiteral("A001") + QString(17, QLatin1Char('0')) << S::TooLong << ""
            << "";
        // Four characters plus 17 blanks make 21, yet the result is Found; the length limit
        // applies to the trimmed text, unlike the case above with 17 zeros.
        QTest::newRow("a winner with blanks around, 21 characters in all")
            << QStringLiteral("A001") + QString(17, QLatin1Char(' ')) << S::Found << "A001"
            << "First";
    }
    void numberCheck() {
        QFETCH(QString, typed);
        QFETCH(Redeem::NumberStatus, status);
        QFETCH(QString, number);
        QFETCH(QString, level);
        // A fresh rule object for P1 on the main connection, for each data row.
        const Redeem::NumberCheck check = Redeem(Database::ado, P1).checkNumber(typed);
        QCOMPARE(check.status, status);
        QCOMPARE(check.number, number);
        QCOMPARE(check.level, level);
    }

    // The prize boxes: the first prize of the level in key order; none for an unknown or empty level.
    void prizeOfLevel() {
        const Redeem redeem(Database::ado, P1);
        PrizeInfo p = redeem.prizeOfLevel(QStringLiteral("Second"));
        QVERIFY(p.found);
        QCOMPARE(p.caption, QStringLiteral("Bike"));
        QCOMPARE(p.qty, QStringLiteral("10"));
        QCOMPARE(p.per, QStringLiteral("2"));
        QCOMPARE(p.jiabin, QStringLiteral("guest"));
        QCOMPARE(p.remark, QStringLiteral("note"));
        QVERIFY(!redeem.prizeOfLevel(QStringLiteral("Gone")).found);
        QVERIFY(!redeem.prizeOfLevel(QString()).found);
        // Level matching is case-sensitive: "second" finds nothing, though "Second" does.
        QVERIFY(!redeem.prizeOfLevel(QStringLiteral("second")).found);
    }

    // ------------------------------------------------------------ checks before recording

    void recordingChecks_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("verify");
        // verifyvalue is the rule that decides which numbers need a code; multi allows one code to
        // serve several numbers.
        QTest::addColumn<QString>("verifyvalue");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<Redeem::Refusal>("refusal");
        QTest::addColumn<QString>("usedBy");
        using R = Redeem::Refusal;
        QTest::newRow("empty number") << ""
                                      << ""
                                      << "*" << false << R::NumberEmpty << "";
        // A rule of "*" alone asks a code of every number.
        QTest::newRow("rule * without code") << "A001"
                                             << ""
                                             << "*" << false << R::VerifyMissingAll << "";
        QTest::newRow("rule * with code") << "A001"
                                          << "K9"
                                          << "*" << false << R::None << "";
        // The rule is a ';'-separated list of prefixes; 8801 starts with 88, so it needs a code.
        QTest::newRow("prefix matches") << "8801"
                                        << ""
                                        << "77;88" << false << R::VerifyMissingPrefix << "";
        QTest::newRow("prefix is case-sensitive") << "A001"
                                                  << ""
                                                  << "a" << false << R::None << "";
        QTest::newRow("no prefix matches") << "A001"
                                           << ""
                                           << "77;88" << false << R::None << "";
        // The empty entry after the trailing ';' matches every number, so A001 needs a code,
        // whereas an empty rule asks for none.
        QTest::newRow("rule ending in ;") << "A001"
                                          << ""
                                          << "77;" << false << R::VerifyMissingPrefix << "";
        QTest::newRow("empty rule") << "A001"
                                    << ""
                                    << "" << false << R::None << "";
        // "*" has its meaning only as the whole rule; inside a list it matches no number here.
        QTest::newRow("* inside a list") << "A001"
                                         << ""
                                         << "77;*" << false << R::None << "";
        QTest::newRow("code for a number needing none") << "A001"
                                                        << "K9"
                                                        << "" << false << R::None << "";
        // The equality test is exact: a leading blank or a change of case is enough to pass it.
        QTest::newRow("code equals the number") << "A001"
                                                << "A001"
                                                << "*" << false << R::VerifyEqualsNumber << "";
        QTest::newRow("equal only with blanks") << "A001"
                                                << " A001"
                                                << "*" << false << R::None << "";
        QTest::newRow("equal only in case") << "A001"
                                            << "a001"
                                            << "*" << false << R::None << "";
        // A006 is refused as already redeemed even with a new code and no rule.
        QTest::newRow("already redeemed") << "A006"
                                          << "K9"
                                          << "" << false << R::AlreadyRedeemed << "";
        QTest::newRow("code used, multi off") << "A001"
                                              << "C1"
                                              << "" << false << R::VerifyUsed << "A006";
        // For the used-code check, " c1 " is trimmed and its case ignored; it matches A006's
        // stored "C1".
        QTest::newRow("code used, trimmed") << "A001"
                                            << " c1 "
                                            << "" << false << R::VerifyUsed << "A006";
        QTest::newRow("code used, multi on") << "A001"
                                             << "C1"
                                             << "" << true << R::None << "";
        // 21 characters is over the number limit, while a code may have up to 30.
        QTest::newRow("number of 21") << QString(21, QLatin1Char('9')) << ""
                                      << "" << false << R::NumberTooLong << "";
        QTest::newRow("code of 30") << "A001" << QString(30, QLatin1Char('k')) << "*" << false << R::None
                                    << "";
        QTest::newRow("code of 31") << "A001" << QString(31, QLatin1Char('k')) << "*" << false
                                    << R::VerifyTooLong << "";
    }
    void recordingChecks() {
        QFETCH(QString, number);
        QFETCH(QString, verify);
        QFETCH(QString, verifyvalue);
        QFETCH(bool, multi);
        QFETCH(Redeem::Refusal, refusal);
        QFETCH(QString, usedBy);
        // Arguments in order: number, code, rule, multi.
        const Redeem::Check check =
            Redeem(Database::ado, P1).checkRecording(number, verify, verifyvalue, multi);
        QCOMPARE(check.refusal, refusal);
        QCOMPARE(check.usedBy, usedBy);
    }

    // ------------------------------------------------------------ recording

    // The first redemption of a project is 1, the next ones follow the highest stored
    // number (not the count); the row is stamped and stored as written.
    void runningNumbersAndStamp() {
        // All redemptions are removed, including A006's seed, so P1 has none and its first index
        // must be 1.
        exec(QStringLiteral("delete from dj_rut"));
        // A P2 row at index 40 must not raise P1's numbering.
        addRedemption(P2, 40, QStringLiteral("B001"), QString());
        const Redeem redeem(Database::ado, P1);
        // A leap day at 07:05:59; the stored time keeps hours and minutes only.
        const QDateTime when(QDate(2024, 2, 29), QTime(7, 5, 59));
        // The write takes the number, code, user, multi flag and time of recording; the typed
        // "a001" is stored under its stored spelling.
        Redeem::Written w = redeem.write(
            {QStringLiteral("a001"), QStringLiteral(" k1 "), QStringLiteral("Clerk"), false, when});
        QCOMPARE(w.check.refusal, Redeem::Refusal::None);
        QCOMPARE(w.index, 1);
        QCOMPARE(w.number, QStringLiteral("A001"));
        QCOMPARE(w.level, QStringLiteral("First"));
        QCOMPARE(w.date, QDate(2024, 2, 29));
        QCOMPARE(w.time, QStringLiteral("07:05"));
        QCOMPARE(w.verify, QStringLiteral(" k1 "));
        QCOMPARE(w.user, QStringLiteral("Clerk"));

        QSqlQuery row =
            Sql::run(Database::ado,
                     QStringLiteral("select dr_index, dr_num, dr_verify, dr_level, dr_createname, "
                                    "dr_createdate, dr_createtime from dj_rut where dr_file = ?"),
                     {P1});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toString(), QStringLiteral("A001"));
        QCOMPARE(row.value(2).toString(), QStringLiteral(" k1 ")); // the code as typed
        QCOMPARE(row.value(3).toString(), QStringLiteral("First"));
        QCOMPARE(row.value(4).toString(), QStringLiteral("Clerk"));
        QCOMPARE(row.value(5).toString(), QStringLiteral("2024-02-29 00:00:00"));
        QCOMPARE(row.value(6).toString(), QStringLiteral("07:05"));
        QVERIFY(!row.next());

        // P1 now holds indexes 1 and 7, so the next is 8, the highest plus one; a count of the
        // rows would have given 3.
        addRedemption(P1, 7, QStringLiteral("A005"), QString());
        w = redeem.write({QStringLiteral("A002"), QString(), QStringLiteral("Clerk"), false, when});
        QCOMPARE(w.index, 8);
        QVERIFY(redeem.isStored(QStringLiteral("A002")));
        // No code: an empty text, not NULL.
        QCOMPARE(Sql::scalar(Database::ado,
                             QStringLiteral("select count(*) from dj_rut where dr_num = ? "
                                            "and dr_verify = ''"),
                             {QStringLiteral("A002")})
                     .toInt(),
                 1);
    }

    // A refusal found under the write lock writes nothing.
    void refusedAtTheWrite_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("verify");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<Redeem::Refusal>("refusal");
        using R = Redeem::Refusal;
        QTest::newRow("already redeemed") << "A006"
                                          << "" << false << R::AlreadyRedeemed;
        // Invalid and unknown numbers are refused at the write as NotAWinner, where the number
        // check reports NotFound.
        QTest::newRow("invalid winner") << "A003"
                                        << "" << false << R::NotAWinner;
        QTest::newRow("invalid NULL") << "A004"
                                      << "" << false << R::NotAWinner;
        QTest::newRow("not a winner") << "Z1"
                                      << "" << false << R::NotAWinner;
        QTest::newRow("code used") << "A001"
                                   << "C1" << false << R::VerifyUsed;
    }
    void refusedAtTheWrite() {
        QFETCH(QString, number);
        QFETCH(QString, verify);
        QFETCH(bool, multi);
        QFETCH(Redeem::Refusal, refusal);
        // Rows of all projects are counted, so a write into any project would show.
        const int before = Sql::scalar(Database::ado, QStringLiteral("select count(*) from dj_rut")).toInt();
        const Redeem::Written w =
            Redeem(Database::ado, P1).write({number, verify, QStringLiteral("Clerk"), multi, {}});
        QCOMPARE(w.check.refusal, refusal);
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select count(*) from dj_rut")).toInt(), before);
    }

    // The database file deleted and another copied in under its name (a backup restored
    // while the program runs): the connection would write into the deleted file. The write
    // is refused; a replace after the write fails the read-back.
    void replacedDatabaseFile() {
        // The live database file inside the folder, and the path the copy is written to.
        const QString db = folder_->file(QStringLiteral("mvdj.db"));
        const QString copy = folder_->file(QStringLiteral("copy.db"));
        const Redeem redeem(Database::ado, P1);
        // Before the files are touched, the connection's file is reported as not replaced.
        QVERIFY(!Database::fileReplaced(Database::ado));
        // A Recording writes, is then pushed to disk with syncToDisk, and is checked afterwards
        // with readBack.
        Redeem::Recording recording(redeem);
        QCOMPARE(recording.write({QStringLiteral("A001"), QString(), QStringLiteral("Clerk"), false, {}})
                     .check.refusal,
                 Redeem::Refusal::None);
        recording.syncToDisk();
        // VACUUM INTO writes a complete copy of the current contents, including the row just
        // recorded.
        exec(QStringLiteral("vacuum into ?"), {copy});
        // The main file, its WAL and its shared-memory file are all removed, so the copy starts
        // without an old journal beside it.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(db + suffix);
        QVERIFY(QFile::copy(copy, db));
        QVERIFY(Database::fileReplaced(Database::ado));
        QVERIFY(!recording.readBack());

        const int before = Sql::scalar(Database::ado, QStringLiteral("select count(*) from dj_rut")).toInt();
        // The next write is refused as DatabaseReplaced, and the row count stays unchanged.
        QCOMPARE(redeem.write({QStringLiteral("A002"), QString(), QStringLiteral("Clerk"), false, {}})
                     .check.refusal,
                 Redeem::Refusal::DatabaseReplaced);
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select count(*) from dj_rut")).toInt(), before);

        // Deleted without a replacement: the same.
        QFile::remove(db);
        QVERIFY(Database::fileReplaced(Database::ado));
    }

    // A failed write throws and stores nothing; the next write is not affected by it.
    void failedWriteStoresNothing() {
        // A temporary trigger aborts only inserts of A002, so a single write fails inside the
        // database while all others succeed.
        exec(QStringLiteral("create temp trigger refuse before insert on dj_rut when new.dr_num = 'A002' "
                            "begin select raise(abort, 'disk on fire'); end"));
        const Redeem redeem(Database::ado, P1);
        QVERIFY_THROWS_EXCEPTION(
            DbError, redeem.write({QStringLiteral("A002"), QString(), QStringLiteral("Clerk"), true, {}}));
        // The write after the failure must go through, so the failure leaves the connection
        // usable.
        QCOMPARE(redeem.write({QStringLiteral("A001"), QString(), QStringLiteral("Clerk"), true, {}})
                     .check.refusal,
                 Redeem::Refusal::None);
        QCOMPARE(storedCount(P1, QStringLiteral("A002")), 0);
        QCOMPARE(storedCount(P1, QStringLiteral("A001")), 1);
    }

    // Two copies of the program on one database: both pass the checks for the same
    // number, both try to write it, and it is recorded once; the second gets "0074".
    // The same holds for a verify code with verifymulti off.
    void twoConnectionsRace() {
        // A second connection to the same file stands for a second copy of the program.
        Sql::openSqlite(QStringLiteral("ado2"), folder_->file(QStringLiteral("mvdj.db")));
        const Redeem a(Database::ado, P1);
        const Redeem b(QStringLiteral("ado2"), P1);

        // Both connections pass the checks before either one writes.
        for (const Redeem* r : {&a, &b})
            QCOMPARE(
                r->checkRecording(QStringLiteral("A001"), QStringLiteral("K1"), QString(), false).refusal,
                Redeem::Refusal::None);
        const Redeem::Written wa =
            a.write({QStringLiteral("A001"), QStringLiteral("K1"), QStringLiteral("one"), false, {}});
        const Redeem::Written wb =
            b.write({QStringLiteral("A001"), QStringLiteral("K2"), QStringLiteral("two"), false, {}});
        QCOMPARE(wa.check.refusal, Redeem::Refusal::None);
        // b's check passed, but at the write it sees a's row and is refused.
        QCOMPARE(wb.check.refusal, Redeem::Refusal::AlreadyRedeemed);
        QCOMPARE(storedCount(P1, QStringLiteral("A001")), 1);

        // Same code for two numbers, one on each side.
        const Redeem::Written wc =
            b.write({QStringLiteral("A002"), QStringLiteral("K1"), QStringLiteral("two"), false, {}});
        QCOMPARE(wc.check.refusal, Redeem::Refusal::VerifyUsed);
        QCOMPARE(wc.check.usedBy, QStringLiteral("A001"));

        // The running numbers of both sides follow each other.
        const Redeem::Written wd =
            b.write({QStringLiteral("A002"), QString(), QStringLiteral("two"), false, {}});
        // The seed holds index 3, so a records 4 and b's next write 5; each side numbers from the
        // rows the other has stored.
        QCOMPARE(wd.index, wa.index + 1);
    }

    // The rules keep their statements prepared; the database opened anew (as after the
    // compaction) they prepare them again instead of failing.
    void statementsSurviveTheDatabaseOpenedAnew() {
        const Redeem redeem(Database::ado, P1);
        QVERIFY(redeem.validWinner(QStringLiteral("A001")).found);
        QCOMPARE(redeem.redemptionCount(QStringLiteral("A006")), 1);
        // The main connection is opened again on the same file while the rule object, with its
        // prepared statements, stays alive.
        Sql::openSqlite(Database::ado, folder_->file(QStringLiteral("mvdj.db")));
        QCOMPARE(redeem.validWinner(QStringLiteral("a001")).number, QStringLiteral("A001"));
        QCOMPARE(redeem.redemptionCount(QStringLiteral("A006")), 1);
        QCOMPARE(redeem.write({QStringLiteral("A001"), QString(), QStringLiteral("Clerk"), false, {}})
                     .check.refusal,
                 Redeem::Refusal::None);
        QCOMPARE(storedCount(P1, QStringLiteral("A001")), 1);
    }

    // The database itself refuses a second redemption of a number in a project.
    void uniqueIndexRefusesASecondRecord() {
        // The lowercase a006 collides with the stored A006 in P1, so the unique index ignores
        // case; the same number in P2 is accepted.
        QVERIFY_THROWS_EXCEPTION(DbError, addRedemption(P1, 99, QStringLiteral("a006"), QString()));
        addRedemption(P2, 99, QStringLiteral("A006"), QString());
    }

    // Every look-up of a redemption, and the per-level counts, search an index.
    void lookupsUseIndexes() {
        // Redeem's own look-up statements, plus the ordered read of state_jx that the per-level
        // counts use.
        QStringList statements = Redeem::lookupStatements();
        statements << QStringLiteral("select * from state_jx where jx_file = ? order by jx_index");
        for (const QString& sql : statements)
            QVERIFY2(fullScans(sql).isEmpty(),
                     qPrintable(sql + QStringLiteral(": ") + fullScans(sql).join(QLatin1String("; "))));
    }

    // The per-level counts (state_jx, kept by triggers) equal a count over the rows after
    // every kind of write: winners and redemptions added, moved, renamed, flagged, removed,
    // in any letter case; and again after the database is opened anew.
    void countsFollowEveryWrite() {
        // The reference counts, for each prize index, the winners of that level whose flag is not
        // exactly "Y" (NULL and "y" count as valid). It also counts the redemptions whose winner,
        // matched by project and number, has that level.
        const QString reference = QStringLiteral(
            "select j.jx_file, j.jx_index, "
            "(select count(*) from win_rut w where w.jw_file = j.jx_file and w.jw_lvidx = j.jx_index "
            "and ifnull(w.jw_invalid, '') <> 'Y'), "
            "(select count(*) from dj_rut d join win_rut w on w.jw_file = d.dr_file and w.jw_num = d.dr_num "
            "where d.dr_file = j.jx_file and w.jw_lvidx = j.jx_index) "
            "from jianpin j order by j.jx_file, j.jx_index");
        const QString counted = QStringLiteral(
            "select jx_file, jx_index, cntwin, cntdj from state_jx order by jx_file, jx_index");
        // Each row becomes "project/index:winners,redemptions", so two result sets can be compared
        // as lists of text.
        auto rows = [](const QString& sql) {
            QStringList out;
            QSqlQuery q = Sql::run(Database::ado, sql);
            while (q.next())
                out << QStringLiteral("%1/%2:%3,%4")
                           .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString());
            return out;
        };
        // P2 gets a prize so B001 is counted; P1 gets the lowercase index "a1", while the random
        // writes use "A1".
        addPrize(P2, QStringLiteral("01"), QStringLiteral("First"), QString());
        addPrize(P1, QStringLiteral("a1"), QStringLiteral("Lower"), QString());
        QCOMPARE(rows(counted), rows(reference));

        // "p1" differs from P1 only in case, so writes in any letter case are mixed in.
        const QStringList files{P1, QStringLiteral("p1"), P2};
        const QVariantList levels{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("A1"),
                                  QVariant()};
        const QVariantList flags{QStringLiteral(""), QStringLiteral("Y"), QStringLiteral("y"), QVariant()};
        // A fixed seed repeats the same choices on every run; pick(n) takes the higher bits of the
        // state modulo n, giving 0 to n-1.
        quint32 seed = 7;
        auto pick = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<quint32>(n));
        };
        auto number = [&] {
            // 'W' is chosen three times in four; with only 25 numbers, the same number turns up
            // often, so the unique indexes are hit regularly.
            return QStringLiteral("%1%2").arg(pick(4) ? QLatin1Char('W') : QLatin1Char('w')).arg(pick(25));
        };
        int index = 100;
        // The row is chosen by SQLite's random(), which the fixed seed does not cover.
        const QString anyWinner = QStringLiteral("(select rowid from win_rut order by random() limit 1)");
        const QString anyRecord = QStringLiteral("(select rowid from dj_rut order by random() limit 1)");
        // Of the ten choices, three add a winner and two add a redemption. The rest delete a
        // winner, move it to another level, flag and rename it, delete a redemption, or move a
        // redemption to another number and project.
        for (int step = 0; step < 1500; ++step) {
            try {
                switch (pick(10)) {
                case 0:
                case 1:
                case 2:
                    addWinner(files.at(pick(3)), number(), levels.at(pick(4)).toString(), QStringLiteral("L"),
                              flags.at(pick(4)));
                    break;
                case 3:
                    exec(QStringLiteral("delete from win_rut where rowid in ") + anyWinner);
                    break;
                case 4:
                    exec(QStringLiteral("update win_rut set jw_lvidx = ? where rowid in ") + anyWinner,
                         {levels.at(pick(4))});
                    break;
                case 5:
                    exec(QStringLiteral("update win_rut set jw_invalid = ?, jw_num = ? where rowid in ") +
                             anyWinner,
                         {flags.at(pick(4)), number()});
                    break;
                case 6:
                case 7:
                    addRedemption(files.at(pick(3)), ++index, number(), QString());
                    break;
                case 8:
                    exec(QStringLiteral("delete from dj_rut where rowid in ") + anyRecord);
                    break;
                case 9:
                    exec(QStringLiteral("update dj_rut set dr_num = ?, dr_file = ? where rowid in ") +
                             anyRecord,
                         {number(), files.at(pick(3))});
                    break;
                }
            } catch (const DbError&) {
                // A number twice in a project: the unique indexes refuse it.
            }
            // The counts are compared every 100 steps, starting at step 0, so a fault shows close
            // to the write that caused it.
            if (step % 100 == 0)
                QCOMPARE(rows(counted), rows(reference));
        }
        QCOMPARE(rows(counted), rows(reference));
        const QStringList before = rows(counted);
        // P1's level 01 must appear, so the comparison is never made over empty lists.
        QVERIFY(before.join(QString()).contains(QStringLiteral("P1/01:")));

        // A database of an earlier version (no mark, counts not kept) gets its counts when
        // it is brought forward at the next open.
        exec(QStringLiteral("update state_cnt set sc_win = 999, sc_dj = 999"));
        exec(QStringLiteral("PRAGMA application_id=0"));
        exec(QStringLiteral("PRAGMA user_version=0"));
        folder_->open();
        QCOMPARE(rows(counted), before);
    }

    // ------------------------------------------------------------ keystroke commands

    void commands_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QList<int>>("commands");
        // Three '$' and two digits run a command; none of its characters pass.
        QTest::newRow("$$$01") << "$$$01"
                               << "" << QList<int>{1};
        // A single Enter or Tab after a command is swallowed; a second Enter passes, as below.
        QTest::newRow("each command, ended by Enter or Tab") << "$$$02\r$$$03\t$$$04\r"
                                                             << "" << QList<int>{2, 3, 4};
        QTest::newRow("around a command") << "ab$$$01cd"
                                          << "abcd" << QList<int>{1};
        QTest::newRow("command, Enter, number") << "$$$01\rA002"
                                                << "A002" << QList<int>{1};
        QTest::newRow("command, Tab, number") << "$$$01\tA002"
                                              << "A002" << QList<int>{1};
        QTest::newRow("command, number") << "$$$01A002"
                                         << "A002" << QList<int>{1};
        QTest::newRow("a second Enter reaches the box") << "$$$01\r\r"
                                                        << "\r" << QList<int>{1};
        // "$abcd" is five collected characters that form no command, so they are dropped and "efg"
        // passes.
        QTest::newRow("unknown: five taken, the rest typed on") << "$abcdefg"
                                                                << "efg" << QList<int>{};
        QTest::newRow("unknown, Enter, number") << "$abcd\rA002"
                                                << "A002" << QList<int>{};
        // Well-formed sequences with an unknown number, here 05 and 00, run nothing and are
        // swallowed.
        QTest::newRow("unknown digit") << "$$$05xy"
                                       << "xy" << QList<int>{};
        QTest::newRow("$$$00") << "$$$00xy"
                               << "xy" << QList<int>{};
        QTest::newRow("back to back: both run") << "$$$01$$$02abc"
                                                << "abc" << QList<int>{1, 2};
        // The Enter counts as one of the five collected characters, so "$$\r01" is dropped and
        // only "A" passes.
        QTest::newRow("Enter inside a collection is collected") << "$$\r01A"
                                                                << "A" << QList<int>{};
        // The Tab passes to the box, and the collection still yields command 1.
        QTest::newRow("a Tab inside a collection is not collected") << "$$\t$01"
                                                                    << "\t" << QList<int>{1};
        QTest::newRow("a lone $ at the end") << "12$"
                                             << "12" << QList<int>{};
        // The first five '$' are collected and dropped as unknown; "0112" then passes as text.
        QTest::newRow("$ inside a collection") << "$$$$$0112"
                                               << "0112" << QList<int>{};
        QTest::newRow("plain text") << "A001"
                                    << "A001" << QList<int>{};
    }
    void commands() {
        QFETCH(QString, typed);
        QFETCH(QString, passed);
        QFETCH(QList<int>, commands);
        const Collected c = collect(typed);
        QCOMPARE(c.passed, passed);
        QCOMPARE(c.commands, commands);
    }

    // Whatever is typed, a "$" never reaches a box.
    void dollarNeverPasses() {
        // Three '$' among 13 symbols make '$' frequent enough to start, break and nest collections
        // in many ways.
        const QString alphabet = QStringLiteral("$$$0123456Ab ");
        quint32 seed = 12345;
        QString typed;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245u + 12345u;
            typed += alphabet.at(static_cast<int>((seed >> 16) % static_cast<quint32>(alphabet.size())));
        }
        const Collected c = collect(typed);
        QVERIFY(!c.passed.contains(QLatin1Char('$')));
        // Something must still pass, so a collector that swallowed everything would fail here.
        QVERIFY(!c.passed.isEmpty());
    }
};

MVDJ_TEST_MAIN_NOGUI(TestRedeemRules)
#include "test_redeem_rules.moc"
