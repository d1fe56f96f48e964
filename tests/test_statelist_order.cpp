#include "Database.h"
#include "Query.h"
#include "Seed.h"
#include "Sql.h"
#include "StateZjSql.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The status lists read their first rows along indexes in the lists' order: the same rows
// in the same order as the plain statement over the view, without SQLite sorting the
// whole project.

namespace {

const QString kItem = QStringLiteral("P1");

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(Database::ado, sql, params);
}

// Every row of a statement (with the list's cap), each as its columns joined.
QStringList rows(const QString& sql, const QVariantList& params, int cap = 10000) {
    QSqlQuery q = Sql::run(Database::ado, Query::limitedSql(sql, cap), params);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

QStringList plan(const QString& sql, const QVariantList& params) {
    QSqlQuery q = Sql::run(Database::ado,
                           QStringLiteral("explain query plan ") + Query::limitedSql(sql, 10000), params);
    QStringList out;
    while (q.next())
        out << q.value(3).toString();
    return out;
}

// Teams: T-A (key 01, sort 20), T-B (key 02, sort 10), T-C (key "c3", sort 15, no member).
// Participants: members of both teams, two without a team (NULL), three whose team key
// names no team (two keys, one of them differing only in letter case from a team key
// that exists, which makes it a member), winners among all kinds, another project's rows.
void seed() {
    const char* teams[][3] = {{"01", "20", "T-A"}, {"02", "10", "T-B"}, {"c3", "15", "T-C"}};
    for (const auto& r : teams)
        Seed::team(kItem, QString::fromLatin1(r[0]), {{"ct_sort", r[1]}, {"ct_team", r[2]}});
    Seed::team(QStringLiteral("other"), QStringLiteral("09"), {{"ct_sort", "00"}, {"ct_team", "T-X"}});
    const char* people[][2] = {{"N05", "01"},    {"N01", "01"},    {"n03", "02"}, {"N02", "02"},
                               {"N09", nullptr}, {"N00", nullptr}, {"N07", "77"}, {"N04", "66"},
                               {"N08", "77"},    {"N06", "C3"},    {"N10", "01"}};
    for (const auto& p : people)
        Seed::name(kItem, QString::fromLatin1(p[0]),
                   {{"pn_team", p[1] ? QVariant(QString::fromLatin1(p[1])) : QVariant()}, {"pn_tel", "t"}});
    Seed::name(QStringLiteral("other"), QStringLiteral("N01"), {{"pn_team", "09"}});
    Seed::name(QStringLiteral("other"), QStringLiteral("X1"), {{"pn_team", "66"}});
    Seed::winner(kItem, QStringLiteral("N01"), {{"jw_invalid", ""}});
    Seed::winner(kItem, QStringLiteral("N04"), {{"jw_invalid", "Y"}});
    Seed::winner(kItem, QStringLiteral("N00"), {{"jw_invalid", ""}});
    Seed::winner(QStringLiteral("other"), QStringLiteral("N02"), {{"jw_invalid", ""}});
}

} // namespace

class TestStateListOrder : public QObject {
    Q_OBJECT
private slots:
    void init() {
        folder_ = std::make_unique<TestProgramFolder>();
        folder_->start();
        seed();
    }
    void cleanup() { folder_.reset(); }

    void winningStatusSameRowsAsTheView_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<int>("cap");
        QTest::newRow("distinct sort keys") << QString() << true << 10000;
        QTest::newRow("distinct sort keys, cap inside the orphans") << QString() << true << 3;
        QTest::newRow("distinct sort keys, cap inside a team") << QString() << true << 7;
        QTest::newRow("two teams share a sort key")
            << QStringLiteral("update psnteam set ct_sort = '20' where ct_index = '02'") << false << 10000;
        QTest::newRow("sort keys equal but for letter case")
            << QStringLiteral("update psnteam set ct_sort = 'a' where ct_index = '01'; "
                              "update psnteam set ct_sort = 'A' where ct_index = '02'")
            << false << 10000;
        QTest::newRow("a team without a sort key")
            << QStringLiteral("update psnteam set ct_sort = null where ct_index = '02'") << false << 10000;
        QTest::newRow("another project's team shares a sort key")
            << QStringLiteral("update psnteam set ct_sort = '20' where ct_file = 'other'") << true << 10000;
    }
    void winningStatusSameRowsAsTheView() {
        QFETCH(QString, change);
        QFETCH(bool, indexed);
        QFETCH(int, cap);
        for (const QString& sql : change.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(sql.trimmed());
        QCOMPARE(StateZjSql::teamOrderHolds(Database::ado, kItem), indexed);
        const StateZjSql::Statement plain = StateZjSql::plain(kItem);
        const StateZjSql::Statement chosen = StateZjSql::forProject(Database::ado, kItem);
        QCOMPARE(chosen.sql == plain.sql, !indexed);
        const QStringList expected = rows(plain.sql, plain.params, cap);
        QCOMPARE(expected.size(), qMin(cap, 11));
        QCOMPARE(rows(chosen.sql, chosen.params, cap), expected);
    }

    // The plans read along the indexes: at most the participants of unknown teams are
    // sorted, never the project's rows as a whole.
    void plansFollowTheListOrder() {
        const StateZjSql::Statement zj = StateZjSql::indexed(kItem);
        const QStringList zjPlan = plan(zj.sql, zj.params);
        QVERIFY2(zjPlan.join(QLatin1Char('\n')).contains(QLatin1String("ux_psnteam_sort")),
                 qPrintable(zjPlan.join(QLatin1Char('\n'))));
        QVERIFY2(zjPlan.count(QLatin1String("USE TEMP B-TREE FOR ORDER BY")) <= 1,
                 qPrintable(zjPlan.join(QLatin1Char('\n'))));
        QVERIFY2(!zjPlan.contains(QLatin1String("SCAN p")), qPrintable(zjPlan.join(QLatin1Char('\n'))));

        const QStringList djPlan = plan(
            QStringLiteral("select * from state_dj where jw_file=? order by jw_idxtime,jw_idxsort,jw_num"),
            {kItem});
        QVERIFY2(!djPlan.join(QLatin1Char('\n')).contains(QLatin1String("TEMP B-TREE")),
                 qPrintable(djPlan.join(QLatin1Char('\n'))));
        QVERIFY2(djPlan.join(QLatin1Char('\n')).contains(QLatin1String("ix_win_rut_batchnum")),
                 qPrintable(djPlan.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<TestProgramFolder> folder_;
};

QTEST_GUILESS_MAIN(TestStateListOrder)
#include "test_statelist_order.moc"
