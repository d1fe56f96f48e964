#include "AppTestMain.h"
#include "TestSupport.h"

#include "IniFile.h"
#include "Prompt.h"
#include "Query.h"
#include "Updata.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A small window with one component of each kind the window-text file knows.
struct Ftest {
    QWidget w;
    QAction* at_test;
    QAction* at_amp;
    QLabel* lbl;
    QLabel* img;
    QPushButton* btnok;
    QToolButton* sb;
    QToolButton* tb;
    QRadioButton* rb;
    QCheckBox* ckb;
    QGroupBox* gb;
    QTabWidget* pc;
    QWidget* ts1;
    QLineEdit* cte;
    Query* qy_t;

    template <typename T>
    T* named(T* o, const char* name) {
        o->setObjectName(QLatin1String(name));
        return o;
    }

    Ftest() {
        w.setObjectName(QStringLiteral("Ftest"));
        w.setWindowTitle(QStringLiteral("Test window"));
        auto* layout = new QVBoxLayout(&w);
        at_test = named(new QAction(QStringLiteral("Act"), &w), "at_test");
        at_test->setToolTip(QStringLiteral("Act hint"));
        at_amp = named(new QAction(QStringLiteral("&Open..."), &w), "at_amp");
        lbl = named(new QLabel(QStringLiteral("Label")), "lbl");
        lbl->setToolTip(QStringLiteral("lbl hint"));
        img = named(new QLabel, "img");
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        img->setPixmap(pixmap);
        img->setToolTip(QStringLiteral("img hint"));
        btnok = named(new QPushButton(QStringLiteral("OK")), "btnok");
        btnok->setToolTip(QStringLiteral("ok hint"));
        sb = named(new QToolButton, "sb");
        sb->setText(QStringLiteral("Speed"));
        sb->setToolTip(QStringLiteral("sb hint"));
        tb = named(new QToolButton, "tb");
        tb->setDefaultAction(at_test);
        rb = named(new QRadioButton(QStringLiteral("Radio")), "rb");
        ckb = named(new QCheckBox(QStringLiteral("Check")), "ckb");
        gb = named(new QGroupBox(QStringLiteral("Group")), "gb");
        pc = named(new QTabWidget, "pc");
        ts1 = named(new QWidget, "ts1");
        pc->addTab(ts1, QStringLiteral("Page one"));
        cte = named(new QLineEdit(QStringLiteral("typed")), "cte");
        cte->setClearButtonEnabled(true);
        for (QWidget* c : {static_cast<QWidget*>(lbl), static_cast<QWidget*>(img),
                           static_cast<QWidget*>(btnok), static_cast<QWidget*>(sb), static_cast<QWidget*>(tb),
                           static_cast<QWidget*>(rb), static_cast<QWidget*>(ckb), static_cast<QWidget*>(gb),
                           static_cast<QWidget*>(pc), static_cast<QWidget*>(cte)})
            layout->addWidget(c);
        qy_t = new Query(&w, QStringLiteral("qy_t"));
        new QueryField(qy_t, QStringLiteral("name"), FieldKind::Text, 20, QStringLiteral("Name"));
        new QueryField(qy_t, QStringLiteral("n"), FieldKind::Integer);
        new QueryField(qy_t, QStringLiteral("s"), FieldKind::SmallInt, 0, QStringLiteral("Small"));
        new QueryField(qy_t, QStringLiteral("d"), FieldKind::DateTime, 0, QStringLiteral("Date"));
        new QueryField(qy_t, QStringLiteral("b"), FieldKind::Boolean, 0, QStringLiteral("Flag"));
        new QueryField(qy_t, QStringLiteral("memo"), FieldKind::Memo, 0, QStringLiteral("Memo"));
        new QueryField(qy_t, QStringLiteral("f"), FieldKind::Float, 0, QStringLiteral("Float"));
        Fdata->LocalizeForm(&w);
    }
    QueryField* field(const char* name) const { return qy_t->field(QLatin1String(name)); }
};

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder_;

    IniFile djpk() const { return IniFile(folder_->file(QStringLiteral("djpk_gb.ini"))); }
    void set(const QString& key, const QString& value) {
        IniFile(folder_->file(QStringLiteral("djpk_gb.ini")))
            .writeString(QStringLiteral("Ftest"), key, value);
    }
    void erase(const QString& key) {
        IniFile(folder_->file(QStringLiteral("djpk_gb.ini"))).eraseKey(QStringLiteral("Ftest"), key);
    }

private slots:
    void init() {
        folder_ = std::make_unique<TestProgramFolder>();
        QVERIFY(folder_->start());
    }
    void cleanup() { folder_.reset(); }

    void firstCreationWritesTheDesignTexts() {
        QVERIFY(!Fdata->HasFormCaptions(QStringLiteral("Ftest")));
        Ftest form;
        QVERIFY(Fdata->HasFormCaptions(QStringLiteral("Ftest")));
        const IniFile ini = djpk();
        QCOMPARE(ini.readString(QStringLiteral("Formname"), QStringLiteral("Ftest")),
                 QStringLiteral("Ftest"));
        QCOMPARE(ini.readString(QStringLiteral("Caption"), QStringLiteral("Ftest")),
                 QStringLiteral("Test window"));
        QStringList keys = ini.sectionKeys(QStringLiteral("Ftest"));
        keys.sort();
        QStringList expected{
            QStringLiteral("at_test_cap"),    QStringLiteral("at_test_hint"), QStringLiteral("at_amp_cap"),
            QStringLiteral("at_amp_hint"),    QStringLiteral("lbl_cap"),      QStringLiteral("lbl_hint"),
            QStringLiteral("img_hint"),       QStringLiteral("btnok_cap"),    QStringLiteral("btnok_hint"),
            QStringLiteral("sb_cap"),         QStringLiteral("sb_hint"),      QStringLiteral("rb_cap"),
            QStringLiteral("ckb_cap"),        QStringLiteral("gb_cap"),       QStringLiteral("ts1_cap"),
            QStringLiteral("qy_tname_field"), QStringLiteral("qy_tn_field"),  QStringLiteral("qy_ts_field"),
            QStringLiteral("qy_td_field"),    QStringLiteral("qy_tb_field"),
        };
        expected.sort();
        QCOMPARE(keys, expected);
        const QList<QPair<const char*, QString>> values{
            {"at_test_cap", QStringLiteral("Act")},     {"at_test_hint", QStringLiteral("Act hint")},
            {"at_amp_cap", QStringLiteral("&Open...")}, {"at_amp_hint", QString()},
            {"lbl_cap", QStringLiteral("Label")},       {"lbl_hint", QStringLiteral("lbl hint")},
            {"img_hint", QStringLiteral("img hint")},   {"btnok_cap", QStringLiteral("OK")},
            {"btnok_hint", QStringLiteral("ok hint")},  {"sb_cap", QStringLiteral("Speed")},
            {"rb_cap", QStringLiteral("Radio")},        {"ckb_cap", QStringLiteral("Check")},
            {"gb_cap", QStringLiteral("Group")},        {"ts1_cap", QStringLiteral("Page one")},
            {"qy_tname_field", QStringLiteral("Name")}, {"qy_tn_field", QStringLiteral("n")},
        };
        for (const auto& [key, value] : values)
            QCOMPARE(ini.readString(QStringLiteral("Ftest"), QLatin1String(key), QStringLiteral("<missing>")),
                     value);
        // The design texts stay as they were.
        QCOMPARE(form.btnok->text(), QStringLiteral("OK"));
        QCOMPARE(form.field("n")->displayLabel(), QStringLiteral("n"));
    }

    void laterCreationsReadTheFile() {
        { Ftest first; }
        const IniFile ini = djpk();
        for (const QString& key : ini.sectionKeys(QStringLiteral("Ftest")))
            set(key, QStringLiteral("T ") + key);
        IniFile(folder_->file(QStringLiteral("djpk_gb.ini")))
            .writeString(QStringLiteral("Caption"), QStringLiteral("Ftest"), QString::fromUtf8("測試窗口"));
        Ftest form;
        QCOMPARE(form.w.windowTitle(), QString::fromUtf8("測試窗口"));
        QCOMPARE(form.at_test->text(), QStringLiteral("T at_test_cap"));
        QCOMPARE(form.at_test->toolTip(), QStringLiteral("T at_test_hint"));
        QCOMPARE(form.tb->text(), QStringLiteral("T at_test_cap")); // through its action
        QCOMPARE(form.lbl->text(), QStringLiteral("T lbl_cap"));
        QCOMPARE(form.lbl->toolTip(), QStringLiteral("T lbl_hint"));
        QCOMPARE(form.img->toolTip(), QStringLiteral("T img_hint"));
        QCOMPARE(form.btnok->text(), QStringLiteral("T btnok_cap"));
        QCOMPARE(form.btnok->toolTip(), QStringLiteral("T btnok_hint"));
        QCOMPARE(form.sb->text(), QStringLiteral("T sb_cap"));
        QCOMPARE(form.rb->text(), QStringLiteral("T rb_cap"));
        QCOMPARE(form.ckb->text(), QStringLiteral("T ckb_cap"));
        QCOMPARE(form.pc->tabText(0), QStringLiteral("T ts1_cap"));
        QCOMPARE(form.gb->title(), QStringLiteral("Group")); // written, not applied
        QCOMPARE(form.cte->text(), QStringLiteral("typed"));
        QCOMPARE(form.field("name")->displayLabel(), QStringLiteral("T qy_tname_field"));
        QCOMPARE(form.field("b")->displayLabel(), QStringLiteral("T qy_tb_field"));
        QCOMPARE(form.field("memo")->displayLabel(), QStringLiteral("Memo"));
        // Reading writes nothing.
        QCOMPARE(djpk().sectionKeys(QStringLiteral("Ftest")).size(),
                 ini.sectionKeys(QStringLiteral("Ftest")).size());
    }

    // A listed window with missing keys (an older interrupted start, a hand edit) writes them
    // from its design texts and shows those; the keys it had keep their texts.
    void missingKeysAreWrittenFromTheDesign_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("component"); // what is checked
        QTest::addColumn<QString>("expected");
        QTest::newRow("push button caption")
            << QStringLiteral("btnok_cap") << QStringLiteral("btnok") << QStringLiteral("OK");
        QTest::newRow("push button hint")
            << QStringLiteral("btnok_hint") << QStringLiteral("btnok.hint") << QStringLiteral("ok hint");
        QTest::newRow("tool button caption")
            << QStringLiteral("sb_cap") << QStringLiteral("sb") << QStringLiteral("Speed");
        QTest::newRow("action caption")
            << QStringLiteral("at_test_cap") << QStringLiteral("at_test") << QStringLiteral("Act");
        QTest::newRow("label hint") << QStringLiteral("lbl_hint") << QStringLiteral("lbl.hint")
                                    << QStringLiteral("lbl hint");
        QTest::newRow("image hint") << QStringLiteral("img_hint") << QStringLiteral("img.hint")
                                    << QStringLiteral("img hint");
        QTest::newRow("check box") << QStringLiteral("ckb_cap") << QStringLiteral("ckb")
                                   << QStringLiteral("Check");
        QTest::newRow("tab page") << QStringLiteral("ts1_cap") << QStringLiteral("ts1")
                                  << QStringLiteral("Page one");
        QTest::newRow("field label") << QStringLiteral("qy_tname_field") << QStringLiteral("name")
                                     << QStringLiteral("Name");
    }
    void missingKeysAreWrittenFromTheDesign() {
        QFETCH(QString, key);
        QFETCH(QString, component);
        QFETCH(QString, expected);
        { Ftest first; }
        for (const QString& k : djpk().sectionKeys(QStringLiteral("Ftest")))
            set(k, QStringLiteral("T ") + k);
        erase(key);
        Ftest form;
        const QMap<QString, QString> shown{
            {QStringLiteral("btnok"), form.btnok->text()},
            {QStringLiteral("btnok.hint"), form.btnok->toolTip()},
            {QStringLiteral("sb"), form.sb->text()},
            {QStringLiteral("at_test"), form.at_test->text()},
            {QStringLiteral("lbl.hint"), form.lbl->toolTip()},
            {QStringLiteral("img.hint"), form.img->toolTip()},
            {QStringLiteral("ckb"), form.ckb->text()},
            {QStringLiteral("ts1"), form.pc->tabText(0)},
            {QStringLiteral("name"), form.field("name")->displayLabel()},
        };
        QVERIFY(shown.contains(component));
        QCOMPARE(shown.value(component), expected);
        QCOMPARE(djpk().readString(QStringLiteral("Ftest"), key, QStringLiteral("<missing>")), expected);
        QCOMPARE(form.rb->text(), QStringLiteral("T rb_cap"));
        QCOMPARE(djpk().readString(QStringLiteral("Ftest"), QStringLiteral("rb_cap")),
                 QStringLiteral("T rb_cap"));
    }

    // The first creation writes its texts at once. When the write fails (here the file may
    // not grow, as on a full disk) the file is left as it was, the window is not listed with
    // half its keys, the failure is said once (not before every window) and the window opens
    // with its design texts; the next creation writes them all.
    void unwritableFileIsSaidAndTheWindowOpens() {
        const QString path = folder_->file(QStringLiteral("djpk_gb.ini"));
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        Prompt::clearAsked();
        {
            const FileSizeLimit full(bytes.size() + 40); // room for a key or two only
            for (int k = 0; k < 2; ++k) {
                Ftest form;
                QCOMPARE(form.w.windowTitle(), QStringLiteral("Test window"));
                QCOMPARE(form.btnok->text(), QStringLiteral("OK"));
                QCOMPARE(form.field("name")->displayLabel(), QStringLiteral("Name"));
            }
        }
        QCOMPARE(Prompt::asked().size(), 1);
        QVERIFY2(Prompt::asked().at(0).text.startsWith(
                     Fdata->GetMsg(QStringLiteral("0373")).section(QStringLiteral("%s"), 0, 0)),
                 qPrintable(Prompt::asked().at(0).text));
        QVERIFY2(Prompt::asked().at(0).text.contains(path), qPrintable(Prompt::asked().at(0).text));
        QCOMPARE(Prompt::asked().at(0).flags, int(Prompt::WarningOk));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        QVERIFY(!Fdata->HasFormCaptions(QStringLiteral("Ftest")));
        Ftest form;
        QCOMPARE(djpk().readString(QStringLiteral("Ftest"), QStringLiteral("btnok_cap")),
                 QStringLiteral("OK"));
        QCOMPARE(djpk().readString(QStringLiteral("Ftest"), QStringLiteral("qy_tb_field")),
                 QStringLiteral("Flag"));
    }

    // A blank Formname value unlists the window: its next creation writes its design texts again.
    void blankFormnameWritesAgain() {
        { Ftest first; }
        set(QStringLiteral("btnok_cap"), QStringLiteral("Translated"));
        erase(QStringLiteral("rb_cap"));
        IniFile(folder_->file(QStringLiteral("djpk_gb.ini")))
            .writeString(QStringLiteral("Formname"), QStringLiteral("Ftest"), QStringLiteral("   "));
        QVERIFY(!Fdata->HasFormCaptions(QStringLiteral("Ftest")));
        Ftest form;
        QCOMPARE(form.btnok->text(), QStringLiteral("OK"));
        const IniFile ini = djpk();
        QCOMPARE(ini.readString(QStringLiteral("Formname"), QStringLiteral("Ftest")),
                 QStringLiteral("Ftest"));
        QCOMPARE(ini.readString(QStringLiteral("Ftest"), QStringLiteral("btnok_cap")), QStringLiteral("OK"));
        QCOMPARE(ini.readString(QStringLiteral("Ftest"), QStringLiteral("rb_cap")), QStringLiteral("Radio"));
    }

    // The data module's labels: a removed key keeps the designed label; an edited one shows.
    void dataModuleLabels() {
        IniFile ini(folder_->file(QStringLiteral("djpk_gb.ini")));
        QCOMPARE(ini.readString(QStringLiteral("Formname"), QStringLiteral("Fdata")),
                 QStringLiteral("Fdata"));
        QCOMPARE(ini.readString(QStringLiteral("Fdata"), QStringLiteral("qy_itemmanalt_file_field")),
                 QString::fromUtf8("項目文件"));
        ini.eraseKey(QStringLiteral("Fdata"), QStringLiteral("qy_itemmanalt_file_field"));
        ini.writeString(QStringLiteral("Fdata"), QStringLiteral("qy_userur_no_field"),
                        QStringLiteral("Account"));
        ini.writeString(QStringLiteral("Fdata"), QStringLiteral("qy_statecountdj_field"),
                        QStringLiteral("Done"));
        TFdata second(folder_->path());
        QVERIFY(second.DataModuleCreate());
        QCOMPARE(second.qy_itemmana->field(QStringLiteral("lt_file"))->displayLabel(),
                 QString::fromUtf8("項目文件"));
        QCOMPARE(second.qy_user->field(QStringLiteral("ur_no"))->displayLabel(), QStringLiteral("Account"));
        QCOMPARE(second.qy_state->field(QStringLiteral("cntdj"))->displayLabel(), QStringLiteral("Done"));
        // Reading does not put the removed key back.
        QVERIFY(!ini.valueExists(QStringLiteral("Fdata"), QStringLiteral("qy_itemmanalt_file_field")));
    }
};

MVDJ_TEST_MAIN(TestWindowTexts)
#include "test_windowtexts.moc"
