#include "Errors.h"
#include "IniFile.h"
#include "RulesTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestIniFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString file(const QString& name) const { return dir_.filePath(name); }
    void writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void integers_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QStringLiteral("42") << 42;
        QTest::newRow("negative") << QStringLiteral("-17") << -17;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("0x hex") << QStringLiteral("0x1F") << 31;
        QTest::newRow("0X hex") << QStringLiteral("0X1f") << 31;
        QTest::newRow("$ hex") << QStringLiteral("$1F") << 31;
        QTest::newRow("$ full 32 bits") << QStringLiteral("$FFFFFFFF") << -1;
        QTest::newRow("blanks around") << QStringLiteral("  7 ") << 7;
        QTest::newRow("not a number") << QStringLiteral("abc") << -99;
        QTest::newRow("trailing text") << QStringLiteral("12px") << -99;
        QTest::newRow("empty") << QString() << -99;
        QTest::newRow("too large") << QStringLiteral("4294967296") << -99;
    }
    void integers() {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        IniFile ini(file(QStringLiteral("int.ini")));
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), stored);
        QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("k"), -99), expected);
    }

    void roundTrips() {
        const QString path = file(QStringLiteral("round.ini"));
        IniFile ini(path);
        const QString chinese = QString::fromUtf8("電腦兌獎 系統");
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Text"), chinese);
        ini.writeInteger(QStringLiteral("Setup"), QStringLiteral("Int"), -123456);
        ini.writeBool(QStringLiteral("Setup"), QStringLiteral("On"), true);
        ini.writeBool(QStringLiteral("Setup"), QStringLiteral("Off"), false);
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Quote"), QStringLiteral("O'Neil; a=b"));

        IniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("Setup"), QStringLiteral("Text")), chinese);
        QCOMPARE(again.readInteger(QStringLiteral("Setup"), QStringLiteral("Int"), 0), -123456);
        QCOMPARE(again.readBool(QStringLiteral("Setup"), QStringLiteral("On"), false), true);
        QCOMPARE(again.readBool(QStringLiteral("Setup"), QStringLiteral("Off"), true), false);
        QCOMPARE(again.readString(QStringLiteral("Setup"), QStringLiteral("Quote")),
                 QStringLiteral("O'Neil; a=b"));

        // Integers in decimal, Booleans as 1 and 0, key=value lines, UTF-8.
        const QByteArray bytes = readBytes(QStringLiteral("round.ini"));
        QVERIFY(bytes.contains("Int=-123456"));
        QVERIFY(bytes.contains("On=1"));
        QVERIFY(bytes.contains("Off=0"));
        QVERIFY(bytes.contains(chinese.toUtf8()));
    }

    void defaultsAndNoCreation() {
        const QString path = file(QStringLiteral("missing.ini"));
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("def")),
                 QStringLiteral("def"));
        QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("b"), 5), 5);
        QCOMPARE(ini.readBool(QStringLiteral("A"), QStringLiteral("b"), true), true);
        QVERIFY(!ini.sectionExists(QStringLiteral("A")));
        QVERIFY(!QFile::exists(path));

        ini.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("x"));
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("other"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("b"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("b"), 9), 9); // "x" is no integer
    }

    void caseInsensitive() {
        IniFile ini(file(QStringLiteral("case.ini")));
        ini.writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("gb"));
        QCOMPARE(ini.readString(QStringLiteral("SETUP"), QStringLiteral("language")), QStringLiteral("gb"));
        ini.writeString(QStringLiteral("setup"), QStringLiteral("LANGUAGE"), QStringLiteral("big5"));
        QCOMPARE(ini.readString(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("big5"));
        QCOMPARE(ini.sectionKeys(QStringLiteral("Setup")).size(), 1);
        QCOMPARE(readBytes(QStringLiteral("case.ini")).toLower().count("[setup]"), 1);
    }

    // Every write reaches the file at once; every read sees the file as it is now.
    void writeThroughAndExternalEdits() {
        const QString path = file(QStringLiteral("shared.ini"));
        IniFile one(path);
        IniFile two(path);
        one.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a"));
        QCOMPARE(two.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("a"));
        // A write of the second object is not lost by a later write of the first.
        two.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("b"));
        one.writeString(QStringLiteral("S"), QStringLiteral("other"), QStringLiteral("c"));
        QCOMPARE(two.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("b"));
        QCOMPARE(one.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("b"));

        // External edits of the same size, one right after the other, are all seen.
        for (const char* v : {"1", "2", "3", "4"}) {
            writeBytes(QStringLiteral("shared.ini"), QByteArray("[S]\nk=") + v + "\n");
            QCOMPARE(one.readString(QStringLiteral("S"), QStringLiteral("k")), QString::fromLatin1(v));
        }
        // An external edit is kept by the next write of another key.
        writeBytes(QStringLiteral("shared.ini"), "[S]\nk=edited\n");
        one.writeString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("x"));
        QCOMPARE(two.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("edited"));
    }

    // One use reads the file once: inside a snapshot an external edit is not seen, a write
    // still reads the file first (keeping that edit) and reaches it at once; after the
    // snapshot every read looks at the file again.
    void snapshotReadsOnceWritesThrough() {
        writeBytes(QStringLiteral("once.ini"), "[S]\nk=1\n");
        IniFile ini(file(QStringLiteral("once.ini")));
        {
            const IniFile::Snapshot once(ini);
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("1"));
            writeBytes(QStringLiteral("once.ini"), "[S]\nk=2\n");
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("1"));
            ini.writeString(QStringLiteral("S"), QStringLiteral("w"), QStringLiteral("x"));
            QCOMPARE(IniFile(file(QStringLiteral("once.ini")))
                         .readString(QStringLiteral("S"), QStringLiteral("w")),
                     QStringLiteral("x"));
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("2"));
            writeBytes(QStringLiteral("once.ini"), "[S]\nk=3\n");
            QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("2"));
        }
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("3"));
        // A later snapshot of the same object starts from the file as it is then.
        writeBytes(QStringLiteral("once.ini"), "[S]\nk=4\n");
        const IniFile::Snapshot again(ini);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("4"));
    }

    // Only a regular file of bounded size is read, without waiting: a pipe (which would wait
    // for a writer for ever), a device, a folder or a file far larger than any the program
    // writes reads as empty with the reason, and a write never replaces it.
    void onlyBoundedRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("too large") << QStringLiteral("large");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void onlyBoundedRegularFiles() {
        QFETCH(QString, kind);
        const QString path = file(kind + QStringLiteral(".ini"));
        if (kind == QLatin1String("large")) {
            QByteArray big = "[S]\nk=1\n";
            big += QByteArray(IniFile::maxBytes, ';');
            writeBytes(kind + QStringLiteral(".ini"), big);
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        const QFileInfo before(path);
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("default")),
                 QStringLiteral("default"));
        QVERIFY(!ini.readError().isEmpty());
        try {
            ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
            QFAIL("no IoError");
        } catch (const IoError& e) {
            QVERIFY2(e.message().contains(path) && e.message().contains(ini.readError()),
                     qPrintable(e.message()));
        }
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.lastModified(), before.lastModified());
    }

    void legacyBytes_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<int>("legacy");
        QTest::addColumn<QString>("text");
        QTest::newRow("GBK") << QStringLiteral("GB18030") << static_cast<int>(TextCodec::Legacy::Gbk)
                             << QString::fromUtf8("电脑兑奖管理系统");
        QTest::newRow("Big5") << QStringLiteral("Big5") << static_cast<int>(TextCodec::Legacy::Big5)
                              << QString::fromUtf8("電腦兌獎管理系統");
    }
    void legacyBytes() {
        QFETCH(QString, codec);
        QFETCH(int, legacy);
        QFETCH(QString, text);
        QStringEncoder encoder(codec.toLatin1().constData());
        QVERIFY(encoder.isValid());
        const QByteArray bytes = encoder.encode(QString(
            QStringLiteral("[") + text + QStringLiteral("]\r\nKey=") + text + QStringLiteral("\r\n")));
        QVERIFY(!TextCodec::isValidUtf8(bytes));
        writeBytes(QStringLiteral("legacy.ini"), bytes);
        IniFile ini(file(QStringLiteral("legacy.ini")), static_cast<TextCodec::Legacy>(legacy));
        QCOMPARE(ini.readString(text, QStringLiteral("key")), text);
        // A write keeps the old entries, now in UTF-8.
        ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
        IniFile again(file(QStringLiteral("legacy.ini")), static_cast<TextCodec::Legacy>(legacy));
        QCOMPARE(again.readString(text, QStringLiteral("Key")), text);
        QVERIFY(TextCodec::isValidUtf8(readBytes(QStringLiteral("legacy.ini"))));
    }

    void unwritablePath() {
        const QString path = file(QStringLiteral("no/such/folder/x.ini"));
        IniFile ini(path);
        try {
            ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
            QFAIL("no IoError");
        } catch (const IoError& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(path));
    }

    // A batch writes the file once at its commit: before, the file is as it was and reads
    // see the new values; a batch without commit writes nothing.
    void batchWritesOnceAtCommit() {
        writeBytes(QStringLiteral("batch.ini"), "[Keep]\r\nk=1\r\n");
        const QByteArray before = readBytes(QStringLiteral("batch.ini"));
        IniFile ini(file(QStringLiteral("batch.ini")));
        {
            IniFile::Batch batch(ini);
            ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
            ini.writeInteger(QStringLiteral("A"), QStringLiteral("y"), 2);
            QCOMPARE(ini.readInteger(QStringLiteral("A"), QStringLiteral("y"), 0), 2);
            QCOMPARE(readBytes(QStringLiteral("batch.ini")), before);
            batch.commit();
        }
        const IniFile again(file(QStringLiteral("batch.ini")));
        QCOMPARE(again.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(again.readString(QStringLiteral("Keep"), QStringLiteral("k")), QStringLiteral("1"));

        const QByteArray committed = readBytes(QStringLiteral("batch.ini"));
        {
            IniFile::Batch dropped(ini);
            ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("changed"));
        }
        QCOMPARE(readBytes(QStringLiteral("batch.ini")), committed);
        QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1"));
    }

    void eraseKeyAndSection() {
        IniFile ini(file(QStringLiteral("erase.ini")));
        ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));
        ini.eraseKey(QStringLiteral("a"), QStringLiteral("X"));
        QCOMPARE(ini.sectionKeys(QStringLiteral("A")), QStringList{QStringLiteral("y")});
        ini.eraseSection(QStringLiteral("b"));
        QVERIFY(!IniFile(file(QStringLiteral("erase.ini"))).sectionExists(QStringLiteral("B")));
    }
};

MVDJ_TEST_MAIN_NOGUI(TestIniFile)
#include "test_inifile.moc"
