#include "DataLink.h"
#include "Database.h"
#include "ProgramFolder.h"
#include "RulesTestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray utf16le(const QString& text) {
    QByteArray data("\xFF\xFE", 2);
    for (QChar c : text) {
        data.append(static_cast<char>(c.unicode() & 0xFF));
        data.append(static_cast<char>(c.unicode() >> 8));
    }
    return data;
}

const QString header = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n");

} // namespace

class TestDataLink : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString write(const QByteArray& bytes) const {
        const QString path = dir_.filePath(QStringLiteral("link.udl"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("jet");

        QTest::newRow("UTF-16 LE with BOM")
            << utf16le(header + QStringLiteral("Provider=SQLite;Data Source=mvdj.db\r\n"))
            << QStringLiteral("SQLite") << QStringLiteral("mvdj.db") << QString() << false;
        QTest::newRow("UTF-8, Chinese path")
            << QString(header + QStringLiteral("Provider=SQLite;Data Source=") +
                       QString::fromUtf8("數據\\兌獎.db") + QStringLiteral("\r\n"))
                   .toUtf8()
            << QStringLiteral("SQLite") << QString::fromUtf8("數據\\兌獎.db") << QString() << false;
        QTest::newRow("UTF-8 with BOM, LF only")
            << QByteArray("\xEF\xBB\xBF[oledb]\n; comment\nProvider=SQLite;Data Source=a.db\n")
            << QStringLiteral("SQLite") << QStringLiteral("a.db") << QString() << false;
        QTest::newRow("quoted values with ;")
            << utf16le(header +
                       QStringLiteral("Provider=SQLite;Data Source=\"a;b.db\";Password='x;y''z'\r\n"))
            << QStringLiteral("SQLite") << QStringLiteral("a;b.db") << QStringLiteral("x;y'z") << false;
        QTest::newRow("Jet with database password")
            << utf16le(header + QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data "
                                               "Source=C:\\draw\\cj.mdb;Persist Security Info=True;Jet "
                                               "OLEDB:Database Password=tulip5063\r\n"))
            << QStringLiteral("Microsoft.Jet.OLEDB.4.0") << QStringLiteral("C:\\draw\\cj.mdb")
            << QStringLiteral("tulip5063") << true;
        QTest::newRow("keys ignore case, blanks around")
            << QByteArray("[oledb]\r\nPROVIDER = SQLite ; data source = x.db ;\r\n")
            << QStringLiteral("SQLite") << QStringLiteral("x.db") << QString() << false;
    }
    void reads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, provider);
        QFETCH(QString, source);
        QFETCH(QString, password);
        QFETCH(bool, jet);
        DataLink link;
        QString error;
        QVERIFY2(DataLink::read(write(bytes), &link, &error), qPrintable(error));
        QCOMPARE(link.provider, provider);
        QCOMPARE(link.dataSource, source);
        QCOMPARE(link.password, password);
        QCOMPARE(link.isJet(), jet);
        QCOMPARE(link.isSqlite(), !jet);
    }

    void garbled_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise;
        quint32 x = 12345;
        for (int i = 0; i < 300; ++i) {
            x = x * 1103515245u + 12345u;
            noise.append(static_cast<char>(x >> 24));
        }
        QTest::newRow("binary noise") << noise;
        QTest::newRow("UTF-16 noise") << QByteArray("\xFF\xFE", 2) + noise;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << utf16le(header);
        QTest::newRow("no Provider") << utf16le(header + QStringLiteral("Data Source=mvdj.db\r\n"));
        QTest::newRow("no =") << QByteArray("[oledb]\r\nthis is not an init string\r\n");
    }
    void garbled() {
        QFETCH(QByteArray, bytes);
        DataLink link;
        QString error;
        QVERIFY(!DataLink::read(write(bytes), &link, &error));
        QVERIFY(!error.isEmpty());
    }

    void missingFile() {
        DataLink link;
        QString error;
        QVERIFY(!DataLink::read(dir_.filePath(QStringLiteral("none.udl")), &link, &error));
        QVERIFY(error.contains(QStringLiteral("none.udl")));
    }

    // A data link that is a pipe, a device or far too large is refused at once, and the start
    // gets its usual failure with the reason (reading it would wait for a writer for ever, or
    // read without end).
    void onlySmallRegularFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("1 MB") << QStringLiteral("large");
    }
    void onlySmallRegularFiles() {
        QFETCH(QString, kind);
        ProgramFolder folder;
        const QString udl = folder.file(QStringLiteral("mvdj.udl"));
        QVERIFY(QFile::remove(udl));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(udl).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), udl));
        else
            folder.writeFile(QStringLiteral("mvdj.udl"),
                             utf16le(header + QStringLiteral("Provider=SQLite;Data Source=mvdj.db;x=") +
                                     QString(512 * 1024, QLatin1Char('y'))));
        DataLink link;
        QString error;
        QVERIFY(!DataLink::read(udl, &link, &error));
        QVERIFY2(error.contains(udl), qPrintable(error));
        Database database(folder.path());
        const Database::Result opened = database.open(QStringLiteral("mvdj.udl"));
        QVERIFY(!opened.ok);
        QVERIFY2(opened.reason.contains(udl), qPrintable(opened.reason));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("mvdj.db"))));
    }

    void writeReadRoundTrip_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("password");
        QTest::newRow("sqlite") << QStringLiteral("SQLite") << QStringLiteral("mvdj.db") << QString();
        QTest::newRow("jet, awkward values")
            << QStringLiteral("Microsoft.Jet.OLEDB.4.0") << QString::fromUtf8("D:\\抽獎\\a;b \"c\".mdb")
            << QStringLiteral(" p;w\"d ");
    }
    void writeReadRoundTrip() {
        QFETCH(QString, provider);
        QFETCH(QString, source);
        QFETCH(QString, password);
        DataLink link;
        link.provider = provider;
        link.dataSource = source;
        link.password = password;
        const QString path = dir_.filePath(QStringLiteral("round.udl"));
        DataLink::write(path, link);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith(utf16le(QStringLiteral("[oledb]\r\n"))));
        DataLink back;
        QString error;
        QVERIFY2(DataLink::read(path, &back, &error), qPrintable(error));
        QCOMPARE(back.provider, provider);
        QCOMPARE(back.dataSource, source);
        QCOMPARE(back.password, password);
    }

    // Random names and values built from the characters that matter to the format (quotes,
    // ";", "=", blanks) and a few others: whatever is written reads back the same.
    void randomRoundTrips() {
        QRandomGenerator random(20261213);
        const QString alphabet = QString::fromUtf8("\"';= ab.\\:抽😀");
        auto text = [&](int maxLength) {
            QString out;
            const int length = random.bounded(maxLength + 1);
            for (int i = 0; i < length; ++i) {
                const int pick = random.bounded(static_cast<int>(alphabet.size()));
                out += alphabet.at(pick);
                if (alphabet.at(pick).isHighSurrogate())
                    out += alphabet.at(pick + 1);
                else if (alphabet.at(pick).isLowSurrogate())
                    out.chop(1);
            }
            return out;
        };
        const QString path = dir_.filePath(QStringLiteral("random.udl"));
        for (int round = 0; round < 400; ++round) {
            DataLink link;
            link.provider = QStringLiteral("P") + text(6);
            link.dataSource = text(10);
            link.password = text(10);
            for (int i = random.bounded(3); i > 0; --i) {
                // Names are kept trimmed and in lower case, and cannot begin with ";".
                QString name = text(6).trimmed().toLower();
                while (name.startsWith(QLatin1Char(';')))
                    name.remove(0, 1);
                name = name.trimmed();
                if (!name.isEmpty())
                    link.properties.insert(QStringLiteral("x") + name, text(8));
            }
            DataLink::write(path, link);
            DataLink back;
            QString error;
            const QString written = link.initString();
            QVERIFY2(DataLink::read(path, &back, &error), qPrintable(written + QLatin1Char('\n') + error));
            QCOMPARE(back.provider, link.provider);
            QCOMPARE(back.dataSource, link.dataSource);
            QCOMPARE(back.password, link.password);
            for (auto it = link.properties.begin(); it != link.properties.end(); ++it)
                QVERIFY2(back.properties.value(it.key()) == it.value(), qPrintable(written));
        }
    }
};

MVDJ_TEST_MAIN_NOGUI(TestDataLink)
#include "test_datalink.moc"
