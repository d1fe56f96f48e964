#include "AppTestMain.h"
#include "Application.h"
#include "Fonts.h"
#include "Prompt.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

namespace {

// The read-only box that shows the current entry of the font dialog's list labelled `label`.
QLineEdit* boxOf(QFontDialog* dialog, const char* label) {
    const QString text = QCoreApplication::translate("QFontDialog", label);
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text() == text)
            for (QLineEdit* box : dialog->findChildren<QLineEdit*>())
                if (box->focusProxy() == l->buddy())
                    return box;
    return nullptr;
}

QListView* listOf(QFontDialog* dialog, const char* label) {
    const QString text = QCoreApplication::translate("QFontDialog", label);
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text() == text)
            return qobject_cast<QListView*>(l->buddy());
    return nullptr;
}

} // namespace

// The stored Windows font names resolve to installed fonts of their style that hold the
// Chinese glyphs of the notice.

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void storedNamesFindInstalledFonts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("family"); // what the resolved family begins with
        const QString gb = QStringLiteral("gb");
        const QString big5 = QStringLiteral("big5");
        QTest::newRow("Kai, Traditional")
            << big5 << QString::fromUtf8("標楷體") << QStringLiteral("AR PL UKai TW");
        QTest::newRow("Kai, Simplified")
            << gb << QString::fromUtf8("楷体") << QStringLiteral("AR PL UKai CN");
        QTest::newRow("Song") << big5 << QString::fromUtf8("宋体") << QStringLiteral("Noto Serif CJK SC");
        QTest::newRow("Ming") << gb << QString::fromUtf8("細明體") << QStringLiteral("Noto Serif CJK TC");
        QTest::newRow("MS Serif, big5")
            << big5 << QStringLiteral("MS Serif") << QStringLiteral("Noto Serif CJK TC");
        QTest::newRow("MS Serif, gb")
            << gb << QStringLiteral("MS Serif") << QStringLiteral("Noto Serif CJK SC");
        QTest::newRow("MS Sans Serif")
            << big5 << QStringLiteral("MS Sans Serif") << QStringLiteral("Noto Sans CJK TC");
    }
    void storedNamesFindInstalledFonts() {
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QFETCH(QString, family);
        if (!QFontDatabase::families().contains(family))
            QSKIP("the font package is not installed (scripts/setup-deps.sh installs it)");
        Fonts::installSubstitutions(language);
        const QFont font(stored, 20);
        QVERIFY2(QFontInfo(font).family().startsWith(family), qPrintable(QFontInfo(font).family()));
        const QFontMetrics fm(font);
        for (QChar c : QString::fromUtf8("中獎通告奖"))
            QVERIFY(fm.inFont(c));
    }

    // A stored name only a substitute shows keeps its name when the dialog is confirmed with
    // that substitute; another family chosen replaces it.
    void confirmingKeepsTheStoredName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("kept");
        QTest::newRow("Kai kept") << QString::fromUtf8("標楷體") << QStringLiteral("AR PL UKai TW")
                                  << QString::fromUtf8("標楷體");
        QTest::newRow("Song kept") << QString::fromUtf8("宋体") << QStringLiteral("Noto Serif CJK SC")
                                   << QString::fromUtf8("宋体");
        QTest::newRow("another family") << QString::fromUtf8("標楷體") << QStringLiteral("Noto Sans CJK TC")
                                        << QStringLiteral("Noto Sans CJK TC");
        QTest::newRow("an installed family")
            << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("AR PL UKai CN")
            << QStringLiteral("AR PL UKai CN");
    }
    void confirmingKeepsTheStoredName() {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QString, kept);
        Fonts::installSubstitutions(QStringLiteral("big5"));
        if (!QFontDatabase::families().contains(chosen))
            QSKIP("the font package is not installed (scripts/setup-deps.sh installs it)");
        Prompt::setScripted(true);
        Prompt::clearAsked();
        QFont font(stored, 20);
        QFont answer(chosen, 24);
        answer.setBold(true);
        Prompt::setNextFont(answer);
        QVERIFY(Prompt::chooseFont(QString(), &font));
        QCOMPARE(font.family(), kept);
        QCOMPARE(font.pointSize(), 24);
        QVERIFY(font.bold());
        Prompt::setScripted(false);
    }

    // The dialog itself: the stored name's substitute preselected, the family box naming both,
    // the style names in the installation's language.
    void theDialogShowsTheStoredName() {
        Fonts::installSubstitutions(QStringLiteral("big5"));
        if (!QFontDatabase::families().contains(QStringLiteral("AR PL UKai TW")))
            QSKIP("the font package is not installed (scripts/setup-deps.sh installs it)");
        Application::useLanguage(QStringLiteral("big5"));
        QString familyBox, familyListed, styleBox, styleListed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QLineEdit* family = boxOf(dialog, "&Font");
            QLineEdit* style = boxOf(dialog, "Font st&yle");
            QListView* styles = listOf(dialog, "Font st&yle");
            QListView* families = listOf(dialog, "&Font");
            QVERIFY(family && style && styles && families);
            familyBox = family->text();
            familyListed = families->currentIndex().data().toString();
            styleBox = style->text();
            styleListed = static_cast<QStyledItemDelegate*>(styles->itemDelegate())
                              ->displayText(styles->currentIndex().data(), QLocale());
            dialog->accept();
        });
        QFont font(QString::fromUtf8("標楷體"), 20);
        QVERIFY(Fonts::runFontDialog(nullptr, QString(), &font));
        QCOMPARE(familyListed, QStringLiteral("AR PL UKai TW"));
        QCOMPARE(familyBox, QString::fromUtf8("標楷體（AR PL UKai TW）"));
        QCOMPARE(styleBox, QCoreApplication::translate("QFontDatabase", "Normal"));
        QCOMPARE(styleListed, styleBox);
        QVERIFY(styleBox != QStringLiteral("Normal"));
        QCOMPARE(font.family(), QStringLiteral("AR PL UKai TW"));
    }

    void styleNames_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Regular") << QStringLiteral("Regular") << QString::fromUtf8("正常");
        QTest::newRow("Book") << QStringLiteral("Book") << QString::fromUtf8("正常");
        QTest::newRow("Bold") << QStringLiteral("Bold") << QString::fromUtf8("粗體");
        QTest::newRow("Bold Italic") << QStringLiteral("Bold Italic") << QString::fromUtf8("粗體 斜體");
    }
    void styleNames() {
        QFETCH(QString, style);
        QFETCH(QString, shown);
        Application::useLanguage(QStringLiteral("big5"));
        QCOMPARE(Fonts::styleText(style), shown);
    }
};

MVDJ_TEST_MAIN(TestFonts)
#include "test_fonts.moc"
