#include "ProgramFolder.h"
#include "RulesTestMain.h"

#include "Catalogue.h"
#include "Database.h"
#include "Errors.h"
#include "IniFile.h"
#include "MsgCipher.h"
#include "Sql.h"
#include "TextCodec.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTest>

namespace {

QString enc(const QByteArray& bytes, int start = 77) {
    return MsgCipher::encrypt(bytes, QByteArray(MsgCipher::DefaultKey), static_cast<unsigned char>(start));
}

QString enc(const char* utf8) {
    return enc(QByteArray(utf8));
}

// The codes the program shows, with the number of values each message is formatted with.
struct Code {
    const char* code;
    int args;
};
const Code programCodes[] = {
    {"010", 0},  {"011", 0},  {"013", 0},  {"0001", 0}, {"0002", 0}, {"0003", 0}, {"0004", 0}, {"0005", 0},
    {"0006", 0}, {"0007", 0}, {"0008", 0}, {"0010", 0}, {"0011", 0}, {"0012", 0}, {"0013", 0}, {"0014", 0},
    {"0015", 0}, {"0016", 1}, {"0017", 0}, {"0018", 0}, {"0019", 0}, {"0020", 0}, {"0021", 0}, {"0022", 0},
    {"0023", 0}, {"0024", 0}, {"0025", 0}, {"0026", 0}, {"0027", 4}, {"0028", 0}, {"0029", 1}, {"0030", 1},
    {"0031", 1}, {"0032", 0}, {"0033", 0}, {"0034", 0}, {"0035", 0}, {"0036", 0}, {"0037", 0}, {"0038", 1},
    {"0042", 0}, {"0043", 0}, {"0044", 0}, {"0045", 1}, {"0046", 0}, {"0047", 0}, {"0048", 0}, {"0049", 1},
    {"0050", 0}, {"0052", 0}, {"0053", 0}, {"0054", 0}, {"0055", 0}, {"0056", 0}, {"0057", 0}, {"0058", 0},
    {"0059", 0}, {"0060", 0}, {"0061", 0}, {"0062", 0}, {"0063", 0}, {"0064", 1}, {"0065", 1}, {"0066", 0},
    {"0068", 1}, {"0069", 1}, {"0070", 1}, {"0071", 1}, {"0072", 1}, {"0073", 0}, {"0074", 1}, {"0075", 0},
    {"0076", 2}, {"0077", 0}, {"0078", 0}, {"0079", 0}, {"0080", 0}, {"0081", 0}, {"0082", 0}, {"0083", 0},
    {"0084", 4}, {"0085", 0}, {"0086", 0}, {"0087", 0}, {"0092", 2}, {"0093", 0}, {"0094", 2}, {"0095", 1},
    {"0096", 1}, {"0100", 1}, {"0101", 1}, {"0102", 1}, {"0103", 2}, {"0104", 1}, {"0105", 0}, {"0106", 2},
    {"0107", 2}, {"0108", 0}, {"0109", 1}, {"0110", 2}, {"0111", 1}, {"0112", 1}, {"0113", 0}, {"0180", 4},
    {"0181", 0}, {"0182", 1}, {"0183", 2}, {"0184", 1}, {"0185", 2}, {"0186", 1}, {"0187", 1}, {"0188", 2},
    {"0189", 1}, {"0190", 2}, {"0191", 2}, {"0195", 0}, {"0196", 0}, {"0197", 0}, {"0198", 0}, {"0199", 0},
    {"0200", 1}, {"0201", 0}, {"0202", 0}, {"0203", 2}, {"0204", 1}, {"0205", 1}, {"0206", 2}, {"0207", 1},
    {"0208", 2}, {"0209", 0}, {"0210", 1}, {"0211", 0}, {"0212", 2}, {"0213", 0}, {"0214", 0}, {"0215", 0},
    {"0216", 0}, {"0217", 0}, {"0218", 0}, {"0220", 0}, {"0221", 0}, {"0222", 0}, {"0223", 0}, {"0224", 1},
    {"0225", 2}, {"0226", 1}, {"0227", 2}, {"0228", 2}, {"0229", 1}, {"0230", 2}, {"0231", 1}, {"0232", 2},
    {"0233", 1}, {"0234", 1}, {"0320", 1}, {"0321", 1}, {"0340", 0}, {"0341", 0}, {"0342", 0}, {"0343", 0},
    {"0344", 0}, {"0345", 0}, {"0346", 0}, {"0290", 0}, {"0291", 1}, {"0292", 2}, {"0293", 1}, {"0294", 0},
    {"0295", 1}, {"0296", 0}, {"0297", 0}, {"0298", 3}, {"0299", 3}, {"0300", 3}, {"0301", 2}, {"0302", 2},
    {"0303", 1}, {"0304", 2}, {"0305", 0}, {"0311", 2}, {"0312", 0}, {"0260", 0}, {"0261", 0}, {"0262", 0},
    {"0263", 0}, {"0264", 1}, {"0265", 0}, {"0266", 0}, {"0267", 1}, {"0268", 0}, {"0269", 1}, {"0410", 5},
    {"0411", 3}, {"0412", 2}, {"0413", 2}, {"0414", 1}, {"0415", 3}, {"0400", 3}, {"0401", 1}, {"0402", 0},
    {"0403", 0}, {"0404", 0}, {"0405", 0}, {"0406", 0}, {"0390", 0}, {"0391", 0}, {"0392", 3}, {"0393", 2},
    {"0394", 1}, {"0395", 2}, {"0396", 0}, {"0397", 2}, {"0350", 2}, {"0351", 1}, {"0352", 0}, {"0353", 1},
    {"0420", 1}, {"0421", 3}, {"0422", 1}, {"0423", 2}, {"0424", 1}, {"0425", 2}, {"0370", 2}, {"0371", 2},
    {"0372", 1}, {"0373", 1}, {"0374", 1}, {"0380", 1}, {"0381", 3}, {"0382", 2}, {"0383", 3}};

// The text of the source files of the program's windows and services.
QStringList programSources() {
    QStringList out;
    for (const char* folder : {"core", "basedata", "redemption", "platform", "report"}) {
        QDirIterator it(QStringLiteral(MVDJ_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                out << QLatin1String(folder) + QLatin1Char('/') +
                           file.fileName().section(QLatin1Char('/'), -1) + QLatin1Char('\n') +
                           QString::fromUtf8(file.readAll());
        }
    }
    return out;
}

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
    ProgramFolder folder_;
    Catalogue* catalogue_ = nullptr;
    QString language_;

    // Loads the catalogue of the current language with the built-in key.
    void reload(const QByteArray& key = QByteArray(MsgCipher::DefaultKey)) {
        catalogue_->LoadMessages(folder_.path(), language_, key);
    }
    // Writes the catalogue file of the current language and loads it.
    void load(const QByteArray& ini) {
        folder_.writeFile(QStringLiteral("djmsg_") + language_ + QStringLiteral(".ini"), ini);
        reload();
    }
    int entries() const { return catalogue_->size(); }

private slots:
    void initTestCase() {
        folder_.open();
        catalogue_ = &folder_.catalogue();
    }
    void init() { language_ = QStringLiteral("gb"); }

    void missingFile() {
        QVERIFY(QFile::remove(folder_.file(QStringLiteral("djmsg_gb.ini"))));
        reload();
        QCOMPARE(entries(), 0);
        QCOMPARE(catalogue_->GetMsg(QStringLiteral("0064")), QStringLiteral("0064"));
        QCOMPARE(catalogue_->GetMsg(QStringLiteral("010")), QStringLiteral("010"));
        // A missing pattern shows the bare code, the values dropped.
        QCOMPARE(catalogue_->FormatMsg(QStringLiteral("0027"), {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("0027"));
    }

    // A catalogue file far larger than any the build makes is not read (the start would read
    // it for minutes); the reason is kept for the start to show, and a good file loads again.
    void oversizedFileRefused() {
        const QString name = QStringLiteral("djmsg_gb.ini");
        QFile::remove(folder_.file(name));
        QVERIFY(QFile::copy(builtAppDir() + name, folder_.file(name)));
        reload();
        QVERIFY(entries() > 0);
        QVERIFY(catalogue_->loadError().isEmpty());
        {
            QFile f(folder_.file(name));
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(IniFile::maxBytes, ';'));
        }
        reload();
        QCOMPARE(entries(), 0);
        QVERIFY(!catalogue_->loadError().isEmpty());
        QFile::remove(folder_.file(name));
        QVERIFY(QFile::copy(builtAppDir() + name, folder_.file(name)));
        reload();
        QVERIFY(entries() > 0 && catalogue_->loadError().isEmpty());
    }

    void lookups_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("codes");    // looked up ...
        QTest::addColumn<QStringList>("expected"); // ... and what they give

        QTest::newRow("only the last key") << QByteArray("[msg]\r\n0300=" + enc("last").toLatin1() + "\r\n")
                                           << 1 << QStringList{QStringLiteral("0300"), QStringLiteral("300")}
                                           << QStringList{QStringLiteral("last"), QStringLiteral("300")};
        QTest::newRow("codes match exactly")
            << QByteArray("[msg]\n0064=" + enc("required %s").toLatin1() + "\n") << 1
            << QStringList{QStringLiteral("64"), QStringLiteral("0064"), QStringLiteral(" 0064")}
            << QStringList{QStringLiteral("64"), QStringLiteral("required %s"), QStringLiteral(" 0064")};
        QTest::newRow("captions apart from texts")
            << QByteArray("[dialogue]\n010=" + enc("caption").toLatin1() +
                          "\n[msg]\n0010=" + enc("text").toLatin1() + "\n")
            << 2 << QStringList{QStringLiteral("010"), QStringLiteral("0010"), QStringLiteral("10")}
            << QStringList{QStringLiteral("caption"), QStringLiteral("text"), QStringLiteral("10")};
        QTest::newRow("keys outside the ranges, unpadded keys")
            << QByteArray("[dialogue]\n021=" + enc("x").toLatin1() + "\n10=" + enc("x").toLatin1() +
                          "\n[msg]\n1000=" + enc("x").toLatin1() + "\n1=" + enc("x").toLatin1() +
                          "\n[other]\n0001=" + enc("x").toLatin1() + "\n")
            << 0 << QStringList{QStringLiteral("021"), QStringLiteral("1000"), QStringLiteral("0001")}
            << QStringList{QStringLiteral("021"), QStringLiteral("1000"), QStringLiteral("0001")};
        QTest::newRow("the program's own texts after the given ones")
            << QByteArray("[msg]\n0340=" + enc("own").toLatin1() + "\n0999=" + enc("last").toLatin1() + "\n")
            << 2 << QStringList{QStringLiteral("0340"), QStringLiteral("0999")}
            << QStringList{QStringLiteral("own"), QStringLiteral("last")};
        QTest::newRow("malformed values are skipped")
            << QByteArray("[msg]\n0001=4G41\n0002=41\n0003=" + enc("odd").toLatin1() +
                          "7\n0004=" + enc("good").toLatin1() +
                          "\n0005=\n0006=" + enc("also good").toLatin1().toLower() + "\n0007= \n")
            << 2 << QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                                QStringLiteral("0004"), QStringLiteral("0005"), QStringLiteral("0006")}
            << QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003"),
                           QStringLiteral("good"), QStringLiteral("0005"), QStringLiteral("also good")};
        QTest::newRow("sections and keys ignore case, comments")
            << QByteArray("; a comment\r\n[MSG]\r\n0002=" + enc("two").toLatin1() +
                          "\r\n[Dialogue]\r\n011=" + enc("eleven").toLatin1() + "\r\n")
            << 2 << QStringList{QStringLiteral("0002"), QStringLiteral("011")}
            << QStringList{QStringLiteral("two"), QStringLiteral("eleven")};
        QTest::newRow("UTF-8 text") << QByteArray("[msg]\n0001=" + enc("電腦兌獎").toLatin1() + "\n") << 1
                                    << QStringList{QStringLiteral("0001")}
                                    << QStringList{QString::fromUtf8("電腦兌獎")};
    }
    void lookups() {
        QFETCH(QByteArray, ini);
        QFETCH(int, count);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        load(ini);
        QCOMPARE(entries(), count);
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(catalogue_->GetMsg(codes.at(i)), expected.at(i));
    }

    void reloadKeepsOneEntryPerCode() {
        load("[dialogue]\n010=" + enc("a").toLatin1() + "\n[msg]\n0001=" + enc("b").toLatin1() + "\n");
        reload();
        reload();
        QCOMPARE(entries(), 2);
        // The catalogue lives in memory only.
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select count(*) from sys_msg")).toInt(), 0);
    }

    // The catalogue key is a setting whose default is the built-in key.
    void keySetting() {
        IniFile cntdj(folder_.file(QStringLiteral("cntdj.ini")));
        cntdj.writeString(QStringLiteral("Setup"), QStringLiteral("CatalogueKey"), QStringLiteral("other"));
        folder_.writeFile(QStringLiteral("djmsg_gb.ini"),
                          "[msg]\n0001=" + MsgCipher::encrypt("keyed", "other", 9).toLatin1() +
                              "\n0002=" + enc("default").toLatin1() + "\n");
        reload(Catalogue::keyOf(cntdj));
        QCOMPARE(catalogue_->GetMsg(QStringLiteral("0001")), QStringLiteral("keyed"));
        QVERIFY(catalogue_->GetMsg(QStringLiteral("0002")) != QLatin1String("default"));
        cntdj.eraseKey(QStringLiteral("Setup"), QStringLiteral("CatalogueKey"));
        reload(Catalogue::keyOf(cntdj));
        QVERIFY(catalogue_->GetMsg(QStringLiteral("0001")) != QLatin1String("keyed"));
        QCOMPARE(catalogue_->GetMsg(QStringLiteral("0002")), QStringLiteral("default"));
    }

    // Deciphered bytes that are not UTF-8 are text of the language's code page.
    void legacyCodePages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("text");
        QTest::newRow("gb") << QStringLiteral("gb") << QStringLiteral("GB18030")
                            << QString::fromUtf8("电脑兑奖管理系统，请确认");
        QTest::newRow("big5") << QStringLiteral("big5") << QStringLiteral("Big5")
                              << QString::fromUtf8("電腦兌獎管理系統，請確認");
    }
    void legacyCodePages() {
        QFETCH(QString, language);
        QFETCH(QString, codec);
        QFETCH(QString, text);
        QStringEncoder encoder(codec.toLatin1().constData());
        const QByteArray bytes = encoder.encode(text);
        QVERIFY(!TextCodec::isValidUtf8(bytes));
        language_ = language;
        load("[msg]\n0001=" + enc(bytes, 3).toLatin1() + "\n");
        QCOMPARE(catalogue_->GetMsg(QStringLiteral("0001")), text);
    }

    // The catalogues built with the program hold every text the program shows, each
    // pattern asking for exactly the values it is given.
    void builtCatalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("gb") << QStringLiteral("gb");
        QTest::newRow("big5") << QStringLiteral("big5");
    }
    void builtCatalogues() {
        QFETCH(QString, language);
        const QString name = QStringLiteral("djmsg_") + language + QStringLiteral(".ini");
        QFile::remove(folder_.file(name));
        QVERIFY(QFile::copy(builtAppDir() + name, folder_.file(name)));
        language_ = language;
        reload();
        for (const Code& c : programCodes) {
            const QString code = QString::fromLatin1(c.code);
            const QString text = catalogue_->GetMsg(code);
            QVERIFY2(text != code && !text.trimmed().isEmpty(), qPrintable(code));
            QStringList args;
            for (int i = 0; i < c.args; ++i)
                args << QStringLiteral("<%1>").arg(i);
            if (c.args == 0) {
                QVERIFY2(!text.contains(QLatin1String("%s")) && !text.contains(QLatin1String("%d")),
                         qPrintable(code));
                continue;
            }
            QString out;
            try {
                out = catalogue_->FormatMsg(code, args);
            } catch (const FormatError& e) {
                QFAIL(qPrintable(code + QStringLiteral(": ") + e.message()));
            }
            for (const QString& a : args)
                QVERIFY2(out.contains(a), qPrintable(code + QStringLiteral(" drops a value: ") + out));
        }
    }

    // What a user reads in a box comes from the catalogue: every code the code asks for is in
    // both built catalogues, and no box or refusal of a window is given an English text (the
    // two fixed texts of the start and the login apart).
    void sourcesUseTheCatalogue() {
        const QStringList sources = programSources();
        QVERIFY(sources.size() > 20);
        const QRegularExpression asked(QStringLiteral(
            R"re((?:GetMsg|FormatMsg|MsgBox|MsgBoxList|CatalogueText)\(\s*QStringLiteral\("(\d{3,4})"\))re"));
        const QRegularExpression literalText(QStringLiteral(
            R"re((?:throw (?:AppError|IoError)|showError|errorBox|messageBox)\(\s*QStringLiteral\("([^"]*[A-Za-z][^"]*)"\))re"));
        const QStringList fixed{QStringLiteral("Open the basic database failure!"),
                                QStringLiteral("Different language versions, whether to login again?"),
                                QStringLiteral("The program folder %1 cannot be written:\\n%2"),
                                // failures of the machine, not of anything a user does
                                QStringLiteral("The password library cannot be initialised."),
                                QStringLiteral("Out of memory while hashing a password.")};
        QSet<QString> codes;
        QStringList english;
        for (const QString& source : sources) {
            const QString file = source.section(QLatin1Char('\n'), 0, 0);
            for (auto m = asked.globalMatch(source); m.hasNext();)
                codes.insert(m.next().captured(1));
            // Platform errors report failures of the machine (SQL, files), not refusals of a window.
            if (file.startsWith(QLatin1String("platform/")))
                continue;
            for (auto m = literalText.globalMatch(source); m.hasNext();) {
                const QString text = m.next().captured(1);
                if (!fixed.contains(text))
                    english << file + QStringLiteral(": ") + text;
            }
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
        QVERIFY(codes.contains(QStringLiteral("0112")));
        for (const QString& language : {QStringLiteral("gb"), QStringLiteral("big5")}) {
            const QString name = QStringLiteral("djmsg_") + language + QStringLiteral(".ini");
            QFile::remove(folder_.file(name));
            QVERIFY(QFile::copy(builtAppDir() + name, folder_.file(name)));
            language_ = language;
            reload();
            for (const QString& code : codes)
                QVERIFY2(catalogue_->GetMsg(code) != code,
                         qPrintable(language + QStringLiteral(": ") + code));
        }
    }

    // A copy of one catalogue for the other would pass the checks above.
    void languagesDiffer() {
        QStringList first;
        for (const QString& language : {QStringLiteral("gb"), QStringLiteral("big5")}) {
            const QString name = QStringLiteral("djmsg_") + language + QStringLiteral(".ini");
            QFile::remove(folder_.file(name));
            QVERIFY(QFile::copy(builtAppDir() + name, folder_.file(name)));
            language_ = language;
            reload();
            first << catalogue_->GetMsg(QStringLiteral("0001"));
        }
        QVERIFY(first.at(0) != first.at(1));
    }
};

MVDJ_TEST_MAIN_NOGUI(TestCatalogue)
#include "test_catalogue.moc"
