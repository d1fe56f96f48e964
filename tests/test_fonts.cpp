#include "AppTestMain.h"
#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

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
};

MVDJ_TEST_MAIN(TestFonts)
#include "test_fonts.moc"
