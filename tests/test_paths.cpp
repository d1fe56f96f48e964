#include "RulesTestMain.h"
#include "Session.h"

#include <QTest>

// Stored paths against the program folder (mode 1) and the project folder (mode 2).
class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void convert_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("direction"); // "abs" or "rel"
        QTest::addColumn<QChar>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        const QChar m1 = QLatin1Char('1');
        const QChar m2 = QLatin1Char('2');
        const QString k = QStringLiteral("K");
        const QString abs = QStringLiteral("abs");
        const QString rel = QStringLiteral("rel");

        QTest::newRow("rel 1 inside")
            << k << rel << m1 << QStringLiteral("/x/app/sound/a.wav") << QStringLiteral("sound\\a.wav");
        QTest::newRow("abs 1 back") << k << abs << m1 << QStringLiteral("sound\\a.wav")
                                    << QStringLiteral("/x/app/sound/a.wav");
        QTest::newRow("rel 2 inside")
            << k << rel << m2 << QStringLiteral("/x/app/K/number/") << QStringLiteral("\\number\\");
        QTest::newRow("abs 2 back") << k << abs << m2 << QStringLiteral("\\number\\")
                                    << QStringLiteral("/x/app/K/number/");
        QTest::newRow("rel 1 outside")
            << k << rel << m1 << QStringLiteral("/pics/") << QStringLiteral("/pics/");
        QTest::newRow("abs 1 outside")
            << k << abs << m1 << QStringLiteral("/pics/") << QStringLiteral("/pics/");
        QTest::newRow("rel 2 outside")
            << k << rel << m2 << QStringLiteral("/pics/") << QStringLiteral("/pics/");
        QTest::newRow("abs 2 outside")
            << k << abs << m2 << QStringLiteral("/pics/") << QStringLiteral("/pics/");
        QTest::newRow("abs 1 drive") << k << abs << m1 << QStringLiteral("C:\\pics\\")
                                     << QStringLiteral("C:\\pics\\");
        QTest::newRow("abs 2 drive") << k << abs << m2 << QStringLiteral("C:\\pics\\")
                                     << QStringLiteral("C:\\pics\\");
        QTest::newRow("rel 1 drive") << k << rel << m1 << QStringLiteral("C:\\pics\\")
                                     << QStringLiteral("C:\\pics\\");
        QTest::newRow("abs 1 empty") << k << abs << m1 << QString() << QStringLiteral("/x/app/");
        QTest::newRow("abs 2 empty") << k << abs << m2 << QString() << QStringLiteral("/x/app/K");
        QTest::newRow("abs 2 no project")
            << QString() << abs << m2 << QStringLiteral("x.jpg") << QStringLiteral("/x/app/x.jpg");
        QTest::newRow("rel 1 case differs")
            << k << rel << m1 << QStringLiteral("/X/app/sound/a.wav") << QStringLiteral("/X/app/sound/a.wav");
        QTest::newRow("rel 2 other project's case")
            << k << rel << m2 << QStringLiteral("/x/app/k/number/") << QStringLiteral("/x/app/k/number/");
        QTest::newRow("rel 1 is the folder") << k << rel << m1 << QStringLiteral("/x/app/") << QString();
        QTest::newRow("abs other mode")
            << k << abs << QChar(u'3') << QStringLiteral("a\\b") << QStringLiteral("a\\b");
        QTest::newRow("rel other mode")
            << k << rel << QChar(u'0') << QStringLiteral("/x/app/a") << QStringLiteral("/x/app/a");
    }
    void convert() {
        QFETCH(QString, item);
        QFETCH(QString, direction);
        QFETCH(QChar, mode);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        Session session(QStringLiteral("/x/app/"));
        session.itemfile = item;
        QCOMPARE(session.apppath, QStringLiteral("/x/app/"));
        const QString got = direction == QLatin1String("abs") ? session.GetAbsPath(mode, path)
                                                              : session.GetRelPath(mode, path);
        QCOMPARE(got, expected);
    }

    // The program folder given without its final separator still ends with one.
    void programFolderEndsWithSeparator() {
        Session session(QStringLiteral("/x/app"));
        QCOMPARE(session.apppath, QStringLiteral("/x/app/"));
        QCOMPARE(session.GetAbsPath(QLatin1Char('1'), QStringLiteral("djstp.ini")),
                 QStringLiteral("/x/app/djstp.ini"));
    }
};

MVDJ_TEST_MAIN_NOGUI(TestPaths)
#include "test_paths.moc"
