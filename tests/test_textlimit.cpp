#include "RulesTestMain.h"
#include "Sql.h"
#include "TextLimit.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// Length limits in UTF-16 units that never cut a character outside the Basic Multilingual
// Plane (two units) in half, and the database layer that never stores half of one.
class TestTextLimit : public QObject {
    Q_OBJECT
private slots:
    void left_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("expected");
        const QString emoji = QString::fromUtf8("😀");
        QTest::newRow("shorter") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
        QTest::newRow("plain cut") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
        QTest::newRow("pair ends at the limit")
            << QStringLiteral("ab") + emoji + QStringLiteral("c") << 4 << QStringLiteral("ab") + emoji;
        QTest::newRow("limit inside the pair") << QStringLiteral("abc") + emoji << 4 << QStringLiteral("abc");
        QTest::newRow("only a pair, limit 1") << emoji << 1 << QString();
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
    }
    void left() {
        QFETCH(QString, text);
        QFETCH(int, units);
        QFETCH(QString, expected);
        QCOMPARE(TextLimit::left(text, units), expected);
    }

    // Text bound to a statement is stored as valid UTF-8, even with half a pair in it.
    void storedTextIsWholeCharacters() {
        QTemporaryDir dir;
        const QString name = QStringLiteral("limit");
        {
            Sql::openSqlite(name, dir.filePath(QStringLiteral("t.db")));
            Sql::exec(name, QStringLiteral("create table t (x text)"));
            const QString emoji = QString::fromUtf8("😀");
            const QString half = QStringLiteral("ab") + emoji.at(0);
            const QString lowFirst = emoji.at(1) + QStringLiteral("c") + emoji;
            Sql::exec(name, QStringLiteral("insert into t values (?), (?)"), {half, lowFirst});
            QCOMPARE(Sql::scalar(name, QStringLiteral("select group_concat(hex(x), '|') from t")).toString(),
                     QStringLiteral("6162|63F09F9880"));
            QSqlDatabase::database(name, false).close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

MVDJ_TEST_MAIN_NOGUI(TestTextLimit)
#include "test_textlimit.moc"
