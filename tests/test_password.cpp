#include "Password.h"
#include "RulesTestMain.h"

#include <QTest>

// Stored passwords: hashes compared exactly with the typed text; the empty stored value
// is the empty password; a value carried over in the clear compares as it stands.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Password::setFastForTests(true); }

    void matches_data() {
        QTest::addColumn<QString>("password"); // hashed, unless "clear" is set
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");
        const QString pw = QStringLiteral("Abc 1");
        const QString chinese = QString::fromUtf8("密碼兌獎");
        QTest::newRow("same") << pw << false << pw << true;
        QTest::newRow("case differs") << pw << false << QStringLiteral("abc 1") << false;
        QTest::newRow("trailing blank") << pw << false << QStringLiteral("Abc 1 ") << false;
        QTest::newRow("blank inside missing") << pw << false << QStringLiteral("Abc1") << false;
        QTest::newRow("empty typed") << pw << false << QString() << false;
        QTest::newRow("chinese") << chinese << false << chinese << true;
        QTest::newRow("empty password, empty typed") << QString() << false << QString() << true;
        QTest::newRow("empty password, blank typed") << QString() << false << QStringLiteral(" ") << false;
        QTest::newRow("clear, same") << QStringLiteral("pw") << true << QStringLiteral("pw") << true;
        QTest::newRow("clear, case differs") << QStringLiteral("pw") << true << QStringLiteral("PW") << false;
    }
    void matches() {
        QFETCH(QString, password);
        QFETCH(bool, clear);
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        const QString stored = clear ? password : Password::hash(password);
        if (!clear && !password.isEmpty()) {
            QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
            QVERIFY(!stored.contains(password));
            // Typing the stored hash itself does not log in.
            QVERIFY(!Password::matches(stored, stored));
        }
        QCOMPARE(Password::matches(stored, typed), expected);
    }

    void hashesAreSalted() {
        QVERIFY(Password::hash(QStringLiteral("x")) != Password::hash(QStringLiteral("x")));
        QCOMPARE(Password::hash(QString()), QString());
    }
};

MVDJ_TEST_MAIN_NOGUI(TestPassword)
#include "test_password.moc"
