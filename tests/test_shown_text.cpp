#include "Format.h"
#include "RulesTestMain.h"
#include "ShownText.h"

#include <QTest>

// Values as the windows show them: markup as typed, control characters replaced, the
// value's bidirectional marks closed within it and the value set apart.

namespace {

const QChar NUL(0);
const QChar LRE(0x202A);
const QChar RLE(0x202B);
const QChar PDF(0x202C);
const QChar RLO(0x202E);
const QChar RLI(0x2067);
const QChar FSI(0x2068);
const QChar PDI(0x2069);
const QChar FFFD(0xFFFD);

QString t(std::initializer_list<QString> parts) {
    QString out;
    for (const QString& p : parts)
        out += p;
    return out;
}

QString c(QChar ch) {
    return QString(ch);
}

QString a(const char* latin1) {
    return QString::fromLatin1(latin1);
}

} // namespace

class TestShownText : public QObject {
    Q_OBJECT
private slots:
    void value_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain and Chinese text")
            << QStringLiteral("Gold 一等獎") << QStringLiteral("Gold 一等獎");
        QTest::newRow("markup as typed") << a("<b>x</b><img src=/q>") << a("<b>x</b><img src=/q>");
        QTest::newRow("tab and line breaks kept") << a("a\tb\r\nc") << a("a\tb\r\nc");
        QTest::newRow("NUL, ESC, DEL and C1 replaced")
            << t({a("a"), c(NUL), a("b\x1b[31m"), c(QChar(0x7F)), c(QChar(0x85)), a("c\v")})
            << t({a("a"), c(FFFD), a("b"), c(FFFD), a("[31m"), c(FFFD), c(FFFD), a("c"), c(FFFD)});
        QTest::newRow("an override closed and set apart")
            << t({a("ab"), c(RLO), a("cd")}) << t({c(FSI), a("ab"), c(RLO), a("cd"), c(PDF), c(PDI)});
        QTest::newRow("nested embeddings and an isolate closed innermost first")
            << t({c(LRE), a("a"), c(FSI), a("b"), c(RLE), a("c")})
            << t({c(FSI), c(LRE), a("a"), c(FSI), a("b"), c(RLE), a("c"), c(PDF), c(PDI), c(PDF), c(PDI)});
        QTest::newRow("closed marks kept, set apart")
            << t({c(RLO), a("ab"), c(PDF), c(RLI), a("c"), c(PDI), a("d")})
            << t({c(FSI), c(RLO), a("ab"), c(PDF), c(RLI), a("c"), c(PDI), a("d"), c(PDI)});
        QTest::newRow("closing marks it did not open left out")
            << t({a("a"), c(PDF), a("b"), c(PDI), a("c")}) << a("abc");
        QTest::newRow("a closing isolate closes the embeddings in it")
            << t({c(RLI), c(RLO), a("a"), c(PDI), a("b")})
            << t({c(FSI), c(RLI), c(RLO), a("a"), c(PDI), a("b"), c(PDI)});
        QTest::newRow("a closing embedding does not close an isolate")
            << t({c(RLO), c(RLI), a("a"), c(PDF), a("b")})
            << t({c(FSI), c(RLO), c(RLI), a("a"), a("b"), c(PDI), c(PDF), c(PDI)});
        QTest::newRow("each line on its own") << t({c(RLO), a("a\n"), a("b\n"), c(RLO), a("c")})
                                              << t({c(FSI), c(RLO), a("a"), c(PDF), c(PDI), a("\nb\n"),
                                                    c(FSI), c(RLO), a("c"), c(PDF), c(PDI)});
    }
    void value() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ShownText::value(stored), shown);
    }

    void line_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line as it stands") << a("<i>Gold</i>") << a("<i>Gold</i>");
        QTest::newRow("CR LF, LF, CR and tab each one space") << a("a\r\nb\nc\rd\te") << a("a b c d e");
        QTest::newRow("Unicode line and paragraph separators")
            << t({a("a"), c(QChar(0x2028)), a("b"), c(QChar(0x2029)), a("c")}) << a("a b c");
        // On one line the override of the first line would reach the second: closed at the end.
        QTest::newRow("an override across a line break")
            << t({c(RLO), a("a\r\nb")}) << t({c(FSI), c(RLO), a("a b"), c(PDF), c(PDI)});
    }
    void line() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ShownText::line(stored), shown);
    }

    // A message shows each argument as shown; its own text stays as the catalogue has it.
    void formatShowsArguments() {
        QCOMPARE(Format(a("Level %s:\n%s"), {t({c(RLO), a("ab"), c(NUL)}), a("<b>x</b>")}),
                 t({a("Level "), c(FSI), c(RLO), a("ab"), c(FFFD), c(PDF), c(PDI), a(":\n<b>x</b>")}));
    }
};

MVDJ_TEST_MAIN_NOGUI(TestShownText)
#include "test_shown_text.moc"
