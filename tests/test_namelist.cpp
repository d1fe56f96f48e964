#include "AppTestMain.h"
#include "Application.h"
#include "BuildPanel.h"
#include "Catalogue.h"
#include "ListWindowSupport.h"
#include "PhotoEdit.h"
#include "PictureBox.h"
#include "Projects.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Seed.h"
#include "Session.h"
#include "Sql.h"
#include "Umain.h"
#include "Updata.h"
#include "Upsnmd.h"
#include "Utemp.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString& kItem = ProjectFixture::item;

void addTeam(const QString& index, const QString& team) {
    Seed::team(kItem, index, {{"ct_sort", index}, {"ct_team", team}});
}

void addPerson(const QString& num, const QString& team, const QString& photoPath = QString(),
               const QString& photoName = QString()) {
    Seed::name(kItem, num, {{"pn_team", team}, {"pn_photopath", photoPath}, {"pn_photoname", photoName}});
}

// "number/team" of every stored participant of the project, by number.
QStringList dbPersons() {
    QStringList out;
    QSqlQuery q = Sql::run(
        TFdata::ado, QStringLiteral("select pn_num, pn_team from psnperson where pn_file=? order by pn_num"),
        {kItem});
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

QString dbValue(const QString& num, const QString& column) {
    return Sql::scalar(TFdata::ado,
                       QStringLiteral("select ") + column +
                           QStringLiteral(" from psnperson where pn_file=? and pn_num=?"),
                       {kItem, num})
        .toString();
}

// The numbers the list shows, in its order.
QStringList listed(TFpsnmd* form) {
    QStringList out;
    const QAbstractItemModel* m = gridOf(form)->model();
    const int column = form->gridColumn(QStringLiteral("pn_num"));
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

TFpsnmd* openNames() {
    TFmain::runOpener(QStringLiteral("at_base_mingdan"));
    return Fpsnmd;
}

// The user moves to a team in the team grid.
void focusTeam(TFpsnmd* form, int row) {
    QApplication::setActiveWindow(Fmain);
    named<QTableView>(form, "cgdtvteam")->setFocus();
    QVERIFY(named<QTableView>(form, "cgdtvteam")->hasFocus());
    named<QTableView>(form, "cgdtvteam")
        ->setCurrentIndex(named<QueryModel>(form, "ds_psnteam")->index(row, 0));
}

void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void find(TFpsnmd* form, const QString& number) {
    whileHosted([=] {
        named<QLineEdit>(form, "qryv1")->setText(number);
        click(named<QPushButton>(form, "btnfindok"));
    });
    actionOf(form, "at_find")->trigger();
}

QString picture(const QString& file, const QSize& size, const char* format = nullptr) {
    QDir().mkpath(QFileInfo(file).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (!image.save(file, format))
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

void touch(const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file));
    f.write("text");
}

QSize sizeOf(const QString& file) {
    return QImageReader(file).size();
}

} // namespace

class TestNameList : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    QString projectDir() const { return fx->folder.path() + kItem + QLatin1Char('/'); }

private slots:
    void init() {
        fx = std::make_unique<ProjectFixture>();
        addTeam(QStringLiteral("01"), QStringLiteral("First"));
        addTeam(QStringLiteral("02"), QStringLiteral("Second"));
        addPerson(QStringLiteral("101"), QStringLiteral("01"));
        addPerson(QStringLiteral("102"), QStringLiteral("01"));
        addPerson(QStringLiteral("201"), QStringLiteral("02"));
        addPerson(QStringLiteral("310"), QStringLiteral("02"));
    }
    void cleanup() {
        fx.reset();
        QCOMPARE(Fpsnmd, nullptr);
    }

    void rowsAndLayout() {
        TFpsnmd* form = openNames();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), s("名單資料"));
        QCOMPARE(named<Query>(form, "qy_psnteam")->sql(),
                 s("select * from psnteam where ct_file=? order by ct_sort"));
        QCOMPARE(named<QueryModel>(form, "ds")->columnCount(), 6);
        QCOMPARE(gridOf(form)->columnWidth(0), 112);
        QCOMPARE(named<QTableView>(form, "cgdtvteam")->columnWidth(0), 158);
        QCOMPARE(queryOf(form)->field(QStringLiteral("pn_num"))->tag(), 3);
        QCOMPARE(named<QWidget>(form, "PanTmp")->size(), QSize(444, 242));
        QCOMPARE(named<QWidget>(form, "panfind")->size(), QSize(337, 213));
        QCOMPARE(named<QWidget>(form, "panimgbatch")->size(), QSize(423, 244));
        QCOMPARE(findRowCount(form), 4);
        QCOMPARE(form->pasteHint(), s("1.號碼"));
        QCOMPARE(named<QSpinBox>(form, "pic_wth")->value(), 180);
        QCOMPARE(named<QSpinBox>(form, "pic_hgh")->value(), 150);
        QCOMPARE(named<QSpinBox>(form, "pic_scale")->value(), 50);
        QVERIFY(named<QWidget>(form, "panright")->minimumWidth() >= 185);
        QCOMPARE(form->footerText(QStringLiteral("pn_num")), s("Count:2"));
    }

    // The list shows the focused team's names; only the user's move in the team grid
    // changes the team, also when the window is not the active one, and a new or pasted name
    // goes to the focused team. The new-name panel starts in its first editor.
    void newNamesGoToTheFocusedTeam() {
        TFpsnmd* form = openNames();
        QCOMPARE(listed(form), L({"101", "102"}));

        // A move the program makes, without the team grid's focus, leaves the list alone.
        gridOf(form)->setFocus();
        named<Query>(form, "qy_psnteam")->setRecNo(1);
        QCOMPARE(listed(form), L({"101", "102"}));
        named<Query>(form, "qy_psnteam")->setRecNo(0);

        // A click on the second team while no window of the program is active.
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::focusWidget());
        const QRect second = named<QTableView>(form, "cgdtvteam")
                                 ->visualRect(named<QueryModel>(form, "ds_psnteam")->index(1, 0));
        QVERIFY(second.isValid());
        QTest::mouseClick(named<QTableView>(form, "cgdtvteam")->viewport(), Qt::LeftButton, {},
                          second.center());
        QCOMPARE(form->focusedTeam(), s("02"));
        QCOMPARE(listed(form), L({"201", "310"}));

        QApplication::setActiveWindow(Fmain);
        whileHosted([form] {
            QCOMPARE(QApplication::focusWidget(), named<QLineEdit>(form, "ctenum"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_new")->trigger();
        QApplication::clipboard()->setText(QStringLiteral("260\r\n270\r\n"));
        actionOf(form, "at_Paste")->trigger();
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "250/02", "260/02", "270/02", "310/02"}));
        // New rows stand after the read ones until the list is read again.
        QCOMPARE(listed(form), L({"201", "310", "250", "260", "270"}));

        // Refresh reads the teams again and lists the first team.
        actionOf(form, "at_Refrech")->trigger();
        QCOMPARE(form->focusedTeam(), s("01"));
        QCOMPARE(listed(form), L({"101", "102"}));
    }

    // A find stays in force while the team changes: each team shows its own matches.
    void findThenChangeTeam() {
        TFpsnmd* form = openNames();
        find(form, QStringLiteral("1"));
        QCOMPARE(listed(form), L({"101", "102"}));
        focusTeam(form, 1);
        QCOMPARE(listed(form), L({"201", "310"}));
        find(form, QStringLiteral("0"));
        QCOMPARE(listed(form), L({"201", "310"}));
        find(form, QStringLiteral("31"));
        QCOMPARE(listed(form), L({"310"}));
        focusTeam(form, 0);
        QVERIFY(listed(form).isEmpty());
        actionOf(form, "at_Refrech")->trigger(); // repeats the find
        QVERIFY(listed(form).isEmpty());
    }

    // A repeated number in the project is refused, in the edit panel as in a paste.
    void repeatedNumberRefused() {
        TFpsnmd* form = openNames();
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctenum"),
                             QStringLiteral("201")); // a number of the other team
            click(named<QPushButton>(form, "btnSave"));
            QVERIFY(Ftemp && Ftemp->isVisible());
            Prompt::setNextAnswer(Prompt::IdNo);
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_new")->trigger();
        QVERIFY(Prompt::askedTexts().join(QLatin1Char('|')).contains(QStringLiteral("201")));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "310/02"}));

        // A paste stops at the repeated number; the rows before it stay.
        Prompt::clearAsked();
        QApplication::clipboard()->setText(QStringLiteral("120\r\n201\r\n130\r\n"));
        QVERIFY(!runGuarded([form] { form->at_PasteExecute(); }));
        QVERIFY(Prompt::asked().last().text.contains(QStringLiteral("201")));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "120/01", "201/02", "310/02"}));

        // Keeping one's own number is no repetition.
        queryOf(form)->setRecNo(0);
        whileHosted([form] {
            QTest::keyClicks(named<QLineEdit>(form, "ctetel"), QStringLiteral("555"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(dbValue(QStringLiteral("101"), QStringLiteral("pn_tel")), s("555"));
    }

    // Folder import: one row per file whose name is not yet a number of the listed rows
    // (all teams; after a find the found ones); sub-folders add none; one batch write.
    void folderImport() {
        const QString dir = projectDir() + QStringLiteral("number/pics");
        picture(dir + QStringLiteral("/101.jpg"), QSize(8, 8));
        picture(dir + QStringLiteral("/b.png"), QSize(8, 8));
        touch(dir + QStringLiteral("/readme.txt"));
        picture(dir + QStringLiteral("/sub/c.jpg"), QSize(8, 8));
        TFpsnmd* form = openNames();
        focusTeam(form, 1);

        Prompt::setNextFileName(QString()); // the folder browser cancelled: nothing happens
        click(named<QPushButton>(form, "btnleaddirect"));
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).kind, s("folder"));
        QCOMPARE(Prompt::asked().at(0).caption, Fdata->GetMsg(QStringLiteral("0018")));
        QCOMPARE(Prompt::asked().at(0).text, projectDir() + QStringLiteral("number/"));

        Prompt::clearAsked();
        Prompt::setNextFileName(dir);
        Prompt::setNextAnswer(Prompt::IdNo);
        click(named<QPushButton>(form, "btnleaddirect"));
        QCOMPARE(Prompt::asked().at(1).text, Fdata->GetMsg(QStringLiteral("0035")));
        QCOMPARE(dbPersons().size(), 4);

        Prompt::setNextFileName(dir);
        click(named<QPushButton>(form, "btnleaddirect"));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "310/02", "b/02", "readme/02"}));
        QCOMPARE(dbValue(QStringLiteral("b"), QStringLiteral("pn_photopath")), s("\\number\\pics/"));
        QCOMPARE(dbValue(QStringLiteral("readme"), QStringLiteral("pn_photoname")), s("readme.txt"));
        QCOMPARE(listed(form), L({"201", "310", "b", "readme"}));
        QCOMPARE(queryOf(form)->recNo(), 0);
        QVERIFY(!queryOf(form)->hasPendingChanges());
    }

    // After a find the files are compared with the found rows only; a number that another
    // participant of the project has is refused before anything is added.
    void folderImportAfterFind() {
        const QString dir = projectDir() + QStringLiteral("number/more");
        picture(dir + QStringLiteral("/102.jpg"), QSize(8, 8));
        picture(dir + QStringLiteral("/x.jpg"), QSize(8, 8));
        TFpsnmd* form = openNames();
        find(form, QStringLiteral("101"));
        Prompt::clearAsked();
        Prompt::setNextFileName(dir);
        QVERIFY(!runGuarded([form] { form->btnleaddirectClick(); }));
        const QString error = Prompt::asked().last().text;
        QCOMPARE(Prompt::asked().last().kind, s("error"));
        QVERIFY2(error.contains(QStringLiteral("102")), qPrintable(error));
        QCOMPARE(dbPersons().size(), 4);
        QCOMPARE(listed(form), L({"101"}));

        QFile::remove(dir + QStringLiteral("/102.jpg"));
        Prompt::setNextFileName(dir + QLatin1Char('/'));
        click(named<QPushButton>(form, "btnleaddirect"));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "310/02", "x/01"}));
        // The new row is listed beside the found ones until the next find or refresh.
        QCOMPARE(listed(form), L({"101", "x"}));
    }

    // A file's name gives its number as a pasted cell would: trimmed of blanks and line breaks
    // at its ends, cut to the number's 20 characters; two names that give one number add one
    // row. The photo keeps the file's whole name.
    void folderImportFitsNumbersToTheirColumn() {
        const QString dir = projectDir() + QStringLiteral("number/odd");
        const QString twenty(20, QLatin1Char('5'));
        touch(dir + QStringLiteral("/ 401 .jpg"));
        touch(dir + QStringLiteral("/402\n.jpg"));
        touch(dir + QLatin1Char('/') + QString(200, QLatin1Char('5')) + QStringLiteral(".jpg"));
        touch(dir + QLatin1Char('/') + twenty + QStringLiteral(".png"));
        TFpsnmd* form = openNames();
        focusTeam(form, 1);
        Prompt::setNextFileName(dir);
        click(named<QPushButton>(form, "btnleaddirect"));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "310/02", "401/02", "402/02"}) +
                                  QStringList{twenty + QStringLiteral("/02")});
        QCOMPARE(dbValue(QStringLiteral("401"), QStringLiteral("pn_photoname")), s(" 401 .jpg"));
        QCOMPARE(dbValue(twenty, QStringLiteral("pn_photoname")), twenty + QStringLiteral(".png"));
    }

    // Clearing a team asks for the code and then "0045"; after a find only the found names
    // of the focused team go.
    void clearAfterFind() {
        addPerson(QStringLiteral("111"), QStringLiteral("01"));
        addPerson(QStringLiteral("211"), QStringLiteral("02"));
        TFpsnmd* form = openNames();
        find(form, QStringLiteral("1"));
        QCOMPARE(listed(form), L({"101", "102", "111"}));
        find(form, QStringLiteral("11"));
        QCOMPARE(listed(form), L({"111"}));

        // A wrong code: "0017", nothing deleted.
        Prompt::clearAsked();
        Projects::setNextConfirmCode(QStringLiteral("1234"));
        Prompt::setNextText(QStringLiteral("4321"));
        click(named<QPushButton>(form, "btnclear"));
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0017")));
        // An empty answer: silent.
        Prompt::clearAsked();
        Prompt::setNextText(QString());
        click(named<QPushButton>(form, "btnclear"));
        QCOMPARE(Prompt::asked().size(), 1);
        // The right code, then No.
        Prompt::clearAsked();
        Projects::setNextConfirmCode(QStringLiteral("1234"));
        Prompt::setNextText(QStringLiteral("1234"));
        click(named<QPushButton>(form, "btnclear"));
        QCOMPARE(Prompt::asked().last().text, Fdata->FormatMsg(QStringLiteral("0045"), {s("First")}));
        QCOMPARE(Prompt::asked().last().flags, int(Prompt::WarningYesNoDefNo));
        QCOMPARE(dbPersons().size(), 6);
        // Yes.
        Projects::setNextConfirmCode(QStringLiteral("1234"));
        Prompt::setNextText(QStringLiteral("1234"));
        Prompt::setNextAnswer(Prompt::IdYes);
        click(named<QPushButton>(form, "btnclear"));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "211/02", "310/02"}));
        QVERIFY(listed(form).isEmpty());
    }

    // The picture number takes the file's name as the number, writes at once, and on an
    // empty list adds a row; a number another participant has is refused.
    void pictureNumber() {
        const QString file = picture(projectDir() + QStringLiteral("number/777.jpg"), QSize(20, 10));
        TFpsnmd* form = openNames();
        Prompt::setNextFileName(file);
        click(named<QPushButton>(form, "btnleadnum"));
        QCOMPARE(Prompt::asked().last().text, projectDir() + QStringLiteral("number/"));
        QCOMPARE(dbPersons(), L({"102/01", "201/02", "310/02", "777/01"}));
        QCOMPARE(dbValue(QStringLiteral("777"), QStringLiteral("pn_photopath")), s("\\number\\"));
        QCOMPARE(dbValue(QStringLiteral("777"), QStringLiteral("pn_photoname")), s("777.jpg"));
        QCOMPARE(named<PictureBox>(form, "img_jp")->picture().size(), QSize(20, 10));

        const QString taken = picture(projectDir() + QStringLiteral("number/201.jpg"), QSize(20, 10));
        Prompt::setNextFileName(taken);
        QVERIFY(!runGuarded([form] { form->btnleadnumClick(); }));
        QVERIFY(Prompt::asked().last().text.contains(QStringLiteral("201")));
        QCOMPARE(dbPersons(), L({"102/01", "201/02", "310/02", "777/01"}));
        QVERIFY(!queryOf(form)->hasPendingChanges());

        // An empty team: a new row of that team.
        Sql::exec(TFdata::ado, QStringLiteral("delete from psnperson where pn_team='02'"));
        focusTeam(form, 1);
        QVERIFY(queryOf(form)->isEmpty());
        Prompt::setNextFileName(taken);
        click(named<QPushButton>(form, "btnleadnum"));
        QCOMPARE(dbPersons(), L({"102/01", "201/02", "777/01"}));

        // A picture that cannot be read: the error names it and nothing changes.
        const QString bad = projectDir() + QStringLiteral("number/555.jpg");
        touch(bad);
        Prompt::setNextFileName(bad);
        QVERIFY(!runGuarded([form] { form->btnleadnumClick(); }));
        QVERIFY(Prompt::asked().last().text.contains(bad));
        QCOMPARE(dbPersons(), L({"102/01", "201/02", "777/01"}));
    }

    // The side picture follows the focused row; the edit panel's chooser stores the photo
    // relative to the project folder, "-" asks "0036" and removes it.
    void photoChooser() {
        const QString photo = picture(projectDir() + QStringLiteral("number/p.png"), QSize(40, 30));
        addPerson(QStringLiteral("103"), QStringLiteral("01"), QStringLiteral("\\number\\"),
                  QStringLiteral("p.png"));
        TFpsnmd* form = openNames();
        QVERIFY(named<PictureBox>(form, "img_jp")->isEmpty());
        queryOf(form)->setRecNo(2);
        QCOMPARE(named<PictureBox>(form, "img_jp")->picture().size(), QSize(40, 30));
        queryOf(form)->setRecNo(0);
        QVERIFY(named<PictureBox>(form, "img_jp")->isEmpty());

        const QString other = picture(fx->folder.path() + QStringLiteral("elsewhere/q.jpg"), QSize(16, 16));
        whileHosted([form, other] {
            Prompt::setNextFileName(other);
            named<PhotoEdit>(form, "cdephoto")->addButton()->click();
            QCOMPARE(named<PictureBox>(form, "imgmd")->picture().size(), QSize(16, 16));
            QCOMPARE(named<PhotoEdit>(form, "cdephoto")->text()->text(), s("q.jpg"));
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().first().text, projectDir() + QStringLiteral("number/"));
        QCOMPARE(dbValue(QStringLiteral("101"), QStringLiteral("pn_photopath")),
                 fx->folder.path() + QStringLiteral("elsewhere/"));
        QCOMPARE(named<PictureBox>(form, "img_jp")->picture().size(), QSize(16, 16));

        // The chooser starts in the row's own folder; "-" answered No keeps the photo.
        queryOf(form)->setRecNo(2);
        Prompt::clearAsked();
        whileHosted([form] {
            Prompt::setNextFileName(QString());
            named<PhotoEdit>(form, "cdephoto")->addButton()->click();
            named<PhotoEdit>(form, "cdephoto")->removeButton()->click(); // "0036" answered No (its default)
            QCOMPARE(named<PhotoEdit>(form, "cdephoto")->text()->text(), s("p.png"));
            Prompt::setNextAnswer(Prompt::IdYes);
            named<PhotoEdit>(form, "cdephoto")->removeButton()->click();
            QVERIFY(named<PictureBox>(form, "imgmd")->isEmpty());
            click(named<QPushButton>(form, "btnSave"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().at(0).text, projectDir() + QStringLiteral("number/"));
        QCOMPARE(Prompt::asked().at(1).text, Fdata->GetMsg(QStringLiteral("0036")));
        QCOMPARE(Prompt::asked().at(1).flags, int(Prompt::QuestionYesNoDefNo));
        QVERIFY(dbValue(QStringLiteral("103"), QStringLiteral("pn_photoname")).isEmpty());
        QVERIFY(QFile::exists(photo));
        QVERIFY(named<PictureBox>(form, "img_jp")->isEmpty());
    }

    // The photo chooser's filter names its entries in the installation's language.
    void photoFilterInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("filter");
        const QString masks = s("*.jpg *.jpeg *.png *.bmp *.JPG *.JPEG *.PNG *.BMP");
        QTest::newRow("gb") << s("gb") << s("图片文件 (") + masks + s(");;所有文件 (*)");
        QTest::newRow("big5") << s("big5") << s("圖片檔案 (") + masks + s(");;所有檔案 (*)");
    }
    void photoFilterInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, filter);
        Fdata->language = language;
        Fdata->LoadMessages();
        addPerson(QStringLiteral("103"), QStringLiteral("01"));
        TFpsnmd* form = openNames();
        whileHosted([form] {
            Prompt::setNextFileName(QString());
            named<PhotoEdit>(form, "cdephoto")->addButton()->click();
            click(named<QPushButton>(form, "BtnCancel"));
        });
        actionOf(form, "at_edit")->trigger();
        QCOMPARE(Prompt::asked().first().kind, s("open"));
        QCOMPARE(Prompt::asked().first().filter, filter);
    }

    // The resize panel: the focused photo or all photos of the team, by fixed size or by a
    // percentage of the focused photo; photo.JPG and missing files are left alone.
    void resizeViaPanel() {
        const QString n = QStringLiteral("\\number\\");
        const QString dir = projectDir() + QStringLiteral("number/");
        picture(dir + QStringLiteral("a.jpg"), QSize(200, 100));
        picture(dir + QStringLiteral("b.png"), QSize(60, 60));
        picture(dir + QStringLiteral("photo.JPG"), QSize(60, 60), "jpg");
        addPerson(QStringLiteral("103"), QStringLiteral("01"), n, QStringLiteral("a.jpg"));
        addPerson(QStringLiteral("104"), QStringLiteral("01"), n, QStringLiteral("b.png"));
        addPerson(QStringLiteral("105"), QStringLiteral("01"), n, QStringLiteral("photo.JPG"));
        addPerson(QStringLiteral("106"), QStringLiteral("01"), n, QStringLiteral("gone.jpg"));
        picture(dir + QStringLiteral("other.png"), QSize(60, 60));
        addPerson(QStringLiteral("203"), QStringLiteral("02"), n, QStringLiteral("other.png"));
        TFpsnmd* form = openNames();
        queryOf(form)->setRecNo(2); // 103, a.jpg 200 x 100

        // The focused photo at a fixed size.
        whileHosted([form] {
            QCOMPARE(Ftemp->windowTitle(), named<QPushButton>(form, "btnpicbatch")->text());
            named<QSpinBox>(form, "pic_wth")->setValue(50);
            named<QSpinBox>(form, "pic_hgh")->setValue(40);
            click(named<QPushButton>(form, "btnimgok"));
            click(named<QPushButton>(form, "btnimgno"));
        });
        click(named<QPushButton>(form, "btnpicbatch"));
        QCOMPARE(sizeOf(dir + QStringLiteral("a.jpg")), QSize(50, 40));
        QCOMPARE(sizeOf(dir + QStringLiteral("b.png")), QSize(60, 60));
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0058")));
        QCOMPARE(named<PictureBox>(form, "img_jp")->picture().size(), QSize(50, 40));

        // All photos of the team at 50 % of the focused one.
        whileHosted([form] {
            named<QRadioButton>(form, "imgsrb2")->setChecked(true);
            named<QRadioButton>(form, "imgcrb2")->setChecked(true);
            click(named<QPushButton>(form, "btnimgok"));
            QCOMPARE(named<QProgressBar>(form, "pbimg")->value(),
                     named<QProgressBar>(form, "pbimg")->maximum());
            QCOMPARE(named<QProgressBar>(form, "pbimg")->maximum(), 6);
            click(named<QPushButton>(form, "btnimgno"));
        });
        click(named<QPushButton>(form, "btnpicbatch"));
        QCOMPARE(sizeOf(dir + QStringLiteral("a.jpg")), QSize(25, 20));
        QCOMPARE(sizeOf(dir + QStringLiteral("b.png")), QSize(25, 20));
        QCOMPARE(sizeOf(dir + QStringLiteral("photo.JPG")), QSize(60, 60));
        QCOMPARE(sizeOf(dir + QStringLiteral("other.png")), QSize(60, 60));
        QCOMPARE(queryOf(form)->recNo(), 0);
        QCOMPARE(Prompt::asked().last().text, Fdata->GetMsg(QStringLiteral("0058")));
    }

    // A picture of the team that cannot be read is named; the others are still resized.
    void resizeGoesOnPastAnUnreadablePicture() {
        const QString n = QStringLiteral("\\number\\");
        const QString dir = projectDir() + QStringLiteral("number/");
        touch(dir + QStringLiteral("bad.jpg"));
        picture(dir + QStringLiteral("good.png"), QSize(60, 60));
        addPerson(QStringLiteral("103"), QStringLiteral("01"), n, QStringLiteral("bad.jpg"));
        addPerson(QStringLiteral("104"), QStringLiteral("01"), n, QStringLiteral("good.png"));
        TFpsnmd* form = openNames();
        named<QRadioButton>(form, "imgsrb2")->setChecked(true);
        named<QSpinBox>(form, "pic_wth")->setValue(30);
        named<QSpinBox>(form, "pic_hgh")->setValue(30);
        QVERIFY(!runGuarded([form] { form->btnimgokClick(); }));
        QCOMPARE(Prompt::asked().last().kind, s("error"));
        QVERIFY(Prompt::asked().last().text.contains(dir + QStringLiteral("bad.jpg")));
        QCOMPARE(sizeOf(dir + QStringLiteral("good.png")), QSize(30, 30));
        QVERIFY(gridOf(form)->updatesEnabled());
        QVERIFY(!named<QueryModel>(form, "ds")->controlsDisabled());
    }

    // Names go into a team of an open project. In a project without a team (a first project
    // made with its copy boxes ticked) and without an open project, every way of adding names
    // is refused with its message before anything else is asked, and nothing is stored.
    void addingNeedsATeam_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("message");
        for (const char* way : {"build", "new", "paste", "folder"}) {
            QTest::addRow("%s, no team", way) << s(way) << true << s("0391");
            QTest::addRow("%s, no project", way) << s(way) << false << s("0390");
        }
    }
    void addingNeedsATeam() {
        QFETCH(QString, way);
        QFETCH(bool, project);
        QFETCH(QString, message);
        Sql::exec(TFdata::ado, QStringLiteral("delete from psnperson"));
        Sql::exec(TFdata::ado, QStringLiteral("delete from psnteam"));
        if (!project)
            Session::current()->itemfile.clear();
        TFpsnmd* form = openNames();
        const QString folder = projectDir() + QStringLiteral("number/");
        picture(folder + QStringLiteral("p1.jpg"), QSize(4, 4));
        QApplication::clipboard()->setText(QStringLiteral("X1\r\nX2"));
        Prompt::setNextFileName(folder);
        Prompt::setNextAnswer(Prompt::IdYes);
        // What a user does in a panel shown all the same.
        QTimer::singleShot(0, form, [form] {
            if (!Ftemp)
                return;
            if (auto* panel = form->findChild<TBuildPanel*>(QStringLiteral("panbuild")); panel->isVisible()) {
                panel->edtend->setText(QStringLiteral("5"));
                click(panel->btnbuild);
                QTRY_VERIFY(!panel->isBuilding());
            } else {
                QTest::keyClicks(named<QLineEdit>(form, "ctenum"), QStringLiteral("X3"));
                click(named<QPushButton>(form, "btnSave"));
            }
            if (Ftemp)
                Ftemp->done(0);
        });
        Prompt::clearAsked();
        if (way == QLatin1String("build"))
            click(named<QPushButton>(form, "btnpbshow"));
        else if (way == QLatin1String("new"))
            actionOf(form, "at_new")->trigger();
        else if (way == QLatin1String("paste"))
            actionOf(form, "at_Paste")->trigger();
        else
            click(named<QPushButton>(form, "btnleaddirect"));
        QCoreApplication::processEvents();
        QCOMPARE(Prompt::askedTexts(), QStringList{CatalogueText(message)});
        QCOMPARE(Sql::scalar(TFdata::ado, QStringLiteral("select count(*) from psnperson")).toInt(), 0);
        QVERIFY(listed(form).isEmpty());
    }

    // The number builder's panel: built numbers go to the focused team and the list reads
    // them; a number the project has is left out; closing the window stops a build.
    void builderAddsToTheFocusedTeam() {
        TFpsnmd* form = openNames();
        focusTeam(form, 1);
        whileHosted([form] {
            QCOMPARE(Ftemp->windowTitle(), named<QPushButton>(form, "btnpbshow")->text());
            QCOMPARE(named<TBuildPanel>(form, "panbuild")->pbbuild->value(), 0);
            named<TBuildPanel>(form, "panbuild")->edtbegin->setText(QStringLiteral("309"));
            named<TBuildPanel>(form, "panbuild")->edtend->setText(QStringLiteral("312"));
            click(named<TBuildPanel>(form, "panbuild")->btnbuild);
            QTRY_VERIFY(!named<TBuildPanel>(form, "panbuild")->isBuilding());
            click(named<TBuildPanel>(form, "panbuild")->BitBtn1);
        });
        click(named<QPushButton>(form, "btnpbshow"));
        QCOMPARE(dbPersons(), L({"101/01", "102/01", "201/02", "309/02", "310/02", "311/02", "312/02"}));
        QCOMPARE(listed(form), L({"201", "309", "310", "311", "312"}));

        // A build still running when the window closes is stopped first.
        whileHosted([form] {
            named<TBuildPanel>(form, "panbuild")->edtbegin->setText(QStringLiteral("1000"));
            named<TBuildPanel>(form, "panbuild")->edtend->setText(QStringLiteral("900000"));
            click(named<TBuildPanel>(form, "panbuild")->btnbuild);
            QVERIFY(named<TBuildPanel>(form, "panbuild")->isBuilding());
            click(named<TBuildPanel>(form, "panbuild")->BitBtn1);
        });
        click(named<QPushButton>(form, "btnpbshow"));
        actionOf(form, "at_exit")->trigger();
        QCOMPARE(Fpsnmd, nullptr);
        QCoreApplication::processEvents();
    }
};

MVDJ_TEST_MAIN(TestNameList)

#include "test_namelist.moc"
