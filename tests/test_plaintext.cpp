#include "AppTestMain.h"
#include "Application.h"
#include "FilterHeader.h"
#include "ListWindowSupport.h"
#include "MainWindowSupport.h"
#include "NoticeBoard.h"
#include "NoticeControl.h"
#include "NoticeLayout.h"
#include "Prompt.h"
#include "Redemption.h"
#include "Seed.h"
#include "Sql.h"
#include "SubtitleStrip.h"
#include "Udjwin.h"
#include "Umain.h"
#include "Unotice.h"
#include "Unoticefilter.h"
#include "Updata.h"
#include "Upsnmd.h"
#include "Uwdws.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

// Names, numbers, levels and subtitles are shown as they were typed, in every window that
// shows them: markup in them shows its angle brackets and no picture it names is read;
// control characters in them stay within their own place in the text.

namespace {

const QString& kItem = ProjectFixture::item;

// Twenty characters, the size of a number or level field: bold markup and a picture that
// does not exist. A label taking it for rich text asks for the picture when it is laid out.
const QString kProbe = QStringLiteral("/q");
const QString kMarkup = QStringLiteral("<b>x</b><img src=/q>");

// Every resource that a rich text asked for (the text documents' default provider).
QStringList& resourcesAsked() {
    static QStringList asked;
    return asked;
}

// What a test saw of the value: how many places show it, and which labels took it for
// rich text.
struct Seen {
    int places = 0;
    QStringList rich;
};

// Looks at every label (of the windows, boxes and tool tips) whose text holds `value`,
// each painted once so that a rich text lays itself out and asks for its pictures.
void look(const QString& value, Seen* seen) {
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->text().contains(value))
            continue;
        label->grab();
        ++seen->places;
        if (label->textFormat() != Qt::PlainText)
            seen->rich << (label->objectName().isEmpty()
                               ? QString::fromLatin1(label->metaObject()->className())
                               : label->objectName());
    }
}

// While it lives, the boxes are real message boxes, and it answers each after looking at
// it: with the queued buttons in turn, then No where a box offers it, otherwise OK.
class BoxAnswerer {
public:
    BoxAnswerer(const QString& value, Seen* seen, QList<QMessageBox::StandardButton> answers = {})
        : value_(value), seen_(seen), answers_(std::move(answers)) {
        Prompt::setScripted(false);
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    ~BoxAnswerer() { Prompt::setScripted(true); }
    int boxes() const { return boxes_; }

private:
    void answer() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            ++boxes_;
            look(value_, seen_);
            QMessageBox::StandardButton choice = QMessageBox::Ok;
            if (!answers_.isEmpty())
                choice = answers_.takeFirst();
            else if (box->button(QMessageBox::No))
                choice = QMessageBox::No;
            if (QAbstractButton* b = box->button(choice))
                b->click();
            else
                box->reject();
            return;
        }
    }

    QString value_;
    Seen* seen_;
    QList<QMessageBox::StandardButton> answers_;
    QTimer timer_;
    int boxes_ = 0;
};

void addLevel(const QString& level) {
    Seed::prize(kItem, QStringLiteral("01"),
                {{"jx_level", level}, {"jx_caption", "TV"}, {"jx_qty", 5}, {"jx_per", 1}});
}

void addWinner(const QString& number, const QString& level) {
    Seed::winner(
        kItem, number,
        {{"jw_lvidx", "01"}, {"jw_level", level}, {"jw_idxtime", 1}, {"jw_idxsort", 1}, {"jw_invalid", ""}});
}

// The redemption window with the keyboard focus in its number box.
TFwdws* openRedemption() {
    Fdata->OpenProjectQueries();
    TFmain::runOpener(QStringLiteral("at_wdows"));
    QApplication::setActiveWindow(Fmain);
    if (Fwdws)
        named<QLineEdit>(Fwdws, "cteno")->setFocus();
    return Fwdws;
}

// A winning number typed at the counter and checked with Enter.
void typeNumber(const QString& number) {
    QTest::keyClicks(QApplication::focusWidget(), number);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TFdjwin* openWinners() {
    TFmain::runOpener(QStringLiteral("at_win_mana"));
    return Fdjwin;
}

void openNotice() {
    QTimer::singleShot(0, [] {
        if (Fnoticefilter)
            named<QPushButton>(Fnoticefilter, "btnnf")->click();
    });
    Fmain->action(QStringLiteral("at_noticeopen"))->trigger();
}

// How wide the ink of a painted text is.
int inkWidth(const QImage& image) {
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

// Whether the characters of `text` from logical position `from` to its end are laid out
// from left to right, as the window's own words and numbers are (the invisible direction
// marks left aside).
bool readsLeftToRight(const QString& text, const QFont& font, int from) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || from <= 0 || from >= text.size())
        return false;
    qreal previous = -1;
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i).category() == QChar::Other_Format)
            continue;
        const qreal x = line.cursorToX(i);
        if (!(x > previous))
            return false;
        previous = x;
    }
    return true;
}

// Where the text after a shown value begins: after the value's last character, a control
// character shown as U+FFFD.
int afterValue(const QString& text) {
    return static_cast<int>(text.lastIndexOf(QChar(0xFFFD))) + 1;
}

enum class Place {
    RedemptionHint,
    RedemptionLastOperation,
    RefusalBox,
    PasteBox,
    StatusBarProject,
    NoticeLabels,
    SubtitleStrip,
    ColumnFilterPopup,
    GridToolTip,
};

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT
    std::unique_ptr<ProjectFixture> fx;

    // Puts the value where the place shows it, as a user, an import or the settings would,
    // and counts what shows it.
    void show(Place place, Seen* seen) {
        switch (place) {
        case Place::RedemptionHint:
        case Place::RedemptionLastOperation: {
            addLevel(kMarkup);
            addWinner(QStringLiteral("A001"), kMarkup);
            TFwdws* form = openRedemption();
            QVERIFY(form);
            typeNumber(QStringLiteral("A001"));
            QVERIFY(named<QLabel>(form, "lblhint")->text().contains(kMarkup));
            if (place == Place::RedemptionLastOperation) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
                QVERIFY(named<QLabel>(form, "lbllast")->text().contains(kMarkup));
            }
            look(kMarkup, seen);
            break;
        }
        case Place::RefusalBox: {
            // A level that is not a prize of the project, typed into the winners' editor.
            addLevel(QStringLiteral("Gold"));
            TFdjwin* form = openWinners();
            QVERIFY(form);
            BoxAnswerer answerer(kMarkup, seen);
            whileHosted([form] {
                named<QLineEdit>(form, "ctejxlevel")->setFocus();
                QTest::keyClicks(named<QLineEdit>(form, "ctejxlevel"), kMarkup);
                QTest::keyClick(named<QLineEdit>(form, "ctejxlevel"), Qt::Key_Return);
                named<QPushButton>(form, "BtnCancel")->click();
            });
            actionOf(form, "at_new")->trigger();
            QCOMPARE(answerer.boxes(), 2); // the refusal, then the question on cancelling
            break;
        }
        case Place::PasteBox: {
            // A pasted number that the name list holds already.
            Seed::team(kItem, QStringLiteral("01"), {{"ct_sort", "01"}, {"ct_team", "Team"}});
            Seed::name(kItem, kMarkup, {{"pn_team", "01"}});
            TFmain::runOpener(QStringLiteral("at_base_mingdan"));
            TFpsnmd* form = Fpsnmd;
            QVERIFY(form);
            QApplication::clipboard()->setText(kMarkup + QStringLiteral("\r\n"));
            BoxAnswerer answerer(kMarkup, seen, {QMessageBox::Yes});
            QVERIFY(!runGuarded([form] { form->at_PasteExecute(); }));
            QCOMPARE(answerer.boxes(), 2); // the question, then the refusal
            break;
        }
        case Place::StatusBarProject:
            Sql::exec(TFdata::ado, QStringLiteral("update dj_item set lt_name=? where lt_file=?"),
                      {kMarkup, kItem});
            Fmain->OpenCurrentItem();
            look(kMarkup, seen);
            break;
        case Place::SubtitleStrip:
            Sql::exec(TFdata::ado,
                      QStringLiteral("update dj_item set lt_subtitle1=?, lt_subckb1=1 where lt_file=?"),
                      {kMarkup, kItem});
            Fmain->OpenCurrentItem();
            Fmain->subtitles()->SwitchSubtitles();
            QVERIFY(Fmain->subtitles()->lblwinhint()->isVisible());
            look(kMarkup, seen);
            break;
        case Place::NoticeLabels: {
            addLevel(kMarkup);
            addWinner(kMarkup, kMarkup);
            openNotice();
            QVERIFY(Fnotice);
            QCOMPARE(Fnotice->levellabels().size(), 1);
            QCOMPARE(Fnotice->numberlabels().size(), 1);
            const QString header = Fnotice->levellabels().at(0).text;
            QVERIFY(header.startsWith(kMarkup));
            QCOMPARE(Fnotice->numberlabels().at(0).text, kMarkup);
            // Painted as typed: the whole text, far wider than its words without the markup.
            const QImage painted = named<TNoticeBoard>(Fnotice, "panshow")->headerImage(0);
            QString words = header;
            words.replace(kMarkup, QStringLiteral("x"));
            const int wordsWidth = QFontMetrics(Fnotice->settings().level.toFont()).horizontalAdvance(words);
            QVERIFY2(inkWidth(painted) > 2 * wordsWidth,
                     qPrintable(QStringLiteral("%1 <= 2 * %2").arg(inkWidth(painted)).arg(wordsWidth)));
            seen->places += 2;
            break;
        }
        case Place::ColumnFilterPopup:
        case Place::GridToolTip: {
            addLevel(QStringLiteral("Gold"));
            addWinner(QStringLiteral("A001"), kMarkup);
            TFdjwin* form = openWinners();
            QVERIFY(form);
            const int column = form->gridColumn(QStringLiteral("jw_level"));
            if (place == Place::ColumnFilterPopup) {
                actionOf(form, "at_filter")->trigger();
                filterHeaderOf(form)->showFilterPopup(column);
                auto* popup = form->findChild<QListWidget*>(QStringLiteral("filterpopup"));
                QVERIFY(popup);
                QCOMPARE(popup->findItems(kMarkup, Qt::MatchExactly).size(), 1);
                popup->grab();
                ++seen->places;
                look(kMarkup, seen);
                popup->close();
            } else {
                const QPoint at = gridOf(form)->visualRect(gridOf(form)->model()->index(0, column)).center();
                QHelpEvent hover(QEvent::ToolTip, at, gridOf(form)->viewport()->mapToGlobal(at));
                QApplication::sendEvent(gridOf(form)->viewport(), &hover);
                QVERIFY(QToolTip::isVisible());
                QCOMPARE(QToolTip::text(), kMarkup);
                look(kMarkup, seen);
            }
            break;
        }
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(!QFileInfo::exists(kProbe));
        QTextDocument::setDefaultResourceProvider([](const QUrl& url) {
            resourcesAsked() << url.toString();
            return QVariant();
        });
    }

    void init() {
        fx = std::make_unique<ProjectFixture>();
        Redemption::registerWindows();
        changeMainSettings([&](MainSettings& s) {
            s.verifyvalue.clear();
            s.verifymulti = false;
        });
        Prompt::clearAsked();
        resourcesAsked().clear();
    }

    void cleanup() {
        Prompt::setScripted(true);
        QToolTip::hideText();
        if (NoticeControl::isOpen())
            Fmain->action(QStringLiteral("at_noticeclose"))->trigger();
        fx.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A value holding markup is shown with its angle brackets wherever it is shown, and
    // the picture it names is never asked for.
    void markupShownAsTyped_data() {
        QTest::addColumn<int>("place");
        QTest::newRow("redemption hint") << int(Place::RedemptionHint);
        QTest::newRow("redemption last operation") << int(Place::RedemptionLastOperation);
        QTest::newRow("refusal box") << int(Place::RefusalBox);
        QTest::newRow("paste box") << int(Place::PasteBox);
        QTest::newRow("status bar project name") << int(Place::StatusBarProject);
        QTest::newRow("notice labels") << int(Place::NoticeLabels);
        QTest::newRow("subtitle strip") << int(Place::SubtitleStrip);
        QTest::newRow("column filter popup") << int(Place::ColumnFilterPopup);
        QTest::newRow("grid tool tip") << int(Place::GridToolTip);
    }
    void markupShownAsTyped() {
        QFETCH(int, place);
        Seen seen;
        show(static_cast<Place>(place), &seen);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(seen.places > 0, "nothing shows the value");
        QCOMPARE(resourcesAsked(), QStringList());
        QCOMPARE(seen.rich, QStringList());
    }

    // A level stored with a line break, a right-to-left override and a NUL (as an import
    // may bring it) is recorded as it stands; the redemption window shows it on the hint's
    // one line, and the words and numbers after it, there, in the last operation, in the
    // notice's header and in the caption of a notice of one batch, still read from left to
    // right.
    void controlCharactersKeepToTheirPlace() {
        const QString level = QStringLiteral("Go\nld") + QChar(0x202E) + QStringLiteral("abc") + QChar(0);
        addLevel(level);
        addWinner(QStringLiteral("A001"), level);
        TFwdws* form = openRedemption();
        QVERIFY(form);
        typeNumber(QStringLiteral("A001"));
        const QString hint = named<QLabel>(form, "lblhint")->text();
        QVERIFY2(hint.contains(QStringLiteral("abc")), qPrintable(hint));
        QVERIFY(!hint.contains(QLatin1Char('\n')));
        QVERIFY(!hint.contains(QChar(0)));
        QVERIFY(readsLeftToRight(hint, named<QLabel>(form, "lblhint")->font(), afterValue(hint)));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(Sql::scalar(TFdata::ado,
                             QStringLiteral("select dr_level from dj_rut where dr_file=? and dr_num=?"),
                             {kItem, QStringLiteral("A001")})
                     .toString(),
                 level);
        // The date and time after the level.
        const QString last = named<QLabel>(form, "lbllast")->text();
        QVERIFY2(last.contains(QStringLiteral("abc")), qPrintable(last));
        QVERIFY(!last.contains(QLatin1Char('\n')));
        QVERIFY(readsLeftToRight(last, named<QLabel>(form, "lbllast")->font(), afterValue(last)));

        // The prize's quantity and name after the level.
        openNotice();
        QVERIFY(Fnotice);
        const QString header = Fnotice->levellabels().value(0).text;
        QVERIFY2(header.contains(QStringLiteral("(5)(TV)")), qPrintable(header));
        QVERIFY(readsLeftToRight(header, Fnotice->settings().level.toFont(), afterValue(header)));
        // The batch's caption: its count after the level.
        const QString caption = noticeBatchCaption(QStringLiteral("1"), level, 1);
        const int count = static_cast<int>(caption.lastIndexOf(QStringLiteral("(1)")));
        QVERIFY2(count > 0 && caption.endsWith(QStringLiteral("(1)")), qPrintable(caption));
        QVERIFY(readsLeftToRight(caption, Fnotice->settings().level.toFont(), count));
    }

    // A subtitle with an unclosed override leaves the next subtitle reading left to right.
    void subtitleOverrideStaysInItsSubtitle() {
        Sql::exec(
            TFdata::ado,
            QStringLiteral("update dj_item set lt_subtitle1=?, lt_subckb1=1, lt_subtitle2=?, lt_subckb2=1 "
                           "where lt_file=?"),
            {QString(QStringLiteral("one") + QChar(0x202E) + QStringLiteral("two")),
             QStringLiteral("three four"), kItem});
        Fmain->OpenCurrentItem();
        Fmain->subtitles()->SwitchSubtitles();
        const QString strip = Fmain->subtitles()->lblwinhint()->text();
        const int at = static_cast<int>(strip.indexOf(QStringLiteral("three four")));
        QVERIFY(at > 0);
        QVERIFY(readsLeftToRight(strip, Fmain->subtitles()->lblwinhint()->font(), at - 1));
    }
};

MVDJ_TEST_MAIN(TestPlainText)
#include "test_plaintext.moc"
