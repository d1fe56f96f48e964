#include "Errors.h"
#include "Format.h"
#include "MsgCipher.h"
#include "RulesTestMain.h"

#include <QTest>

class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("start");
        QTest::newRow("ascii") << QByteArray("Hello, world") << 0;
        QTest::newRow("utf8") << QString::fromUtf8("電腦兌獎管理系統").toUtf8() << 200;
        QTest::newRow("high bytes") << QByteArray("\xff\x01\x80\xfe") << 255;
        QTest::newRow("longer than key") << QByteArray("abcdefghijklmnopqrstuvwxyz0123456789") << 17;
        QTest::newRow("empty") << QByteArray() << 5;
    }
    void roundTrip() {
        QFETCH(QByteArray, text);
        QFETCH(int, start);
        const QByteArray key(MsgCipher::DefaultKey);
        const QString enciphered = MsgCipher::encrypt(text, key, static_cast<unsigned char>(start));
        QByteArray back;
        if (text.isEmpty()) {
            // A lone start pair is not a well-formed value.
            QVERIFY(!MsgCipher::decrypt(enciphered, key, &back));
            return;
        }
        QVERIFY(MsgCipher::decrypt(enciphered, key, &back));
        QCOMPARE(back, text);
        QVERIFY(MsgCipher::decrypt(enciphered.toLower(), key, &back));
        QCOMPARE(back, text);
    }

    // t equal to the offset gives 255 (not 0); t one greater gives 1.
    void the255Rule() {
        const QByteArray key("k");
        const int offset = 0x40;
        QByteArray out;
        const int vEqual = 'k' ^ offset; // t = key ^ v = offset
        QVERIFY(MsgCipher::decrypt(
            QStringLiteral("%1%2").arg(offset, 2, 16, QLatin1Char('0')).arg(vEqual, 2, 16, QLatin1Char('0')),
            key, &out));
        QCOMPARE(static_cast<unsigned char>(out.at(0)), 255);
        const int vAbove = 'k' ^ (offset + 1);
        QVERIFY(MsgCipher::decrypt(
            QStringLiteral("%1%2").arg(offset, 2, 16, QLatin1Char('0')).arg(vAbove, 2, 16, QLatin1Char('0')),
            key, &out));
        QCOMPARE(static_cast<unsigned char>(out.at(0)), 1);
    }

    // The key is used cyclically from its first character, and each pair's value becomes the next offset.
    void cyclicKeyAndChainedOffset() {
        const QByteArray key("ab");
        // Hand computed: offset 0x10; v1=0x73 -> t='a'^0x73=0x12 -> 2; v2=0x22 -> t='b'^0x22=0x40 > 0x73? no
        // -> 0x40+255-0x73=0xCC; v3=0x04 -> t='a'^0x04=0x65 > 0x22 -> 0x43.
        QByteArray out;
        QVERIFY(MsgCipher::decrypt(QStringLiteral("10732204"), key, &out));
        QCOMPARE(out, QByteArray("\x02\xCC\x43"));
    }

    void malformed_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("non-hex") << QStringLiteral("10G1");
        QTest::newRow("start pair only") << QStringLiteral("10");
        QTest::newRow("odd digits") << QStringLiteral("10732");
        QTest::newRow("blank") << QString();
    }
    void malformed() {
        QFETCH(QString, value);
        QByteArray out;
        QVERIFY(!MsgCipher::decrypt(value, QByteArray(MsgCipher::DefaultKey), &out));
        QVERIFY(out.isEmpty());
    }

    void format_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringLiteral("plain") << QStringList() << QStringLiteral("plain");
        QTest::newRow("two") << QStringLiteral("%s at %d")
                             << QStringList{QStringLiteral("A"), QStringLiteral("3")}
                             << QStringLiteral("A at 3");
        QTest::newRow("percent") << QStringLiteral("100%% %s") << QStringList{QStringLiteral("x")}
                                 << QStringLiteral("100% x");
        QTest::newRow("extra args ignored")
            << QStringLiteral("%s") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringLiteral("a");
        QTest::newRow("quote is text")
            << QStringLiteral("[%s]") << QStringList{QStringLiteral("O'Neil")} << QStringLiteral("[O'Neil]");
    }
    void format() {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(Format(pattern, args), expected);
    }
    void formatErrors() {
        QVERIFY_THROWS_EXCEPTION(FormatError, Format(QStringLiteral("%s and %s"), {QStringLiteral("one")}));
        QVERIFY_THROWS_EXCEPTION(FormatError, Format(QStringLiteral("%x"), {QStringLiteral("one")}));
        QVERIFY_THROWS_EXCEPTION(FormatError, Format(QStringLiteral("ends with %"), {}));
    }
};

MVDJ_TEST_MAIN_NOGUI(TestCipher)
#include "test_cipher.moc"
