#include "Errors.h"
#include "PrizeRules.h"
#include "RulesTestMain.h"

#include <QTest>

using namespace PrizeRules;

Q_DECLARE_METATYPE(QVariant)

// The key and the draws of a prize level.
class TestPrizeRules : public QObject {
    Q_OBJECT

    // "count/mod" with "-" for a null last draw.
    static QString text(const Draws& d) {
        return QString::number(d.count) + QLatin1Char('/') +
               (d.mod.isNull() ? QStringLiteral("-") : QString::number(d.mod.toInt()));
    }

private slots:
    void keys_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QString>("key");
        QTest::newRow("first") << qint64(0) << QStringLiteral("A01");
        QTest::newRow("tenth") << qint64(9) << QStringLiteral("A10");
        QTest::newRow("99th") << qint64(98) << QStringLiteral("A99");
        QTest::newRow("100th") << qint64(99) << QStringLiteral("A100");
    }
    void keys() {
        QFETCH(qint64, stored);
        QFETCH(QString, key);
        QCOMPARE(nextKey(stored), key);
    }

    void drawCounts_data() {
        QTest::addColumn<int>("qty");
        QTest::addColumn<int>("per");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10/3") << 10 << 3 << QStringLiteral("4/1");
        QTest::newRow("9/3") << 9 << 3 << QStringLiteral("3/-");
        QTest::newRow("2/5") << 2 << 5 << QStringLiteral("1/2");
        QTest::newRow("1/1") << 1 << 1 << QStringLiteral("1/-");
        QTest::newRow("0/3") << 0 << 3 << QStringLiteral("0/-");
    }
    void drawCounts() {
        QFETCH(int, qty);
        QFETCH(int, per);
        QFETCH(QString, expected);
        QCOMPARE(text(draws(qty, per)), expected);
    }

    // A typed value of 0 or less becomes 1; a stored per-draw count of 0 or empty is
    // raised to 1 when the quantity is edited; the draws follow.
    void editedValues_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<QVariant>("other");
        QTest::addColumn<bool>("otherIsPer");
        QTest::addColumn<QString>("expected"); // qty/per count/mod
        QTest::newRow("qty 10, per 3") << 10 << QVariant(3) << true << QStringLiteral("10/3 4/1");
        QTest::newRow("qty 0") << 0 << QVariant(3) << true << QStringLiteral("1/3 1/1");
        QTest::newRow("qty -5") << -5 << QVariant(1) << true << QStringLiteral("1/1 1/-");
        QTest::newRow("qty, stored per 0") << 10 << QVariant(0) << true << QStringLiteral("10/1 10/-");
        QTest::newRow("qty, stored per empty") << 10 << QVariant() << true << QStringLiteral("10/1 10/-");
        QTest::newRow("per 3, qty 9") << 3 << QVariant(9) << false << QStringLiteral("9/3 3/-");
        QTest::newRow("per 0") << 0 << QVariant(9) << false << QStringLiteral("9/1 9/-");
        QTest::newRow("per -2") << -2 << QVariant(2) << false << QStringLiteral("2/1 2/-");
        QTest::newRow("per, stored qty empty") << 5 << QVariant() << false << QStringLiteral("0/5 0/-");
        QTest::newRow("per, stored qty as text")
            << 5 << QVariant(QStringLiteral("2")) << false << QStringLiteral("2/5 1/2");
    }
    void editedValues() {
        QFETCH(int, typed);
        QFETCH(QVariant, other);
        QFETCH(bool, otherIsPer);
        QFETCH(QString, expected);
        const Counts c = edited(typed, other, otherIsPer);
        QCOMPARE(QString::number(c.qty) + QLatin1Char('/') + QString::number(c.per) + QLatin1Char(' ') +
                     text(c.draws),
                 expected);
    }

    // A pasted row: five columns give quantity and per-draw count, four keep the new
    // row's per-draw count 1; values are taken as they are, but a per-draw count of 0 or
    // empty, or a value that is not a whole number, ends the paste.
    void pastedRows_data() {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QVariant>("per");
        QTest::addColumn<QString>("expected"); // "qty per count/mod" or "error"
        const QString err = QStringLiteral("error");
        QTest::newRow("five columns 10, 3")
            << QVariant(QStringLiteral("10")) << QVariant(QStringLiteral("3")) << QStringLiteral("10 3 4/1");
        QTest::newRow("four columns: per of a new row")
            << QVariant(QStringLiteral("10")) << QVariant(1) << QStringLiteral("10 1 10/-");
        QTest::newRow("empty quantity")
            << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("3")) << QStringLiteral("- 3 0/-");
        QTest::newRow("quantity 0 stays")
            << QVariant(QStringLiteral("0")) << QVariant(QStringLiteral("3")) << QStringLiteral("0 3 0/-");
        QTest::newRow("negative taken as it is")
            << QVariant(QStringLiteral("-5")) << QVariant(QStringLiteral("3")) << QStringLiteral("-5 3 0/-2");
        QTest::newRow("per 0") << QVariant(QStringLiteral("10")) << QVariant(QStringLiteral("0")) << err;
        QTest::newRow("per empty") << QVariant(QStringLiteral("10")) << QVariant(QStringLiteral("")) << err;
        QTest::newRow("per null") << QVariant(QStringLiteral("10")) << QVariant() << err;
        QTest::newRow("quantity not a number") << QVariant(QStringLiteral("ten")) << QVariant(1) << err;
        QTest::newRow("per not whole")
            << QVariant(QStringLiteral("10")) << QVariant(QStringLiteral("2.5")) << err;
    }
    void pastedRows() {
        QFETCH(QVariant, qty);
        QFETCH(QVariant, per);
        QFETCH(QString, expected);
        try {
            const Pasted p = pasted(qty, per, QStringLiteral("獎品數量"), QStringLiteral("每次抽取"));
            QCOMPARE((p.qty.isNull() ? QStringLiteral("-") : QString::number(p.qty.toInt())) +
                         QLatin1Char(' ') + QString::number(p.per) + QLatin1Char(' ') + text(p.draws),
                     expected);
        } catch (const AppError& e) {
            QCOMPARE(QStringLiteral("error"), expected);
            QVERIFY2(e.message().contains(QStringLiteral("每次抽取")) ||
                         e.message().contains(QStringLiteral("獎品數量")),
                     qPrintable(e.message()));
        }
    }
};

MVDJ_TEST_MAIN_NOGUI(TestPrizeRules)
#include "test_prizerules.moc"
