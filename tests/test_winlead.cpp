#include "AppTestMain.h"
#include "Errors.h"
#include "JetWriter.h"
#include "LuckyDrawFixture.h"
#include "LuckyDrawSource.h"
#include "Prompt.h"
#include "Seed.h"
#include "ShownText.h"
#include "Sql.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Updata.h"
#include "Uwinlead.h"

#include "Basedata.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using JetWriter::Table;

const QString Project = QStringLiteral("2026001");
const QString Other = QStringLiteral("2026002");
const QString User = QString::fromUtf8("張三");

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void exec(const QString& sql, const QVariantList& params = {}) {
    Sql::exec(TFdata::ado, sql, params);
}

// The rows of a query as "a|b|c" lines; a NULL shows as <null>.
QStringList dump(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q = Sql::run(TFdata::ado, sql, params);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList teams() {
    return dump(QStringLiteral("select ct_index, ct_team, ct_sort, ct_remark from psnteam where ct_file=? "
                               "order by ct_index"),
                {Project});
}
QStringList names() {
    return dump(QStringLiteral("select pn_num, pn_verify, pn_team, pn_tel, pn_remark, pn_lock, pn_photoname, "
                               "pn_photopath from psnperson where pn_file=? order by pn_num"),
                {Project});
}
QStringList prizes() {
    return dump(QStringLiteral("select jx_index, jx_level, jx_caption, jx_md, jx_jiabin, jx_qty, jx_per, "
                               "jx_mod || ':' || typeof(jx_mod), jx_count, jx_lock, jx_remark, jx_photoname, "
                               "jx_photopath from jianpin where jx_file=? order by jx_index"),
                {Project});
}
QStringList winners() {
    return dump(
        QStringLiteral("select jw_num, jw_lvidx, jw_level, jw_idxtime, jw_idxsort, jw_invalid, "
                       "jw_createname, date(jw_createdate) from win_rut where jw_file=? order by jw_num"),
        {Project});
}
// Every row of every project table, for "nothing changed".
QStringList everything() {
    QStringList all;
    for (const char* t : {"psnteam", "psnperson", "jianpin", "win_rut"})
        all << dump(QStringLiteral("select * from %1 order by 1, 2, 3").arg(QLatin1String(t)));
    return all;
}

// What the project holds before an import.
const QStringList formerTeams{QStringLiteral("01|Old team|01|r")};
const QStringList formerNames{QStringLiteral("900|v|01|<null>|<null>|Y|<null>|<null>")};
const QStringList formerPrizes{
    QStringLiteral("A01|Old level|<null>|<null>|<null>|9|<null>|<null>|<null>|Y|<null>|<null>|<null>")};
const QStringList formerWinners{QStringLiteral("N002|A09|Old|7|3|Y|someone|2020-01-01")};

// What an import of the lucky-draw project CJ1 makes of them.
const QStringList importedTeams{u("01|Red|01|<null>"), u("02|藍隊|02|<null>"), u("03|丙組 O'Neil|03|<null>")};
const QStringList importedNames{u("N001|驗一|01|||<null>|a.jpg|\\number\\"), u("N002|v2|02|555||<null>||"),
                                u("N003|v'3|03|555-1|it's me|<null>|p3.jpg|d:\\x'y\\")};
const QStringList importedPrizes{
    u("A01|一等獎|電視|01|嘉賓 A|1|1|0:integer|1|<null>|||"),
    u("A02|二等獎|Cup 'n' saucer|00|O'Hara|5|2|0:integer|3|<null>|r'|p.png|\\jianpin\\")};
QStringList importedWinners() {
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    return {u("N'004|A02|二等獎|2|1||") + User + QLatin1Char('|') + today,
            u("N001|A01|一等獎|1|1||") + User + QLatin1Char('|') + today, formerWinners.at(0)};
}

// The lucky-draw database: project CJ1, rows out of key order, quotes in every kind, Chinese
// texts, an empty prize remainder, a winner the project has already, a winner twice, and a
// project CJ9 that must not come over.
QVector<Table> drawTables() {
    QVector<Table> t = LuckyDrawFixture::emptyTables();
    const QVariant null;
    LuckyDrawFixture::table(t, QStringLiteral("cj_psnteam")).rows = {
        {QStringLiteral("CJ1"), QStringLiteral("03"), QStringLiteral("99"), u("丙組 O'Neil"),
         QStringLiteral("x")},
        {QStringLiteral("CJ1"), QStringLiteral("01"), QStringLiteral("98"), QStringLiteral("Red"), QString()},
        {QStringLiteral("CJ9"), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("noise"), null},
        {QStringLiteral("CJ1"), QStringLiteral("02"), null, u("藍隊"), null},
    };
    LuckyDrawFixture::table(t, QStringLiteral("cj_person")).rows = {
        {QStringLiteral("CJ1"), QStringLiteral("N003"), QStringLiteral("v'3"), QStringLiteral("03"),
         QStringLiteral("555-1"), QStringLiteral("it's me"), QStringLiteral("Y"), QStringLiteral("p3.jpg"),
         QStringLiteral("d:\\x'y\\")},
        {QStringLiteral("CJ1"), QStringLiteral("N001"), u("驗一"), QStringLiteral("01"), QString(), QString(),
         QStringLiteral("Y"), QStringLiteral("a.jpg"), QStringLiteral("\\number\\")},
        {QStringLiteral("CJ9"), QStringLiteral("N777"), QStringLiteral("z"), QStringLiteral("01"), null, null,
         null, null, null},
        {QStringLiteral("CJ1"), QStringLiteral("N002"), QStringLiteral("v2"), QStringLiteral("02"),
         QStringLiteral("555"), null, null, null, null},
    };
    LuckyDrawFixture::table(t, QStringLiteral("cj_jianpin")).rows = {
        {QStringLiteral("CJ1"), QStringLiteral("A02"), u("二等獎"), QStringLiteral("00"),
         QStringLiteral("Cup 'n' saucer"), QStringLiteral("O'Hara"), 5, 2, null, 3, QStringLiteral("Y"),
         QStringLiteral("r'"), QStringLiteral("p.png"), QStringLiteral("\\jianpin\\")},
        {QStringLiteral("CJ1"), QStringLiteral("A01"), u("一等獎"), QStringLiteral("01"), u("電視"),
         u("嘉賓 A"), 1, 1, 0, 1, null, QString(), null, null},
        {QStringLiteral("CJ9"), QStringLiteral("A01"), QStringLiteral("noise"), QStringLiteral("00"), null,
         null, 1, 1, 0, 1, null, null, null, null},
    };
    LuckyDrawFixture::table(t, QStringLiteral("win_rut")).rows = {
        {QStringLiteral("CJ1"), QStringLiteral("A01"), u("一等獎"), QStringLiteral("N001"), 1, 1, null,
         QString()},
        {QStringLiteral("CJ1"), QStringLiteral("A02"), u("二等獎"), QStringLiteral("N002"), 1, 2, null,
         QStringLiteral("Y")},
        {QStringLiteral("CJ9"), QStringLiteral("A01"), QStringLiteral("x"), QStringLiteral("N009"), 1, 1,
         null, null},
        {QStringLiteral("CJ1"), QStringLiteral("A02"), u("二等獎"), QStringLiteral("N'004"), 2, 1,
         QStringLiteral("r"), null},
        {QStringLiteral("CJ1"), QStringLiteral("A01"), u("一等獎"), QStringLiteral("N001"), 1, 1, null,
         QString()},
    };
    return t;
}

// A lucky-draw database of `provider` ("access" or "sqlite") holding the one table `t`,
// written in `dir` and opened for reading; null when it cannot be written.
std::unique_ptr<LuckyDrawSource> openTable(const QString& provider, const Table& t,
                                           const QTemporaryDir& dir) {
    if (provider == QLatin1String("access")) {
        const QString file = dir.filePath(QStringLiteral("t.mdb"));
        return JetWriter::write(file, {t}) ? LuckyDrawSource::openAccess(file) : nullptr;
    }
    const QString file = dir.filePath(QStringLiteral("t.db"));
    return LuckyDrawFixture::writeSqlite(file, {t})
               ? LuckyDrawSource::openSqlite(file, QStringLiteral("readtest"))
               : nullptr;
}

void closeReadTest() {
    if (QSqlDatabase::contains(QStringLiteral("readtest"))) {
        QSqlDatabase::database(QStringLiteral("readtest"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("readtest"));
    }
}

// Runs `fn` at the end of the scope: a test puts back the limits and files it changed.
struct OnExit {
    std::function<void()> fn;
    ~OnExit() { fn(); }
};

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestWinlead : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;
    QString sourceFile; // the lucky-draw database of the current test

    // A program folder with the project current, its former rows, and the lucky-draw database
    // `tables` written for `provider` ("access" or "sqlite"). The Access link is relative to
    // the program folder, the SQLite one absolute, so that both ways of naming are used.
    void start(const QString& provider, const QVector<Table>& tables = drawTables()) {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        exec(QStringLiteral("update sys_user set ur_name=? where ur_no='ADMIN'"), {User});
        const bool access = provider == QLatin1String("access");
        QDir(folder->path()).mkpath(QStringLiteral("draw"));
        sourceFile = folder->file(access ? QStringLiteral("draw/cj.mdb") : QStringLiteral("draw/cj.db"));
        if (access)
            QVERIFY(JetWriter::write(sourceFile, tables, QStringLiteral("pw'1")));
        else
            QVERIFY(LuckyDrawFixture::writeSqlite(sourceFile, tables));
        LuckyDrawFixture::writeUdl(folder->file(QStringLiteral("draw/mvcj.udl")),
                                   access ? QStringLiteral("Microsoft.Jet.OLEDB.4.0")
                                          : QStringLiteral("SQLite"),
                                   access ? QStringLiteral("draw\\cj.mdb") : sourceFile,
                                   access ? QStringLiteral("pw'1") : QString());
        const QString link =
            access ? QStringLiteral("draw\\mvcj.udl") : folder->file(QStringLiteral("draw/mvcj.udl"));
        Seed::project(Project, {{"lt_name", "event"},
                                {"lt_mode", "1"},
                                {"lt_cjport", QString(QStringLiteral(" ") + link + QStringLiteral(" "))},
                                {"lt_cjitem", "CJ1"}});
        Seed::project(Other,
                      {{"lt_name", "other"}, {"lt_mode", "1"}, {"lt_cjport", "x.udl"}, {"lt_cjitem", "CJ1"}});
        for (const QString& key : {Project, Other}) {
            Seed::team(key, QStringLiteral("01"),
                       {{"ct_sort", "01"}, {"ct_team", "Old team"}, {"ct_remark", "r"}});
            Seed::name(key, QStringLiteral("900"), {{"pn_verify", "v"}, {"pn_team", "01"}, {"pn_lock", "Y"}});
            Seed::prize(key, QStringLiteral("A01"),
                        {{"jx_level", "Old level"}, {"jx_qty", 9}, {"jx_lock", "Y"}});
            Seed::winner(key, QStringLiteral("N002"),
                         {{"jw_lvidx", "A09"},
                          {"jw_level", "Old"},
                          {"jw_idxtime", 7},
                          {"jw_idxsort", 3},
                          {"jw_invalid", "Y"},
                          {"jw_createname", "someone"},
                          {"jw_createdate", "2020-01-01 00:00:00"}});
        }
        folder->login(QStringLiteral("ADMIN"), Project);
        Fdata->OpenProjectQueries();
        Prompt::clearAsked();
    }

    // Runs the import with the kinds `ticks` (T teams, N names, P prizes, W winners) ticked;
    // returns the positions `pbtype` showed.
    QList<int> runImport(TFwinlead& dialog, const QString& ticks, int answer = Prompt::IdYes) {
        named<QCheckBox>(&dialog, "ckbteam")->setChecked(ticks.contains(QLatin1Char('T')));
        named<QCheckBox>(&dialog, "ckbmd")->setChecked(ticks.contains(QLatin1Char('N')));
        named<QCheckBox>(&dialog, "ckbjx")->setChecked(ticks.contains(QLatin1Char('P')));
        named<QCheckBox>(&dialog, "ckbwin")->setChecked(ticks.contains(QLatin1Char('W')));
        QList<int> positions;
        auto c = connect(named<QProgressBar>(&dialog, "pbtype"), &QProgressBar::valueChanged, this,
                         [&](int v) { positions << v; });
        Prompt::setNextAnswer(answer);
        named<QPushButton>(&dialog, "btnok")->click();
        disconnect(c);
        return positions;
    }

    QStringList messages() const {
        QStringList out;
        for (const Prompt::Asked& a : Prompt::asked())
            out << a.text;
        return out;
    }

    // Points the current project at a copy of the lucky-draw file `name` of tests/data/luckydraw
    // (its project is CJ01).
    void useDataFile(const QString& name) {
        QFile::remove(sourceFile);
        QVERIFY(QFile::copy(QStringLiteral(MVDJ_SOURCE_DIR "/tests/data/luckydraw/") + name, sourceFile));
        QFile::setPermissions(sourceFile, QFile::ReadOwner | QFile::WriteOwner);
        exec(QStringLiteral("update dj_item set lt_cjitem='CJ01' where lt_file=?"), {Project});
        Fdata->OpenProjectQueries();
    }

private slots:
    void initTestCase() { LuckyDrawSource::readerProgram = QStringLiteral(MVDJ_APP_DIR "/mvdj-mdbread"); }
    void cleanup() { folder.reset(); }

    // The kinds ticked decide what is replaced and what is added, alike for both providers.
    void importsTheTickedKinds_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QStringList>("summary");
        for (const char* provider : {"access", "sqlite"}) {
            auto row = [provider](const char* name, const char* ticks, int runs, const char* summary) {
                QTest::addRow("%s %s", provider, name)
                    << QString::fromLatin1(provider) << QString::fromLatin1(ticks) << runs
                    << QString::fromLatin1(summary).split(QLatin1Char(' '));
            };
            row("preset: winners only", "W", 1, "0 0 0 2");
            row("nothing ticked", "", 1, "0 0 0 0");
            row("all kinds", "TNPW", 1, "3 3 2 2");
            row("winners twice add nothing", "W", 2, "0 0 0 0");
            row("all kinds twice", "TNPW", 2, "3 3 2 0");
        }
    }
    void importsTheTickedKinds() {
        QFETCH(QString, provider);
        QFETCH(QString, ticks);
        QFETCH(int, runs);
        QFETCH(QStringList, summary);
        start(provider);
        const QByteArray before = digest(sourceFile);
        const QStringList otherBefore =
            dump(QStringLiteral(
                     "select * from win_rut where jw_file=? union all select ct_team, ct_sort, 0, 0, 0, "
                     "0, 0, 0, 0, 0 from psnteam where ct_file=?"),
                 {Other, Other});
        TFwinlead dialog;
        QCOMPARE(named<QCheckBox>(&dialog, "ckbwin")->isChecked(), true);
        for (int run = 0; run < runs; ++run) {
            Prompt::clearAsked();
            QCOMPARE(runImport(dialog, ticks), (QList<int>{1, 2, 3, 4}));
        }
        QCOMPARE(messages(), (QStringList{Fdata->GetMsg(QStringLiteral("0083")),
                                          Fdata->FormatMsg(QStringLiteral("0084"), summary)}));
        QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("011")));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::InfoOk));

        QCOMPARE(teams(), ticks.contains(QLatin1Char('T')) ? importedTeams : formerTeams);
        QCOMPARE(names(), ticks.contains(QLatin1Char('N')) ? importedNames : formerNames);
        QCOMPARE(prizes(), ticks.contains(QLatin1Char('P')) ? importedPrizes : formerPrizes);
        QCOMPARE(winners(), ticks.contains(QLatin1Char('W')) ? importedWinners() : formerWinners);
        QCOMPARE(dump(QStringLiteral(
                          "select * from win_rut where jw_file=? union all select ct_team, ct_sort, 0, 0, "
                          "0, 0, 0, 0, 0, 0 from psnteam where ct_file=?"),
                      {Other, Other}),
                 otherBefore);
        if (ticks.contains(QLatin1Char('W')))
            QCOMPARE(named<QProgressBar>(&dialog, "pbrec")->maximum(), 4); // the winner rows of CJ1

        // The lucky-draw database is only read.
        QCOMPARE(digest(sourceFile), before);
        QCOMPARE(QDir(folder->file(QStringLiteral("draw"))).entryList(QDir::Files).size(), 2);
    }

    // A kind that fails keeps the project's former rows of that kind, ends the import with
    // its message, and leaves the kinds after it alone; the detail names table and row.
    void aFailingKindKeepsItsFormerRows_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("fault");
        for (const char* provider : {"access", "sqlite"})
            for (const char* fault : {"missing column", "number twice"})
                QTest::addRow("%s %s", provider, fault)
                    << QString::fromLatin1(provider) << QString::fromLatin1(fault);
        // Only a SQLite file can hold a text in a number column.
        QTest::addRow("sqlite quantity not a number")
            << QStringLiteral("sqlite") << QStringLiteral("not a number");
    }
    void aFailingKindKeepsItsFormerRows() {
        QFETCH(QString, provider);
        QFETCH(QString, fault);
        QVector<Table> tables = drawTables();
        Table& people = LuckyDrawFixture::table(tables, QStringLiteral("cj_person"));
        QString message = QStringLiteral("0080");
        QString detail;
        if (fault == QLatin1String("missing column")) {
            people.columns.removeAt(4); // pn_tel
            for (QVariantList& r : people.rows)
                r.removeAt(4);
        } else if (fault == QLatin1String("number twice")) {
            people.rows.append(people.rows.at(1)); // N001 again
        } else {
            LuckyDrawFixture::table(tables, QStringLiteral("cj_jianpin")).rows[0][6] = QStringLiteral("5x");
            message = QStringLiteral("0081");
        }
        start(provider, tables);
        if (fault == QLatin1String("missing column"))
            detail = Fdata->FormatMsg(QStringLiteral("0190"),
                                      {QStringLiteral("cj_person"), QStringLiteral("pn_tel")});
        else if (fault == QLatin1String("number twice"))
            detail =
                Fdata->FormatMsg(QStringLiteral("0180"), {QStringLiteral("cj_person"), QStringLiteral("2"),
                                                          QStringLiteral("N001"), QString()});
        else
            detail = Fdata->FormatMsg(
                QStringLiteral("0180"),
                {QStringLiteral("cj_jianpin"), QStringLiteral("2"), QStringLiteral("A02"),
                 Fdata->FormatMsg(QStringLiteral("0191"), {QStringLiteral("jx_qty"), QStringLiteral("5x")})});
        TFwinlead dialog;
        const bool prizesFail = message == QLatin1String("0081");
        QCOMPARE(runImport(dialog, QStringLiteral("TNPW")),
                 prizesFail ? (QList<int>{1, 2, 3}) : (QList<int>{1, 2}));
        QCOMPARE(messages(), (QStringList{Fdata->GetMsg(QStringLiteral("0083")), Fdata->GetMsg(message)}));
        const Prompt::Asked failure = Prompt::asked().at(1);
        QCOMPARE(failure.caption, Fdata->GetMsg(QStringLiteral("010")));
        QCOMPARE(failure.flags, int(Prompt::WarningOk));
        QVERIFY2(failure.detail.startsWith(detail), qPrintable(failure.detail));
        QCOMPARE(teams(), importedTeams);
        QCOMPARE(names(), prizesFail ? importedNames : formerNames);
        QCOMPARE(prizes(), formerPrizes);
        QCOMPARE(winners(), formerWinners);
    }

    // Nothing changes when the user declines or the lucky-draw database cannot be opened.
    void nothingChangesWithoutTheDatabase_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("link"); // lt_cjport, or a data-link text after "udl:"
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("detail"); // the code and its values; "@" is the program folder
        auto row = [](const char* name, const char* provider, const char* link, int answer,
                      const char* detail) {
            QTest::newRow(name) << QString::fromLatin1(provider) << QString::fromUtf8(link) << answer
                                << QString::fromLatin1(detail).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        };
        row("declined", "sqlite", "", Prompt::IdNo, "");
        row("no data-link file", "access", "missing.udl", Prompt::IdYes, "0182 @missing.udl");
        row("empty link", "access", " ", Prompt::IdYes, "0181");
        row("no data source", "access", "udl:Microsoft.Jet.OLEDB.4.0|", Prompt::IdYes, "0184 @bad.udl");
        row("database missing", "access", "udl:Microsoft.Jet.OLEDB.4.0|draw\\none.mdb", Prompt::IdYes,
            "0186 @draw/none.mdb");
        row("not an Access file", "sqlite", "udl:Microsoft.Jet.OLEDB.4.0|draw\\cj.db", Prompt::IdYes,
            "0187 @draw/cj.db");
        row("not a SQLite file", "access", "udl:SQLite|draw\\cj.mdb", Prompt::IdYes, "0188 @draw/cj.mdb");
        row("unknown provider", "sqlite", "udl:MSDASQL|draw\\cj.db", Prompt::IdYes, "0185 @bad.udl MSDASQL");
    }
    void nothingChangesWithoutTheDatabase() {
        QFETCH(QString, provider);
        QFETCH(QString, link);
        QFETCH(int, answer);
        QFETCH(QStringList, detail);
        start(provider);
        if (link.startsWith(QLatin1String("udl:"))) {
            const QStringList parts = link.mid(4).split(QLatin1Char('|'));
            LuckyDrawFixture::writeUdl(folder->file(QStringLiteral("bad.udl")), parts.at(0), parts.at(1));
            link = QStringLiteral("bad.udl");
        }
        if (!link.isEmpty()) {
            exec(QStringLiteral("update dj_item set lt_cjport=? where lt_file=?"), {link, Project});
            Fdata->OpenProjectQueries();
        }
        const QStringList before = everything();
        const QByteArray source = digest(sourceFile);
        TFwinlead dialog;
        QCOMPARE(runImport(dialog, QStringLiteral("TNPW"), answer), QList<int>());
        QStringList expected{Fdata->GetMsg(QStringLiteral("0083"))};
        if (!detail.isEmpty())
            expected << Fdata->GetMsg(QStringLiteral("0078"));
        QCOMPARE(messages(), expected);
        if (!detail.isEmpty()) {
            QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::WarningOk));
            QStringList values = detail.mid(1);
            for (QString& v : values)
                v.replace(QLatin1Char('@'), folder->path());
            // A reason the database engine gives follows the text.
            const QString text = Fdata->FormatMsg(
                detail.at(0),
                values + QStringList(Fdata->GetMsg(detail.at(0)).count(QLatin1String("%s")) - values.size(),
                                     QString()));
            QVERIFY2(Prompt::asked().at(1).detail.startsWith(text), qPrintable(Prompt::asked().at(1).detail));
        }
        QCOMPARE(everything(), before);
        QCOMPARE(digest(sourceFile), source);
    }

    // Both readers give texts as texts (Chinese, plain, empty) and numbers as integers, for the
    // rows of one project in key order, letter case ignored; a missing table or column is
    // refused with its name.
    void sourcesReadAlike_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("access") << QStringLiteral("access");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }
    void sourcesReadAlike() {
        QFETCH(QString, provider);
        using C = JetWriter::Column;
        Table t{QStringLiteral("t"),
                {{QStringLiteral("k"), C::Text, 10},
                 {QStringLiteral("o"), C::Text, 10},
                 {QStringLiteral("s"), C::Text, 40},
                 {QStringLiteral("n"), C::Integer, 0},
                 {QStringLiteral("l"), C::Long, 0}},
                {}};
        t.rows = {
            {QStringLiteral("p1"), QStringLiteral("b"), u("漢字一二"), -5, 100000},
            {QStringLiteral("p2"), QStringLiteral("a"), QStringLiteral("other"), 1, 1},
            {QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("plain 'text'"), 32767, QVariant()},
            {QStringLiteral("p1"), QStringLiteral("C"), QString(), QVariant(), -2000000000},
            {QStringLiteral("p1"), QStringLiteral("a2"), u("éß"), 0, 0}};
        QTemporaryDir dir;
        std::unique_ptr<LuckyDrawSource> source = openTable(provider, t, dir);
        QVERIFY(source);
        const SourceRows rows = source->read(
            QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("p1"), QStringLiteral("o"),
            {QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("l"), QStringLiteral("o")});
        const QVector<QVariantList> expected{
            {QStringLiteral("plain 'text'"), 32767, QVariant(), QStringLiteral("A")},
            {u("éß"), 0, 0, QStringLiteral("a2")},
            {u("漢字一二"), -5, 100000, QStringLiteral("b")},
            {QString(), QVariant(), -2000000000, QStringLiteral("C")}};
        QCOMPARE(rows.rows.size(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < 4; ++c) {
                const QVariant got = rows.rows[r][c];
                const QVariant want = expected[r][c];
                if (want.typeId() == QMetaType::QString) {
                    QCOMPARE(got.toString(), want.toString());
                } else if (want.isNull()) {
                    QVERIFY2(got.isNull(), qPrintable(QStringLiteral("row %1 column %2").arg(r).arg(c)));
                } else {
                    QCOMPARE(got.typeId(), int(QMetaType::LongLong));
                    QCOMPARE(got.toInt(), want.toInt());
                }
            }

        auto refusal = [&](const QString& table, const QString& column) {
            try {
                source->read(table, QStringLiteral("k"), QStringLiteral("p1"), QStringLiteral("o"), {column});
            } catch (const SourceError& e) {
                return e.args;
            }
            return QStringList();
        };
        QCOMPARE(refusal(QStringLiteral("cj_none"), QStringLiteral("s")),
                 (QStringList{QStringLiteral("cj_none")}));
        QCOMPARE(refusal(QStringLiteral("t"), QStringLiteral("pn_tel")),
                 (QStringList{QStringLiteral("t"), QStringLiteral("pn_tel")}));
        source.reset();
        closeReadTest();
    }

    // Whole numbers of a SQLite source keep their 64 bits, in text columns and number columns
    // alike; a number beyond 64 bits is refused with the table, the row and the key.
    void sqliteNumbersKeepTheir64Bits() {
        using C = JetWriter::Column;
        QVector<Table> tables = drawTables();
        Table& people = LuckyDrawFixture::table(tables, QStringLiteral("cj_person"));
        people.columns[1].type = C::Long; // pn_num
        people.columns[4].type = C::Long; // pn_tel
        people.rows = {{QStringLiteral("CJ1"), Q_INT64_C(20260000001), QStringLiteral("v"),
                        QStringLiteral("01"), Q_INT64_C(13900000000), QVariant(), QVariant(), QVariant(),
                        QVariant()}};
        Table& prizes = LuckyDrawFixture::table(tables, QStringLiteral("cj_jianpin"));
        prizes.rows.removeLast();
        prizes.rows[1][6] = Q_INT64_C(1000000000000); // A01 jx_qty
        prizes.rows[1][9] = Q_INT64_C(-5000000000);   // A01 jx_count
        start(QStringLiteral("sqlite"), tables);
        TFwinlead dialog;
        runImport(dialog, QStringLiteral("NP"));
        QCOMPARE(messages().last(),
                 Fdata->FormatMsg(QStringLiteral("0084"), {QStringLiteral("0"), QStringLiteral("1"),
                                                           QStringLiteral("2"), QStringLiteral("0")}));
        QCOMPARE(names(), QStringList{QStringLiteral("20260000001|v|01|13900000000||<null>||")});
        QCOMPARE(
            dump(QStringLiteral("select jx_qty, jx_count from jianpin where jx_file=? and jx_index='A01'"),
                 {Project}),
            QStringList{QStringLiteral("1000000000000|-5000000000")});

        // 10^20 fits no 64-bit column.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(sourceFile);
        QVERIFY(raw.open());
        QVERIFY(QSqlQuery(raw).exec(
            QStringLiteral("update cj_jianpin set jx_qty = 1e20 where jx_index = 'A02'")));
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        Prompt::clearAsked();
        runImport(dialog, QStringLiteral("P"));
        QCOMPARE(messages().last(), Fdata->GetMsg(QStringLiteral("0081")));
        QCOMPARE(Prompt::asked().last().detail,
                 Fdata->FormatMsg(QStringLiteral("0180"),
                                  {QStringLiteral("cj_jianpin"), QStringLiteral("2"), QStringLiteral("A02"),
                                   Fdata->FormatMsg(QStringLiteral("0240"),
                                                    {QStringLiteral("jx_qty"), QStringLiteral("1e+20")})}));
    }

    // Imported texts are stored as pasted cells are: trimmed of blanks and line breaks at
    // their ends and cut to their columns, a key as well as any other text.
    void importedTextsFitTheirColumns() {
        QVector<Table> tables = drawTables();
        LuckyDrawFixture::table(tables, QStringLiteral("cj_psnteam")).rows = {
            {QStringLiteral("CJ1"), QStringLiteral(" 01\r\n"), QVariant(), QString(30, QLatin1Char('t')),
             QVariant()}};
        LuckyDrawFixture::table(tables, QStringLiteral("cj_person")).rows = {
            {QStringLiteral("CJ1"), QString(200, QLatin1Char('9')), u("\t驗證 "), QStringLiteral("01"),
             QStringLiteral("555\n"), QString(1 << 20, QLatin1Char('r')), QVariant(), QVariant(), QVariant()},
            {QStringLiteral("CJ1"), QStringLiteral(" N005\n"), QVariant(), QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant(), QVariant()}};
        LuckyDrawFixture::table(tables, QStringLiteral("win_rut")).rows = {
            {QStringLiteral("CJ1"), QStringLiteral("A01 "), u("一等獎"), QStringLiteral("\nN005 "), 1, 1,
             QVariant(), QStringLiteral("no")}};
        start(QStringLiteral("sqlite"), tables);
        TFwinlead dialog;
        runImport(dialog, QStringLiteral("TNW"));
        QCOMPARE(messages().last(),
                 Fdata->FormatMsg(QStringLiteral("0084"), {QStringLiteral("1"), QStringLiteral("2"),
                                                           QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(teams(), QStringList{QStringLiteral("01|") + QString(20, QLatin1Char('t')) +
                                      QStringLiteral("|01|<null>")});
        QCOMPARE(names(), (QStringList{QString(20, QLatin1Char('9')) + u("|驗證|01|555|") +
                                           QString(50, QLatin1Char('r')) + QStringLiteral("|<null>||"),
                                       QStringLiteral("N005|||||<null>||")}));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(winners(), (QStringList{formerWinners.at(0),
                                         u("N005|A01|一等獎|1|1|n|") + User + QLatin1Char('|') + today}));
    }

    // The source is bounded: a view that recurses without end is stopped at the time limit, a
    // source another program holds locked is waited for briefly; both are told in the
    // catalogue's words and change nothing of their kind. A WAL source on read-only media,
    // where its -shm file cannot be made, is read as it stands.
    void boundedSource_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("endless view") << QStringLiteral("endless view");
        QTest::newRow("locked") << QStringLiteral("locked");
        QTest::newRow("read-only media") << QStringLiteral("read-only media");
    }
    void boundedSource() {
        QFETCH(QString, fault);
        start(QStringLiteral("sqlite"));
        const int readLimit = LuckyDrawSource::readLimitMs;
        const int busyWait = LuckyDrawSource::busyWaitMs;
        LuckyDrawSource::readLimitMs = 300;
        LuckyDrawSource::busyWaitMs = 100;
        const QString drawFolder = folder->file(QStringLiteral("draw"));
        const OnExit restore{[&] {
            LuckyDrawSource::readLimitMs = readLimit;
            LuckyDrawSource::busyWaitMs = busyWait;
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), drawFolder});
            QFile::setPermissions(drawFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (QSqlDatabase::contains(QStringLiteral("holder"))) {
                QSqlDatabase::database(QStringLiteral("holder"), false).close();
                QSqlDatabase::removeDatabase(QStringLiteral("holder"));
            }
        }};
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(sourceFile);
        QVERIFY(holder.open());
        QSqlQuery q(holder);
        TFwinlead dialog;
        if (fault == QLatin1String("endless view")) {
            QVERIFY(q.exec(QStringLiteral("drop table cj_person")));
            QVERIFY(q.exec(QStringLiteral(
                "create view cj_person as with recursive r(x) as (select 1 union all select x + 1 from r) "
                "select 'CJ1' as pn_file, 'N' || x as pn_num, '' as pn_verify, '01' as pn_team, '' as "
                "pn_tel, "
                "'' as pn_remark, '' as pn_lock, '' as pn_photoname, '' as pn_photopath from r")));
            holder.close();
            runImport(dialog, QStringLiteral("TNW"));
            QCOMPARE(messages().last(), Fdata->GetMsg(QStringLiteral("0080")));
            QCOMPARE(
                Prompt::asked().last().detail,
                Fdata->FormatMsg(QStringLiteral("0241"), {QStringLiteral("cj_person"), QStringLiteral("1")}));
            QCOMPARE(teams(), importedTeams);
            QCOMPARE(names(), formerNames);
        } else if (fault == QLatin1String("locked")) {
            QVERIFY(q.exec(QStringLiteral("begin exclusive")));
            const QStringList before = everything();
            runImport(dialog, QStringLiteral("TNW"));
            QCOMPARE(messages().last(), Fdata->GetMsg(QStringLiteral("0078")));
            QCOMPARE(Prompt::asked().last().detail,
                     Fdata->FormatMsg(QStringLiteral("0188"),
                                      {sourceFile, Fdata->GetMsg(QStringLiteral("0243"))}));
            QCOMPARE(everything(), before);
        } else {
            QVERIFY(q.exec(QStringLiteral("pragma journal_mode=wal")));
            holder.close();
            QCOMPARE(QDir(drawFolder).entryList(QDir::Files).size(), 2);
            // Root writes through permissions; the immutable attribute stops it too.
            const bool readOnly =
                QFile::setPermissions(drawFolder, QFile::ReadOwner | QFile::ExeOwner) &&
                (!QFileInfo(drawFolder).isWritable() ||
                 QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), drawFolder}) == 0) &&
                !QFileInfo(drawFolder).isWritable();
            if (!readOnly)
                QSKIP("the folder cannot be made read-only here");
            runImport(dialog, QStringLiteral("TNW"));
            QCOMPARE(messages().last(),
                     Fdata->FormatMsg(QStringLiteral("0084"), {QStringLiteral("3"), QStringLiteral("3"),
                                                               QStringLiteral("0"), QStringLiteral("2")}));
            QCOMPARE(names(), importedNames);
        }
    }

    // The rows come in the order of the order column's own type (numbers as numbers, texts as
    // texts, missing values first), also when that column is read among the others and is not
    // the last one bound.
    void sortsByTheOrderColumnsType_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QStringList>("expected"); // the values of s in the order read
        for (const char* provider : {"access", "sqlite"}) {
            QTest::addRow("%s number", provider)
                << QString::fromLatin1(provider) << true
                << QStringList{QStringLiteral("none"), QStringLiteral("minus one"), QStringLiteral("nine"),
                               QStringLiteral("ten"), QStringLiteral("hundred")};
            QTest::addRow("%s text", provider)
                << QString::fromLatin1(provider) << false
                << QStringList{QStringLiteral("none"), QStringLiteral("minus one"), QStringLiteral("ten"),
                               QStringLiteral("hundred"), QStringLiteral("nine")};
        }
    }
    void sortsByTheOrderColumnsType() {
        QFETCH(QString, provider);
        QFETCH(bool, numeric);
        QFETCH(QStringList, expected);
        using C = JetWriter::Column;
        Table t{QStringLiteral("t"),
                {{QStringLiteral("o"), numeric ? C::Long : C::Text, 10},
                 {QStringLiteral("k"), C::Text, 10},
                 {QStringLiteral("s"), C::Text, 20}},
                {}};
        auto order = [numeric](int n) { return numeric ? QVariant(n) : QVariant(QString::number(n)); };
        t.rows = {{order(10), QStringLiteral("p1"), QStringLiteral("ten")},
                  {order(9), QStringLiteral("p1"), QStringLiteral("nine")},
                  {QVariant(), QStringLiteral("p1"), QStringLiteral("none")},
                  {order(100), QStringLiteral("p1"), QStringLiteral("hundred")},
                  {order(-1), QStringLiteral("p1"), QStringLiteral("minus one")}};
        QTemporaryDir dir;
        std::unique_ptr<LuckyDrawSource> source = openTable(provider, t, dir);
        QVERIFY(source);
        const SourceRows rows = source->read(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("p1"),
                                             QStringLiteral("o"), {QStringLiteral("o"), QStringLiteral("s")});
        QStringList read;
        for (const QVariantList& r : rows.rows)
            read << r.at(1).toString();
        QCOMPARE(read, expected);
        source.reset();
        closeReadTest();
    }

    // A damaged Access file cannot end the program, and a table that cannot be read whole
    // fails its kind: the kinds before it are imported, its former rows and the kinds after
    // it stay, and the detail names the table.
    void damagedAccessFilesKeepTheProject_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail"); // the code of the reason about cj_person; empty: none
        QTest::addColumn<QStringList>("values");
        QTest::newRow("sound file") << QStringLiteral("base.mdb") << QString() << QStringList();
        QTest::newRow("reader crashes")
            << QStringLiteral("crash_tdef.mdb") << QStringLiteral("0422") << QStringList();
        QTest::newRow("rows lost without an error") << QStringLiteral("silent0.mdb") << QStringLiteral("0421")
                                                    << QStringList{QStringLiteral("0"), QStringLiteral("2")};
        QTest::newRow("file cut short")
            << QStringLiteral("trunc30000.mdb") << QStringLiteral("0420") << QStringList();
    }
    void damagedAccessFilesKeepTheProject() {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        QFETCH(QStringList, values);
        start(QStringLiteral("access"));
        useDataFile(file);
        TFwinlead dialog;
        runImport(dialog, QStringLiteral("TNPW"));
        QCOMPARE(teams(), (QStringList{u("01|甲組|01|<null>"), u("02|乙組|02|<null>")}));
        if (detail.isEmpty()) {
            QCOMPARE(messages().last(),
                     Fdata->FormatMsg(QStringLiteral("0084"), {QStringLiteral("2"), QStringLiteral("2"),
                                                               QStringLiteral("1"), QStringLiteral("1")}));
            QCOMPARE(names().size(), 2);
            return;
        }
        QCOMPARE(messages().last(), Fdata->GetMsg(QStringLiteral("0080")));
        QCOMPARE(Prompt::asked().last().detail,
                 Fdata->FormatMsg(detail, QStringList{QStringLiteral("cj_person")} + values));
        QCOMPARE(names(), formerNames);
        QCOMPARE(prizes(), formerPrizes);
        QCOMPARE(winners(), formerWinners);
    }

    // The reader process is bounded: one that hangs is stopped at the time limit while the
    // window goes on repainting, one that floods is stopped at the output limit, one that
    // hands over no whole answer fails the kind, and a missing reader refuses the file; the
    // project stays as it was.
    void accessReaderIsBounded_data() {
        QTest::addColumn<QString>("script"); // what the reader does with a table; empty: no reader
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("values"); // "@" is the reader
        QTest::newRow("hangs") << QStringLiteral("exec sleep 60") << QStringLiteral("0079")
                               << QStringLiteral("0241")
                               << QStringList{QStringLiteral("cj_psnteam"), QStringLiteral("2")};
        QTest::newRow("floods") << QStringLiteral("exec yes") << QStringLiteral("0079")
                                << QStringLiteral("0423")
                                << QStringList{QStringLiteral("cj_psnteam"), QStringLiteral("1")};
        QTest::newRow("garbage") << QStringLiteral("echo rows") << QStringLiteral("0079")
                                 << QStringLiteral("0422") << QStringList{QStringLiteral("cj_psnteam")};
        QTest::newRow("no reader") << QString() << QStringLiteral("0078") << QStringLiteral("0424")
                                   << QStringList{QStringLiteral("@")};
    }
    void accessReaderIsBounded() {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QStringList, values);
        start(QStringLiteral("access"));
        const QString realReader = LuckyDrawSource::readerProgram;
        const int readLimit = LuckyDrawSource::readLimitMs;
        const qint64 outputLimit = LuckyDrawSource::readerOutputLimit;
        const OnExit restore{[&] {
            LuckyDrawSource::readerProgram = realReader;
            LuckyDrawSource::readLimitMs = readLimit;
            LuckyDrawSource::readerOutputLimit = outputLimit;
        }};
        // Long enough for the real reader to open the file on a busy machine.
        LuckyDrawSource::readLimitMs = 1500;
        LuckyDrawSource::readerOutputLimit = 1 << 20;
        // The stand-in opens the file with the real reader (which ends at the end of its
        // input) and misbehaves on the first table asked, the teams.
        LuckyDrawSource::readerProgram = folder->file(QStringLiteral("reader.sh"));
        if (!script.isEmpty()) {
            QFile sh(LuckyDrawSource::readerProgram);
            QVERIFY(sh.open(QIODevice::WriteOnly));
            sh.write(QStringLiteral("#!/bin/sh\n'%1' \"$1\" < /dev/null\nread request\n%2\n")
                         .arg(realReader, script)
                         .toUtf8());
            sh.close();
            QVERIFY(sh.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        for (QString& v : values)
            v.replace(QLatin1Char('@'), LuckyDrawSource::readerProgram);
        const QStringList before = everything();
        int repaints = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++repaints; });
        ticker.start(20);
        TFwinlead dialog;
        runImport(dialog, QStringLiteral("TNPW"));
        QCOMPARE(messages().last(), Fdata->GetMsg(message));
        QCOMPARE(Prompt::asked().last().detail, Fdata->FormatMsg(detail, values));
        QCOMPARE(everything(), before);
        if (script.contains(QLatin1String("sleep")))
            QVERIFY2(repaints > 3, qPrintable(QString::number(repaints)));
    }

    // A participant or winner number holding a control character (NUL, ESC), which no desk
    // can type or scan, is a malformed row: its kind fails naming the row, its rows stay.
    void numbersWithControlCharactersAreMalformed_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row"); // its place in key order: N'004 sorts before it
        const QString esc = QStringLiteral("N0") + QChar(0x1b) + QStringLiteral("[31m");
        const QString nul = QStringLiteral("N0") + QChar(0) + QStringLiteral("7");
        QTest::newRow("access name with ESC")
            << QStringLiteral("access") << QStringLiteral("cj_person") << esc << QStringLiteral("0080") << 1;
        QTest::newRow("access winner with ESC")
            << QStringLiteral("access") << QStringLiteral("win_rut") << esc << QStringLiteral("0082") << 2;
        QTest::newRow("sqlite name with NUL")
            << QStringLiteral("sqlite") << QStringLiteral("cj_person") << nul << QStringLiteral("0080") << 1;
        QTest::newRow("sqlite winner with NUL")
            << QStringLiteral("sqlite") << QStringLiteral("win_rut") << nul << QStringLiteral("0082") << 2;
    }
    void numbersWithControlCharactersAreMalformed() {
        QFETCH(QString, provider);
        QFETCH(QString, table);
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(int, row);
        QVector<Table> tables = drawTables();
        const bool people = table == QLatin1String("cj_person");
        Table& t = LuckyDrawFixture::table(tables, table);
        t.rows[1][people ? 1 : 3] = number;
        start(provider, tables);
        TFwinlead dialog;
        runImport(dialog, QStringLiteral("NW"));
        QCOMPARE(messages().last(), Fdata->GetMsg(message));
        const QString column = people ? QStringLiteral("pn_num") : QStringLiteral("jw_num");
        QCOMPARE(
            Prompt::asked().last().detail,
            Fdata->FormatMsg(QStringLiteral("0180"),
                             {table, QString::number(row), ShownText::value(number),
                              Fdata->FormatMsg(QStringLiteral("0425"), {column, ShownText::value(number)})}));
        QCOMPARE(names(), people ? formerNames : importedNames);
        QCOMPARE(winners(), formerWinners);
    }

    // The main window's action opens the dialog modally with only winners ticked.
    void openedByItsAction() {
        start(QStringLiteral("sqlite"));
        Basedata::registerWindows();
        Fmain = new TFmain;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(Fwinlead && Fwinlead->isModal() && Fwinlead->isVisible());
            seen = true;
            QCOMPARE(Fwinlead->windowTitle(), u("抽獎數據導入"));
            QCOMPARE(named<QCheckBox>(Fwinlead, "ckbteam")->text(), u("名單組別"));
            QCOMPARE(named<QPushButton>(Fwinlead, "btnok")->text(), u("導入(&L)"));
            QCOMPARE(named<QPushButton>(Fwinlead, "btnsave")->text(), u("退出(&C)"));
            QCOMPARE((QList<bool>{named<QCheckBox>(Fwinlead, "ckbteam")->isChecked(),
                                  named<QCheckBox>(Fwinlead, "ckbmd")->isChecked(),
                                  named<QCheckBox>(Fwinlead, "ckbjx")->isChecked(),
                                  named<QCheckBox>(Fwinlead, "ckbwin")->isChecked()}),
                     (QList<bool>{false, false, false, true}));
            named<QPushButton>(Fwinlead, "btnsave")->click();
        });
        QVERIFY(TFmain::runOpener(QStringLiteral("at_win_lead")));
        QVERIFY(seen);
        QCOMPARE(Fwinlead, nullptr);
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

MVDJ_TEST_MAIN(TestWinlead)
#include "test_winlead.moc"
