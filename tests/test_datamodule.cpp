#include "AppTestMain.h"
#include "Seed.h"
#include "TestSupport.h"

#include "DataLink.h"
#include "IniFile.h"
#include "Password.h"
#include "Prompt.h"
#include "Sql.h"
#include "Updata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

namespace {

QStringList rows(const QString& sql, const QVariantList& params) {
    QStringList out;
    QSqlQuery q = Sql::run(TFdata::ado, sql, params);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QByteArray utf16udl(const QString& init) {
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + init +
        QStringLiteral("\r\n");
    QByteArray data("\xFF\xFE", 2);
    for (QChar c : text) {
        data.append(static_cast<char>(c.unicode() & 0xFF));
        data.append(static_cast<char>(c.unicode() >> 8));
    }
    return data;
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void init() { Prompt::clearAsked(); }

    void firstStartInAnEmptyFolder() {
        TestProgramFolder folder;
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("cntdj.ini"))));
        TFdata data(folder.path());
        QVERIFY(data.DataModuleCreate());
        QVERIFY2(Prompt::asked().isEmpty(), qPrintable(Prompt::askedTexts().join(QLatin1Char('\n'))));

        // cntdj.ini: exactly the four entries.
        IniFile cntdj(folder.file(QStringLiteral("cntdj.ini")));
        QCOMPARE(cntdj.sectionKeys(QStringLiteral("Setup")),
                 (QStringList{QStringLiteral("Language"), QStringLiteral("UDLDJ")}));
        QCOMPARE(cntdj.sectionKeys(QStringLiteral("Login")),
                 (QStringList{QStringLiteral("User"), QStringLiteral("Account")}));
        QCOMPARE(cntdj.readString(QStringLiteral("Setup"), QStringLiteral("Language")), QStringLiteral("gb"));
        QCOMPARE(cntdj.readString(QStringLiteral("Setup"), QStringLiteral("UDLDJ")),
                 QStringLiteral("mvdj.udl"));
        QCOMPARE(cntdj.readString(QStringLiteral("Login"), QStringLiteral("User")), QStringLiteral("ADMIN"));
        QCOMPARE(cntdj.readString(QStringLiteral("Login"), QStringLiteral("Account")), QStringLiteral("1"));
        QFile raw(folder.file(QStringLiteral("cntdj.ini")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        QCOMPARE(bytes.count('='), 4);
        QCOMPARE(bytes.count('['), 2);

        QCOMPARE(data.language, QStringLiteral("gb"));
        QCOMPARE(data.apppath, folder.path());
        QVERIFY(data.userno.isEmpty() && data.username.isEmpty() && data.itemfile.isEmpty());
        QVERIFY(!data.flagdj && !data.flagjk);

        // The database with the administrator, empty password.
        const QVariant pw =
            Sql::scalar(TFdata::ado, QStringLiteral("select ur_pw from sys_user where ur_no = 'ADMIN'"));
        QVERIFY(pw.isValid());
        QVERIFY(Password::matches(pw.toString(), QString()));
        QVERIFY(!Password::matches(pw.toString(), QStringLiteral("x")));
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from sys_user")).toInt(), 1);

        // The catalogue is loaded, the window-text file written with the data module's labels.
        QVERIFY(data.GetMsg(QStringLiteral("0001")) != QLatin1String("0001"));
        QVERIFY(data.inilang);
        QCOMPARE(data.inilang->path(), folder.file(QStringLiteral("djpk_gb.ini")));
        IniFile djpk(folder.file(QStringLiteral("djpk_gb.ini")));
        QCOMPARE(djpk.readString(QStringLiteral("Formname"), QStringLiteral("Fdata")),
                 QStringLiteral("Fdata"));
        QCOMPARE(djpk.readString(QStringLiteral("Caption"), QStringLiteral("Fdata")),
                 QStringLiteral("Fdata"));
        QCOMPARE(djpk.readString(QStringLiteral("Fdata"), QStringLiteral("qy_itemmanalt_file_field")),
                 QString::fromUtf8("項目文件"));
        // A field without a designed label is written with its column name.
        QCOMPARE(djpk.readString(QStringLiteral("Fdata"), QStringLiteral("qy_itemmanalt_mode_field")),
                 QStringLiteral("lt_mode"));
        QCOMPARE(djpk.readString(QStringLiteral("Fdata"), QStringLiteral("qy_statecountwin_field")),
                 QString::fromUtf8("中獎"));
        // Memo fields get no key.
        QVERIFY(!djpk.valueExists(QStringLiteral("Fdata"), QStringLiteral("qy_dj_itemlt_subtitle1_field")));
    }

    // The second start reads what the first wrote and writes nothing back.
    void secondStartKeepsTheSettings() {
        TestProgramFolder folder;
        {
            TFdata first(folder.path());
            QVERIFY(first.DataModuleCreate());
            Seed::row(QStringLiteral("sys_user"), {{"ur_no", "BOB"}, {"ur_name", "Bob"}});
        }
        folder.writeFile(QStringLiteral("cntdj.ini"), "[Login]\r\nUser=BOB\r\n");
        TFdata second(folder.path());
        QVERIFY(second.DataModuleCreate());
        QCOMPARE(second.language, QStringLiteral("gb"));
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from sys_user")).toInt(), 2);
        QFile raw(folder.file(QStringLiteral("cntdj.ini")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.readAll(), QByteArray("[Login]\r\nUser=BOB\r\n"));
    }

    void languageAndDataLinkNamesAreCut() {
        TestProgramFolder folder;
        const QString udl30 = QStringLiteral("abcdefghijklmnopqrstuvwxyz.udl"); // 30 characters
        QCOMPARE(udl30.size(), 30);
        QVERIFY(QFile::copy(folder.file(QStringLiteral("mvdj.udl")), folder.file(udl30)));
        QVERIFY(QFile::remove(folder.file(QStringLiteral("mvdj.udl"))));
        folder.writeFile(QStringLiteral("cntdj.ini"),
                         "[Setup]\r\nLanguage=traditional\r\nUDLDJ=" + udl30.toLatin1() + "EXTRA\r\n");
        TFdata data(folder.path());
        QVERIFY(data.DataModuleCreate());
        // A language that names no version of the program reads as gb: its texts are found.
        QCOMPARE(data.language, QStringLiteral("gb"));
        QVERIFY(data.GetMsg(QStringLiteral("0001")) != QStringLiteral("0001"));
        QVERIFY(QFile::exists(folder.file(QStringLiteral("djpk_gb.ini"))));
    }

    void dateFormat() {
        TestProgramFolder folder;
        TFdata started(folder.path());
        QVERIFY(started.DataModuleCreate());
        const QRegularExpression pattern(QStringLiteral("^YYYY([^A-Za-z0-9\\s])MM\\1DD$"));
        QVERIFY2(pattern.match(started.datefmt).hasMatch(), qPrintable(started.datefmt));
        QVERIFY(started.datefmt.size() <= 30);
    }

    void databaseCannotBeOpened_data() {
        QTest::addColumn<QString>("udlName");
        QTest::addColumn<QByteArray>("udl");
        QTest::addColumn<QByteArray>("database"); // written as mvdj.db when not empty
        const QByteArray good = utf16udl(QStringLiteral("Provider=SQLite;Data Source=mvdj.db"));
        QTest::newRow("missing data-link file") << QStringLiteral("none.udl") << QByteArray() << QByteArray();
        QTest::newRow("garbled data-link file")
            << QStringLiteral("bad.udl") << QByteArray("\x01\x02\xFF\x80garbage", 12) << QByteArray();
        QTest::newRow("no provider") << QStringLiteral("bad.udl")
                                     << utf16udl(QStringLiteral("Data Source=mvdj.db")) << QByteArray();
        QTest::newRow("Access provider")
            << QStringLiteral("bad.udl")
            << utf16udl(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=mvdj.mdb"))
            << QByteArray();
        QTest::newRow("no data source")
            << QStringLiteral("bad.udl") << utf16udl(QStringLiteral("Provider=SQLite")) << QByteArray();
        QTest::newRow("database is not SQLite")
            << QStringLiteral("mvdj.udl") << good
            << QByteArray("This is not a database file at all, just some text that is long enough. ")
                   .repeated(20);
        QTest::newRow("database is a folder")
            << QStringLiteral("dir.udl") << utf16udl(QStringLiteral("Provider=SQLite;Data Source=sub"))
            << QByteArray();
    }
    void databaseCannotBeOpened() {
        QFETCH(QString, udlName);
        QFETCH(QByteArray, udl);
        QFETCH(QByteArray, database);
        TestProgramFolder folder;
        folder.writeFile(QStringLiteral("cntdj.ini"), "[Setup]\r\nUDLDJ=" + udlName.toLatin1() + "\r\n");
        if (!udl.isEmpty())
            folder.writeFile(udlName, udl);
        if (!database.isEmpty())
            folder.writeFile(QStringLiteral("mvdj.db"), database);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        TFdata data(folder.path());
        QVERIFY(!data.DataModuleCreate());
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text, QStringLiteral("Open the basic database failure!"));
        QCOMPARE(Prompt::asked().at(0).caption, QStringLiteral("System tip"));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
        QVERIFY(!QSqlDatabase::database(TFdata::ado, false).isOpen());
        if (!database.isEmpty()) {
            // The details name the file besides the reason.
            QVERIFY2(Prompt::asked().at(0).detail.contains(folder.file(QStringLiteral("mvdj.db"))),
                     qPrintable(Prompt::asked().at(0).detail));
            // The file that is not ours is left as it was.
            QFile f(folder.file(QStringLiteral("mvdj.db")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), database);
        }
    }

    // The reason of a failure that is not about the file is in the details too.
    void missingDataLinkNamedInTheDetails() {
        TestProgramFolder folder;
        QVERIFY(QFile::remove(folder.file(QStringLiteral("mvdj.udl"))));
        TFdata data(folder.path());
        QVERIFY(!data.DataModuleCreate());
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).text, QStringLiteral("Open the basic database failure!"));
        QVERIFY(Prompt::asked().at(0).detail.contains(folder.file(QStringLiteral("mvdj.udl"))));
    }

    // An empty database file (made by hand, or left by a failed copy) is set up like a new one.
    void emptyDatabaseFileGetsTheAdministrator() {
        TestProgramFolder folder;
        folder.writeFile(QStringLiteral("mvdj.db"), QByteArray());
        TFdata data(folder.path());
        QVERIFY(data.DataModuleCreate());
        QCOMPARE(
            Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from sys_user where ur_no = 'ADMIN'"))
                .toInt(),
            1);
    }

    void unwritableProgramFolder_data() {
        QTest::addColumn<bool>("readOnlyFolder"); // else the folder's path names a file
        QTest::newRow("read-only folder") << true;
        QTest::newRow("path through a file") << false;
    }
    void unwritableProgramFolder() {
        QFETCH(bool, readOnlyFolder);
        TestProgramFolder folder;
        QString appPath = folder.path();
        const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (readOnlyFolder) {
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            QFile probe(folder.file(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.close();
                probe.remove();
                QFile::setPermissions(folder.path(), writable);
                QSKIP("running with rights that write into a read-only folder");
            }
        } else {
            folder.writeFile(QStringLiteral("plain"), "not a folder");
            appPath = folder.file(QStringLiteral("plain/app/"));
        }
        TFdata data(appPath);
        const bool ok = data.DataModuleCreate();
        QFile::setPermissions(folder.path(), writable);
        QVERIFY(!ok);
        QCOMPARE(Prompt::asked().size(), 1);
        const QString text = Prompt::asked().at(0).text;
        QVERIFY2(text.contains(QStringLiteral("cannot be written")) && text.contains(appPath.chopped(1)),
                 qPrintable(text));
        QCOMPARE(Prompt::asked().at(0).caption, QStringLiteral("System tip"));
    }

    // The five views, each filtered on one project, over a fixture of two projects that
    // share numbers and level keys.
    void views() {
        TestProgramFolder folder;
        folder.start();
        const QString p1 = QStringLiteral("P1"), p2 = QStringLiteral("P2");
        Seed::team(p1, QStringLiteral("01"), {{"ct_sort", "2"}, {"ct_team", "Team A"}});
        Seed::team(p1, QStringLiteral("02"), {{"ct_sort", "1"}, {"ct_team", "Team B"}});
        Seed::team(p2, QStringLiteral("01"), {{"ct_sort", "1"}, {"ct_team", "Other"}});
        Seed::name(p1, QStringLiteral("001"),
                   {{"pn_verify", "v1"},
                    {"pn_team", "01"},
                    {"pn_photoname", "1.jpg"},
                    {"pn_photopath", "\\number\\"}});
        Seed::name(p1, QStringLiteral("002"), {{"pn_verify", "v2"}, {"pn_team", "02"}});
        Seed::name(p1, QStringLiteral("003"), {{"pn_verify", "v3"}, {"pn_team", "01"}});
        Seed::name(p2, QStringLiteral("001"),
                   {{"pn_verify", "other"},
                    {"pn_team", "01"},
                    {"pn_photoname", "x.jpg"},
                    {"pn_photopath", "\\x\\"}});
        Seed::prize(p1, QStringLiteral("A01"),
                    {{"jx_level", "First"}, {"jx_caption", "Car"}, {"jx_qty", 1}, {"jx_remark", "r1"}});
        Seed::prize(p1, QStringLiteral("A02"),
                    {{"jx_level", "Second"}, {"jx_caption", "Bike"}, {"jx_qty", 5}, {"jx_remark", "r2"}});
        Seed::prize(p2, QStringLiteral("A01"),
                    {{"jx_level", "Other first"}, {"jx_caption", "Boat"}, {"jx_qty", 9}, {"jx_remark", ""}});
        auto winner = [](const QString& item, const char* num, const char* lvidx, const char* level,
                         int batch, int sort, const char* invalid) {
            Seed::winner(item, QLatin1String(num),
                         {{"jw_lvidx", lvidx},
                          {"jw_level", level},
                          {"jw_idxtime", batch},
                          {"jw_idxsort", sort},
                          {"jw_createname", "ADMIN"},
                          {"jw_remark", ""},
                          {"jw_invalid", invalid}});
        };
        winner(p1, "001", "A01", "First", 1, 1, "");
        winner(p1, "002", "A02", "Second", 2, 1, "");
        winner(p1, "009", "A02", "Second", 2, 2, "Y");
        winner(p2, "001", "A01", "Other first", 1, 1, "");
        Seed::record(p1, 1, {{"dr_num", "001"}, {"dr_level", "First"}});
        Seed::record(p2, 1, {{"dr_num", "001"}, {"dr_level", "Other first"}});

        QCOMPARE(
            rows(QStringLiteral("select jw_num, jw_level, pn_verify, jw_idxtime, jw_idxsort, jw_invalid, "
                                "jw_lvidx, pn_photoname, pn_photopath from win_qry where jw_file = ? "
                                "order by jw_idxsort, jw_num"),
                 {p1}),
            (QStringList{QStringLiteral("001|First|v1|1|1||A01|1.jpg|\\number\\"),
                         QStringLiteral("002|Second|v2|2|1||A02|NULL|NULL"),
                         QStringLiteral("009|Second|NULL|2|2|Y|A02|NULL|NULL")}));
        // win_qry also serves the batch and level filters.
        QCOMPARE(
            rows(QStringLiteral("select jw_num from win_qry where jw_file = ? and jw_idxtime = 2 order by "
                                "jw_idxsort"),
                 {p1}),
            (QStringList{QStringLiteral("002"), QStringLiteral("009")}));

        QCOMPARE(rows(QStringLiteral(
                          "select jw_num, jw_level, jw_invalid, jx_caption, jx_qty, jx_remark from win_jn "
                          "where jw_file = ? and jw_num = ? and jw_invalid <> 'Y'"),
                      {p1, QStringLiteral("001")}),
                 QStringList{QStringLiteral("001|First||Car|1|r1")});
        QVERIFY(rows(QStringLiteral(
                         "select * from win_jn where jw_file = ? and jw_num = ? and jw_invalid <> 'Y'"),
                     {p1, QStringLiteral("009")})
                    .isEmpty());

        QCOMPARE(rows(QStringLiteral(
                          "select jx_level, jx_index, jx_qty, cntwin, cntdj from state_jx where jx_file = ? "
                          "order by jx_index"),
                      {p1}),
                 (QStringList{QStringLiteral("First|A01|1|1|1"), QStringLiteral("Second|A02|5|1|0")}));

        QCOMPARE(rows(QStringLiteral(
                          "select jw_num, jw_level, jx_level, jw_invalid, state from state_dj where jw_file "
                          "= ? order by jw_idxtime, jw_idxsort, jw_num"),
                      {p1}),
                 (QStringList{QStringLiteral("001|First|First||Y"), QStringLiteral("002|Second|Second||NULL"),
                              QStringLiteral("009|Second|Second|Y|NULL")}));
        QCOMPARE(rows(QStringLiteral("select jw_num from state_dj where jw_file = ? and state = 'Y'"), {p1}),
                 QStringList{QStringLiteral("001")});

        QCOMPARE(rows(QStringLiteral(
                          "select ct_team, pn_num, pn_verify, state, ct_sort from state_zj where pn_file = ? "
                          "order by ct_sort, pn_num"),
                      {p1}),
                 (QStringList{QStringLiteral("Team B|002|v2|Y|1"), QStringLiteral("Team A|001|v1|Y|2"),
                              QStringLiteral("Team A|003|v3|NULL|2")}));

        // The shared count query reads state_jx through the project opening.
        folder.login(QStringLiteral("ADMIN"), p1);
        Fdata->OpenProjectQueries();
        QCOMPARE(Fdata->qy_state->recordCount(), 2);
        QCOMPARE(Fdata->qy_state->field(QStringLiteral("cntwin"))->objectName(),
                 QStringLiteral("qy_statecountwin"));
        QCOMPARE(Fdata->qy_dj_item->recordCount(), 0);
    }
};

MVDJ_TEST_MAIN_NOGUI(TestDataModule)
#include "test_datamodule.moc"
