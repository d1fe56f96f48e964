#include "AppTestMain.h"
#include "Application.h"
#include "Catalogue.h"
#include "Errors.h"
#include "Prompt.h"

#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// An object whose handling of any posted event runs the given function.
class Thrower : public QObject {
public:
    std::function<void()> fn;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            fn();
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

// The one catch at the event loop: errors of a handler are shown in the error box, and the
// program goes on.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Prompt::setScripted(true);
        Prompt::clearAsked();
    }

    void handlerErrors_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("database error")
            << 0 << QStringLiteral("no such table: x") << QStringLiteral("no such table: x");
        QTest::newRow("file error") << 1 << QStringLiteral("Cannot write the file a.ini")
                                    << QStringLiteral("Cannot write the file a.ini");
        QTest::newRow("format error")
            << 2 << QStringLiteral("Format \"%s\" invalid") << QStringLiteral("Format \"%s\" invalid");
        // Errors that are not the program's own are told in the catalogue's words.
        QTest::newRow("other exception")
            << 3 << QStringLiteral("bad thing")
            << CatalogueText(QStringLiteral("0269"), {QStringLiteral("bad thing")});
        QTest::newRow("memory ran out") << 4 << QString() << CatalogueText(QStringLiteral("0265"));
    }
    void handlerErrors() {
        QFETCH(int, kind);
        QFETCH(QString, thrown);
        QFETCH(QString, shown);
        Thrower t;
        t.fn = [kind, thrown] {
            switch (kind) {
            case 0:
                throw DbError(thrown);
            case 1:
                throw IoError(thrown);
            case 2:
                throw FormatError(thrown);
            case 3:
                throw std::runtime_error(thrown.toStdString());
            default:
                throw std::bad_alloc();
            }
        };
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&t, QEvent::User);
        QCOMPARE(Prompt::asked().size(), 1);
        QCOMPARE(Prompt::asked().at(0).kind, QStringLiteral("error"));
        QCOMPARE(Prompt::asked().at(0).text, shown);
        // The program goes on: the next event is handled normally.
        bool ran = false;
        t.fn = [&ran] { ran = true; };
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents(&t, QEvent::User);
        QVERIFY(ran);
    }

    // A slot connected to a button's click, as every window's handlers are.
    void errorInAClickHandler() {
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&clicks] {
            ++clicks;
            throw DbError(QStringLiteral("write failed"));
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(Prompt::askedTexts(),
                 (QStringList{QStringLiteral("write failed"), QStringLiteral("write failed")}));
    }

    void runGuardedReports() {
        QVERIFY(runGuarded([] {}));
        QVERIFY(Prompt::asked().isEmpty());
        QVERIFY(!runGuarded([] { throw AppError(QStringLiteral("shown")); }));
        QCOMPARE(Prompt::askedTexts(), QStringList{QStringLiteral("shown")});
    }

    // A slot connected through connectGuarded reports its error; the emit returns normally
    // and the slots after it still run.
    void guardedSlotsKeepErrorsOutOfTheDispatch() {
        struct Target : QObject {
            QStringList got;
            void withValue(int v) {
                got << QString::number(v);
                throw AppError(QStringLiteral("failed"));
            }
            void withoutValue() { got << QStringLiteral("none"); }
        } target;
        QPushButton source;
        connectGuarded(&source, &QPushButton::clicked, &target, &Target::withoutValue);
        QSpinBox spin;
        connectGuarded(&spin, &QSpinBox::valueChanged, &target, &Target::withValue);
        connectGuarded(&spin, &QSpinBox::valueChanged, &target, &Target::withoutValue);
        // A function object takes the signal's leading arguments, as Qt passes them.
        QTableWidget table(2, 2);
        connectGuarded(table.selectionModel(), &QItemSelectionModel::currentRowChanged, &target,
                       [&target](const QModelIndex& current) {
                           target.got << QStringLiteral("row %1").arg(current.row());
                           throw AppError(QStringLiteral("row failed"));
                       });
        Prompt::clearAsked();
        spin.setValue(7);
        source.click();
        table.setCurrentCell(1, 0);
        QCOMPARE(target.got, (QStringList{QStringLiteral("7"), QStringLiteral("none"), QStringLiteral("none"),
                                          QStringLiteral("row 1")}));
        QCOMPARE(Prompt::askedTexts(), (QStringList{QStringLiteral("failed"), QStringLiteral("row failed")}));
    }

    // Clipboard contents without any format (an X11 clipboard that nobody owns) pasted into a
    // multi-line editor insert nothing; Qt's editors crashed on them.
    void pasteOfAnEmptyClipboard() {
        QPlainTextEdit plain;
        QTextEdit rich;
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        QTest::keyClick(&plain, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&rich, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(plain.toPlainText(), QString());
        QCOMPARE(rich.toPlainText(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(&plain, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(plain.toPlainText(), QStringLiteral("pasted"));
    }
};

MVDJ_TEST_MAIN(TestApplication)

#include "test_application.moc"
