#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "GridFilterProxy.h"
#include "GridFooter.h"
#include "ListWindowSupport.h"
#include "PhotoEdit.h"
#include "PictureBox.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Seed.h"
#include "Sql.h"
#include "Ujianpin.h"
#include "Umain.h"
#include "Utemp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

const QString& kItem = ProjectFixture::item;

void addTeam(const QString& index, const QString& team) {
    Seed::team(kItem, index, {{"ct_sort", index}, {"ct_team", team}});
}

void addPrize(const QString& index, const QString& level, const QVariant& qty = 1, const QVariant& per = 1,
              const QString& md = QStringLiteral("00")) {
    Seed::prize(kItem, index, {{"jx_level", level}, {"jx_qty", qty}, {"jx_per", per}, {"jx_md", md}});
}

// "key level qty/per count/mod md" of a stored prize, "-" for an empty value.
QString dbPrize(const QString& index) {
    QSqlQuery q = Sql::run(Database::ado,
                           QStringLiteral("select jx_level, jx_qty, jx_per, jx_count, jx_mod, jx_md from "
                                          "jianpin where jx_file=? and jx_index=?"),
                           {kItem, index});
    if (!q.next())
        return QString();
    auto v = [&q](int i) { return q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString(); };
    return index + QLatin1Char(' ') + v(0) + QLatin1Char(' ') + v(1) + QLatin1Char('/') + v(2) +
           QLatin1Char(' ') + v(3) + QLatin1Char('/') + v(4) + QLatin1Char(' ') + v(5);
}

QStringList dbKeys() {
    QStringList out;
    QSqlQuery q =
        Sql::run(Database::ado,
                 QStringLiteral("select jx_index from jianpin where jx_file=? order by jx_index"), {kItem});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TFjianpin* openPrizes() {
    TFmain::runOpener(QStringLiteral("at_base_jjianxian"));
    return Fjianpin;
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types a value into a spin edit and leaves it with Enter.
void typeInto(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

QString picture(const QString& file, const QSize& size) {
    QDir().mkpath(QFileInfo(file).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    if (!image.save(file))
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

} // namespace

class TestPrizes : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        addTeam(QStringLiteral("01"), QStringLiteral("First"));
        addTeam(QStringLiteral("02"), QStringLiteral("Second"));
    }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fjianpin, nullptr);
    }

    // The draw list: "0046" for all names, then the teams; a value naming no item shows as
    // it is. The footer counts the levels and sums the quantities.
    void drawListAndFooter() {
        addPrize(QStringLiteral("A01"), QStringLiteral("First prize"), 3, 1, QStringLiteral("02"));
        addPrize(QStringLiteral("A02"), QStringLiteral("Second prize"), 10, 3, QStringLiteral("00"));
        addPrize(QStringLiteral("A03"), QStringLiteral("Third prize"), 5, 5, QStringLiteral("09"));
        TFjianpin* form = openPrizes();
        QCOMPARE(form->windowTitle(), s("獎項資料"));
        QCOMPARE(queryOf(form)->sql(), s("select * from jianpin where jx_file=? order by jx_index"));
        QCOMPARE(named<QComboBox>(form, "cicbmd")->count(), 3);
        QCOMPARE(named<QComboBox>(form, "cicbmd")->itemText(0), CatalogueText(QStringLiteral("0046")));
        QCOMPARE(named<QComboBox>(form, "cicbmd")->itemData(0).toString(), s("00"));
        QCOMPARE(named<QComboBox>(form, "cicbmd")->itemText(2), s("Second"));
        QCOMPARE(named<QComboBox>(form, "cicbmd")->itemData(2).toString(), s("02"));
        QCOMPARE(named<QComboBox>(form, "cicbmd")->maxVisibleItems(), 20);
        QCOMPARE(form->pasteHint(), s("1.編號2.獎項等級3.獎品名稱4.獎品數量5.每次抽取"));

        const int md = form->gridColumn(QStringLiteral("jx_md"));
        QCOMPARE(md, 3);
        // The text the grid's cell shows.
        auto shown = [form, md](int row) { return gridOf(form)->model()->index(row, md).data().toString(); };
        const QString all = CatalogueText(QStringLiteral("0046"));
        QCOMPARE(shown(0), s("Second"));
        QCOMPARE(shown(1), all);
        QCOMPARE(shown(2), s("09"));
        QCOMPARE(form->footerText(QStringLiteral("jx_level")), s("Count:3"));
        QCOMPARE(form->footerText(QStringLiteral("jx_qty")), s("18"));
        // The sum stands right under the right-aligned quantities, the count as its levels.
        GridFooter* footer = named<GridFooter>(form, "cgdtvfooter");
        QCOMPARE(footer->alignment(form->gridColumn(QStringLiteral("jx_qty"))),
                 Qt::Alignment(Qt::AlignRight));
        QCOMPARE(footer->alignment(form->gridColumn(QStringLiteral("jx_level"))),
                 Qt::Alignment(Qt::AlignLeft));

        // The column filter, the sorting and the export see the descriptions, not the codes.
        QCOMPARE(gridProxyOf(form)->distinctTexts(md), (QStringList{s("09"), s("Second"), all}));
        gridProxyOf(form)->setCondition(md, {GridFilterProxy::Condition::Equals, s("Second")});
        QCOMPARE(gridOf(form)->model()->rowCount(), 1);
        QCOMPARE(shown(0), s("Second"));
        gridProxyOf(form)->clearConditions();
        gridOf(form)->sortByColumn(md, Qt::AscendingOrder);
        QCOMPARE((QStringList{shown(0), shown(1), shown(2)}),
                 (QStringList{s("09"), s("Second"), all})); // code point order: CJK after Latin
        const QString file = fx->folder.file(QStringLiteral("prizes.xlsx"));
        Prompt::setNextFileName(file);
        actionOf(form, "at_Export")->trigger();
        const QList<QStringList> sheet = readXlsxSheet(file);
        QCOMPARE(sheet.size(), 4);
        QCOMPARE(sheet.at(1).value(md), s("09"));
        QCOMPARE(sheet.at(2).value(md), s("Second"));
        QCOMPARE(sheet.at(3).value(md), all);
        gridOf(form)->sortByColumn(-1, Qt::AscendingOrder);

        queryOf(form)->setRecNo(2);
        QCOMPARE(named<QComboBox>(form, "cicbmd")->currentIndex(), -1);
        QCOMPARE(named<QComboBox>(form, "cicbmd")->placeholderText(), s("09"));
        queryOf(form)->setRecNo(0);
        QCOMPARE(named<QComboBox>(form, "cicbmd")->currentText(), s("Second"));
    }

    // A new row: key "A" + stored count + 1, one prize, one per draw, one draw, all names.
    // The key is not compared with the stored ones: the user may change it before saving.
    void newRowValuesAndKey_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("saveAs");
        QTest::newRow("first") << QStringList() << s("A01") << s("A01");
        QTest::newRow("after a gap the count, not the highest key")
            << L({"A01", "A03"}) << s("A03") << s("A02");
        QStringList many;
        for (int i = 1; i <= 99; ++i)
            many << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("the hundredth") << many << s("A100") << s("A100");
    }
    void newRowValuesAndKey() {
        QFETCH(QStringList, stored);
        QFETCH(QString, key);
        QFETCH(QString, saveAs);
        for (const QString& k : stored)
            addPrize(k, k);
        TFjianpin* form = openPrizes();
        whileHosted([form, key, saveAs] {
            QCOMPARE(named<QLineEdit>(form, "ctejxcode")->text(), key);
            QCOMPARE(named<QSpinBox>(form, "cceqty")->value(), 1);
            QCOMPARE(named<QSpinBox>(form, "cceper")->value(), 1);
            QCOMPARE(named<QComboBox>(form, "cicbmd")->currentText(), CatalogueText(QStringLiteral("0046")));
            QVERIFY(named<PictureBox>(form, "imgjx")->isEmpty());
            if (saveAs != key) {
                named<QLineEdit>(form, "ctejxcode")->selectAll();
                QTest::keyClicks(named<QLineEdit>(form, "ctejxcode"), saveAs);
            }
            QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), QStringLiteral("Grand"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QCOMPARE(dbPrize(saveAs), saveAs + s(" Grand 1/1 1/- 00"));
    }

    // The quantity and per-draw editors: a value of 0 or less becomes 1; the draws follow.
    void quantityAndPerDraw_data() {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("per");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10/3") << s("10") << s("3") << s("10/3 4/1");
        QTest::newRow("9/3") << s("9") << s("3") << s("9/3 3/-");
        QTest::newRow("2/5") << s("2") << s("5") << s("2/5 1/2");
        QTest::newRow("quantity 0") << s("0") << s("3") << s("1/3 1/1");
        QTest::newRow("quantity negative") << s("-4") << s("1") << s("1/1 1/-");
        // The per-draw editor's minimum is 1: a 0 or a minus sign is not taken.
        QTest::newRow("per 0") << s("7") << s("0") << s("7/1 7/-");
        QTest::newRow("per negative") << s("7") << s("-2") << s("7/2 4/1");
    }
    void quantityAndPerDraw() {
        QFETCH(QString, qty);
        QFETCH(QString, per);
        QFETCH(QString, expected);
        addPrize(QStringLiteral("A01"), QStringLiteral("Level"), 1, 1, QStringLiteral("02"));
        TFjianpin* form = openPrizes();
        whileHosted([=] {
            typeInto(named<QSpinBox>(form, "cceqty"), qty);
            QCOMPARE(QApplication::focusWidget(), named<QSpinBox>(form, "cceper"));
            typeInto(named<QSpinBox>(form, "cceper"), per);
            QCOMPARE(QApplication::focusWidget(), named<QComboBox>(form, "cicbmd"));
            QCOMPARE(named<QSpinBox>(form, "cceqty")->value(),
                     expected.section(QLatin1Char('/'), 0, 0).toInt());
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        // The draw list of the row stays as it was.
        QCOMPARE(dbPrize(QStringLiteral("A01")), s("A01 Level ") + expected + s(" 02"));
    }

    // A stored per-draw count of 0 or empty is raised to 1 when the quantity is edited.
    void storedPerDrawZeroIsRaised() {
        addPrize(QStringLiteral("A01"), QStringLiteral("Level"), 1, 0);
        addPrize(QStringLiteral("A02"), QStringLiteral("Other"), 1, QVariant());
        TFjianpin* form = openPrizes();
        for (int row : {0, 1}) {
            queryOf(form)->setRecNo(row);
            whileHosted([form] {
                typeInto(named<QSpinBox>(form, "cceqty"), QStringLiteral("6"));
                QCOMPARE(named<QSpinBox>(form, "cceper")->value(), 1);
                click(named<QPushButton>(form, "btnSave"));
            });
            actionOf(form, "at_edit")->trigger();
        }
        QCOMPARE(dbPrize(QStringLiteral("A01")), s("A01 Level 6/1 6/- 00"));
        QCOMPARE(dbPrize(QStringLiteral("A02")), s("A02 Other 6/1 6/- 00"));
    }

    // Paste: five columns, four columns (the new row's per-draw count), an empty quantity;
    // always all names. A per-draw count of 0 ends the paste, the rows before it stay.
    void paste() {
        TFjianpin* form = openPrizes();
        QApplication::clipboard()->setText(
            QStringLiteral("A05\tFirst\tCar\t10\t3\r\nA06\tSecond\tBike\t4\r\nA07\tThird\tPen\t\t2\r\n"));
        actionOf(form, "at_Paste")->trigger();
        QCOMPARE(dbPrize(QStringLiteral("A05")), s("A05 First 10/3 4/1 00"));
        QCOMPARE(dbPrize(QStringLiteral("A06")), s("A06 Second 4/1 4/- 00"));
        QCOMPARE(dbPrize(QStringLiteral("A07")), s("A07 Third -/2 0/- 00"));

        QApplication::clipboard()->setText(
            QStringLiteral("A08\tFourth\tCup\t5\t1\r\nA09\tFifth\tHat\t5\t0\r\n"
                           "A10\tSixth\tBag\t5\t1\r\n"));
        Prompt::clearAsked();
        QVERIFY(!runGuarded([form] { form->at_PasteExecute(); }));
        QCOMPARE(Prompt::asked().last().kind, s("error"));
        QVERIFY(Prompt::asked().last().text.contains(s("每次抽取")));
        QCOMPARE(dbKeys(), L({"A05", "A06", "A07", "A08"}));

        QApplication::clipboard()->setText(QStringLiteral("A11\tSeventh\tCap\tmany\t1\r\n"));
        QVERIFY(!runGuarded([form] { form->at_PasteExecute(); }));
        QCOMPARE(dbKeys(), L({"A05", "A06", "A07", "A08"}));
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    // The photo: "+" starts in the program's jianpin folder and stores the folder; "-" asks
    // "0026" first. Edit shows the row's photo; a missing file shows none.
    void photo() {
        const QString file = picture(fx->folder.path() + QStringLiteral("jianpin/car.jpg"), QSize(30, 20));
        addPrize(QStringLiteral("A01"), QStringLiteral("Level"));
        TFjianpin* form = openPrizes();
        whileHosted([form, file] {
            QVERIFY(named<PictureBox>(form, "imgjx")->isEmpty());
            Prompt::setNextFileName(file);
            named<PhotoEdit>(form, "cdephoto")->addButton()->click();
            QCOMPARE(named<PictureBox>(form, "imgjx")->picture().size(), QSize(30, 20));
            QCOMPARE(named<PhotoEdit>(form, "cdephoto")->text()->text(), s("car.jpg"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().first().text, fx->folder.path() + QStringLiteral("jianpin/"));
        QCOMPARE(Sql::scalar(Database::ado, QStringLiteral("select jx_photopath from jianpin")).toString(),
                 fx->folder.path() + QStringLiteral("jianpin/"));

        Prompt::clearAsked();
        whileHosted([form] {
            QCOMPARE(named<PictureBox>(form, "imgjx")->picture().size(), QSize(30, 20));
            named<PhotoEdit>(form, "cdephoto")->removeButton()->click(); // answered No, its default
            QCOMPARE(named<PhotoEdit>(form, "cdephoto")->text()->text(), s("car.jpg"));
            Prompt::setNextAnswer(Prompt::IdYes);
            named<PhotoEdit>(form, "cdephoto")->removeButton()->click();
            QVERIFY(named<PictureBox>(form, "imgjx")->isEmpty());
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().first().text, CatalogueText(QStringLiteral("0026")));
        QCOMPARE(Prompt::asked().first().flags, int(Prompt::QuestionYesNoDefNo));
        QVERIFY(Sql::scalar(Database::ado, QStringLiteral("select jx_photoname from jianpin"))
                    .toString()
                    .isEmpty());

        Sql::exec(Database::ado,
                  QStringLiteral("update jianpin set jx_photopath='\\pics\\', jx_photoname='gone.jpg'"));
        actionOf(form, "at_Refrech")->trigger();
        Prompt::clearAsked();
        whileHosted([form] {
            QVERIFY(named<PictureBox>(form, "imgjx")->isEmpty());
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QVERIFY(Prompt::asked().isEmpty());
    }

    // The editors' own keys, where the host leaves spin edits and the draw list alone.
    void editorKeys() {
        addPrize(QStringLiteral("A01"), QStringLiteral("Level"));
        TFjianpin* form = openPrizes();
        whileHosted([form] {
            auto at = [] { return QApplication::focusWidget(); };
            named<QSpinBox>(form, "cceqty")->setFocus();
            QTest::keyClick(named<QSpinBox>(form, "cceqty"), Qt::Key_Up);
            QCOMPARE(at(), named<QLineEdit>(form, "ctejxname"));
            named<QSpinBox>(form, "cceqty")->setFocus();
            QTest::keyClick(named<QSpinBox>(form, "cceqty"), Qt::Key_PageDown);
            QCOMPARE(at(), named<QSpinBox>(form, "cceper"));
            QTest::keyClick(named<QSpinBox>(form, "cceper"), Qt::Key_Up);
            QCOMPARE(at(), named<QSpinBox>(form, "cceqty"));
            QCOMPARE(named<QSpinBox>(form, "cceqty")->value(), 1); // Up moved, it did not step
            QTest::keyClick(named<QSpinBox>(form, "cceqty"), Qt::Key_Return);
            QTest::keyClick(named<QSpinBox>(form, "cceper"), Qt::Key_PageDown);
            QCOMPARE(at(), named<QComboBox>(form, "cicbmd"));
            QTest::keyClick(named<QComboBox>(form, "cicbmd"), Qt::Key_Up);
            QCOMPARE(at(), named<QSpinBox>(form, "cceper"));
            QTest::keyClick(named<QSpinBox>(form, "cceper"), Qt::Key_Return);
            QCOMPARE(at(), named<QComboBox>(form, "cicbmd"));
            QTest::keyClick(named<QComboBox>(form, "cicbmd"), Qt::Key_Down);
            QCOMPARE(at(), named<PhotoEdit>(form, "cdephoto")->text());
            named<QComboBox>(form, "cicbmd")->setFocus();
            QTest::keyClick(named<QComboBox>(form, "cicbmd"), Qt::Key_Return);
            QCOMPARE(at(), named<PhotoEdit>(form, "cdephoto")->text());
            QCOMPARE(named<QComboBox>(form, "cicbmd")->currentIndex(), 0);
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(dbPrize(QStringLiteral("A01")), s("A01 Level 1/1 -/- 00"));
    }
};

MVDJ_TEST_MAIN(TestPrizes)

#include "test_prizes.moc"
