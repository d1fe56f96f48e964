#include "AppTestMain.h"
#include "ChildForm.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "Umain.h"
#include "Umenu.h"
#include "Utemp.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {
TChildForm* Fa = nullptr;
TChildForm* Fb = nullptr;
TChildForm* Fc = nullptr;

TChildForm* open(TChildForm** instance, const QString& name) {
    if (!*instance) {
        *instance = new TChildForm(name);
        (*instance)->bindInstance(instance);
        (*instance)->setWindowTitle(name + QStringLiteral(" window"));
    }
    Fmain->childTabs()->ShowChildForm(*instance);
    return *instance;
}

QStringList tabNames() {
    QStringList out;
    for (int i = 0; i < Fmain->cpcform()->count(); ++i)
        out << Fmain->childTabs()->tabName(i);
    return out;
}
} // namespace

class TestChildForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgramFolder> folder;

private slots:
    void init() {
        folder = std::make_unique<TestProgramFolder>();
        folder->start();
        folder->login();
        Fmain = new TFmain;
        Fmain->resize(800, 600);
        Fmain->show();
    }
    void cleanup() {
        delete Fmain;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Fa, nullptr);
        QCOMPARE(Fb, nullptr);
        QCOMPARE(Fc, nullptr);
        QCOMPARE(Fmenu, nullptr);
        folder.reset();
    }

    void openingTwiceActivatesTheTab() {
        open(&Fa, QStringLiteral("Fa"));
        open(&Fb, QStringLiteral("Fb"));
        TChildForm* again = open(&Fa, QStringLiteral("Fa"));
        QCOMPARE(again, Fa);
        QCOMPARE(tabNames(),
                 (QStringList{QStringLiteral("TTSFmenu"), QStringLiteral("TTSFa"), QStringLiteral("TTSFb")}));
        QCOMPARE(Fmain->cpcform()->currentIndex(), 1);
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fa);
        QCOMPARE(Fmain->cpcform()->tabText(1), QStringLiteral("Fa window"));
    }

    void closingTheMiddleWindowActivatesTheTabBefore() {
        open(&Fa, QStringLiteral("Fa"));
        open(&Fb, QStringLiteral("Fb"));
        open(&Fc, QStringLiteral("Fc"));
        Fmain->cpcform()->setCurrentIndex(2); // the user chooses Fb's tab
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fb);
        Fb->CloseForm();
        QCOMPARE(Fb, nullptr);
        QCOMPARE(tabNames(),
                 (QStringList{QStringLiteral("TTSFmenu"), QStringLiteral("TTSFa"), QStringLiteral("TTSFc")}));
        QCOMPARE(Fmain->cpcform()->currentIndex(), 1);
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fa);
    }

    void closeChildFormsKeepsTheNavigatorTab() {
        Fmain->childTabs()->CloseChildForms(); // nothing open: nothing happens
        QCOMPARE(tabNames(), QStringList{QStringLiteral("TTSFmenu")});
        open(&Fa, QStringLiteral("Fa"));
        open(&Fb, QStringLiteral("Fb"));
        open(&Fc, QStringLiteral("Fc"));
        // The strip stays guarded while the windows close one by one: none is brought forward
        // on its way out, from the second tab on as for the first; the navigator comes forward
        // at the end.
        QStringList broughtForward;
        const QMetaObject::Connection watch =
            connect(Fmain->mdi(), &QMdiArea::subWindowActivated, this, [&](QMdiSubWindow* sub) {
                if (sub && sub->widget())
                    broughtForward << sub->widget()->objectName();
            });
        Fmain->childTabs()->CloseChildForms();
        disconnect(watch);
        QCOMPARE(broughtForward, QStringList{QStringLiteral("Fmenu")});
        QVERIFY(Fmenu->subWindow()->isMaximized());
        QCOMPARE(tabNames(), QStringList{QStringLiteral("TTSFmenu")});
        QCOMPARE(Fmain->cpcform()->currentIndex(), 0);
        QCOMPARE(Fa, nullptr);
        QCOMPARE(Fc, nullptr);
        QVERIFY(!Fmain->childTabs()->isGuarded());
    }

    void closingTheFrameRunsTheContract() {
        open(&Fa, QStringLiteral("Fa"));
        Fa->subWindow()->close();
        QCOMPARE(Fa, nullptr);
        QCOMPARE(tabNames(), QStringList{QStringLiteral("TTSFmenu")});
    }

    // The navigator: the fixed first tab; asking it to close leaves it open.
    void theNavigatorCannotClose() {
        QVERIFY(Fmenu);
        QCOMPARE(Fmain->childTabs()->childOfTab(0), Fmenu);
        open(&Fa, QStringLiteral("Fa"));
        Fmain->cpcform()->setCurrentIndex(0); // choosing its tab brings it forward
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fmenu);
        Fmenu->CloseForm();
        Fmenu->subWindow()->close();          // its close box or system menu
        Fmain->mdi()->closeActiveSubWindow(); // Ctrl+F4
        bool canClose = true;
        Fmain->childTabs()->cpcformCanClose(&canClose);
        QVERIFY(!canClose);
        Fmain->childTabs()->CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(Fmenu);
        QVERIFY(Fmenu->isVisible());
        QCOMPARE(Fa, nullptr);
        QCOMPARE(tabNames(), QStringList{QStringLiteral("TTSFmenu")});
    }

    // A request of the strip to close a tab closes that tab's window; the strip itself
    // never frees a tab, and nothing closes while the guard is set.
    void theStripsCloseRequest() {
        open(&Fa, QStringLiteral("Fa"));
        open(&Fb, QStringLiteral("Fb"));
        open(&Fc, QStringLiteral("Fc"));
        {
            ChildTabs::Guard guard(Fmain->childTabs());
            bool canClose = true;
            Fmain->childTabs()->cpcformCanClose(&canClose);
            QVERIFY(!canClose);
            QCOMPARE(tabNames().size(), 4);
        }
        emit Fmain->cpcform()->tabCloseRequested(2);
        QCOMPARE(Fb, nullptr);
        QCOMPARE(tabNames(),
                 (QStringList{QStringLiteral("TTSFmenu"), QStringLiteral("TTSFa"), QStringLiteral("TTSFc")}));
        QCOMPARE(Fmain->cpcform()->currentIndex(), 1);
        QCOMPARE(Fmain->mdi()->activeSubWindow()->widget(), Fa);
        QVERIFY(Fmain->updatesEnabled());
        QVERIFY(!Fmain->childTabs()->isGuarded());
    }

    // Enter and Down move to the next control, Up to the previous; memos keep their keys.
    void hostMovesFocus() {
        QWidget owner;
        auto* panel = new QWidget(&owner);
        panel->resize(300, 200);
        auto* first = new QLineEdit(panel);
        auto* second = new QLineEdit(panel);
        auto* memo = new QPlainTextEdit(panel);
        // The panels' buttons are no default buttons; a focused one still acts on Enter.
        auto* ok = new QPushButton(QStringLiteral("OK"), panel);
        ok->setAutoDefault(false);
        QObject::connect(ok, &QPushButton::clicked, [] { Ftemp->done(QDialog::Accepted); });
        QStringList trace;
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(Ftemp);
            first->setFocus();
            QTest::keyClick(first, Qt::Key_Return);
            trace << (QApplication::focusWidget() == second ? QStringLiteral("second") : QStringLiteral("?"));
            QTest::keyClick(second, Qt::Key_Up);
            trace << (QApplication::focusWidget() == first ? QStringLiteral("first") : QStringLiteral("?"));
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_Return);
            trace << (QApplication::focusWidget() == memo ? QStringLiteral("memo") : QStringLiteral("?"));
            QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
            ok->setFocus();
            QTest::keyClick(ok, Qt::Key_Return);
            if (Ftemp && Ftemp->isVisible()) { // Enter did not press the button
                trace << QStringLiteral("still open");
                Ftemp->done(QDialog::Rejected);
            }
        });
        const int result = TFtemp::Host(&owner, panel, QStringLiteral("Caption"));
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(trace,
                 (QStringList{QStringLiteral("second"), QStringLiteral("first"), QStringLiteral("memo")}));
        QCOMPARE(panel->parentWidget(), &owner);
        QVERIFY(!panel->isVisible());
        QCOMPARE(Ftemp, nullptr);
    }
};

MVDJ_TEST_MAIN(TestChildForms)
#include "test_childforms.moc"
