#include "ChildTabs.h"

#include "Application.h"
#include "ChildForm.h"
#include "Pictures.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

namespace {

const QString kNavigatorTab = QStringLiteral("TTSFmenu");

// Locks a window's updates for the length of a scope.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~UpdatesLock() { w_->setUpdatesEnabled(true); }

private:
    QWidget* w_;
};

} // namespace

ChildTabs::ChildTabs(QMdiArea* mdi, QTabBar* strip, const QString& navigatorCaption, QObject* parent)
    : QObject(parent), mdi_(mdi), strip_(strip) {
    const int first = strip_->addTab(Pictures::imageListTools(0), navigatorCaption);
    strip_->setTabData(first, kNavigatorTab);
    connectGuarded(strip_, &QTabBar::currentChanged, this, &ChildTabs::cpcformChange);
    // Any request of the strip to close a tab is a request to close that tab's window.
    connectGuarded(strip_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index != strip_->currentIndex())
            strip_->setCurrentIndex(index);
        bool canClose = false;
        cpcformCanClose(&canClose);
    });
}

QString ChildTabs::tabName(int index) const {
    return strip_->tabData(index).toString();
}

int ChildTabs::tabIndexOf(const QString& formName) const {
    const QString name = QStringLiteral("TTS") + formName;
    for (int i = 0; i < strip_->count(); ++i)
        if (tabName(i) == name)
            return i;
    return -1;
}

TChildForm* ChildTabs::childOfTab(int index) const {
    const QString name = tabName(index);
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        auto* form = qobject_cast<TChildForm*>(sub->widget());
        if (form && QStringLiteral("TTS") + form->objectName() == name)
            return form;
    }
    return nullptr;
}

void ChildTabs::ShowChildForm(TChildForm* form) {
    Guard guard(this);
    connect(form, &TChildForm::closing, this, &ChildTabs::FreeTabOf, Qt::UniqueConnection);
    int index = tabIndexOf(form->objectName());
    if (index >= 0) {
        strip_->setCurrentIndex(index);
    } else {
        index = strip_->addTab(form->windowTitle());
        strip_->setTabData(index, QString(QStringLiteral("TTS") + form->objectName()));
        strip_->setCurrentIndex(index);
    }
    UpdatesLock lock(form);
    QMdiSubWindow* sub = form->subWindow();
    if (!sub) {
        sub = mdi_->addSubWindow(form, Qt::SubWindow);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QApplication::windowIcon()); // not Qt's own logo
        // Whatever brings the window in front (its action, its tab, the close of another
        // window, the area's own keys), it is activated after each change of its frame's
        // state that leaves it the active one: the last change comes after the frame has put
        // back the focus it keeps. (Bound to the frame and the window alone: it also runs
        // while the main window is taken down.)
        connect(sub, &QMdiSubWindow::windowStateChanged, form,
                [sub, form](Qt::WindowStates, Qt::WindowStates now) {
                    if ((now & Qt::WindowActive) && sub->mdiArea() &&
                        sub->mdiArea()->activeSubWindow() == sub)
                        form->FormActivate();
                });
    }
    sub->showMaximized();
    mdi_->setActiveSubWindow(sub);
    // A window that put its focus somewhere on showing keeps it there.
    if (!form->focusWidget())
        form->setFocus();
}

void ChildTabs::CloseChildForms() {
    UpdatesLock lock(mdi_->window());
    Guard guard(this);
    for (int i = strip_->count() - 1; i >= 1; --i) {
        if (i >= strip_->count())
            continue;
        strip_->setCurrentIndex(i);
        if (TChildForm* form = childOfTab(i))
            form->CloseForm();
    }
    // None was brought forward on its way out, and showing another child maximised had put the
    // navigator back to its normal size: its tab and window come forward as choosing the tab does.
    strip_->setCurrentIndex(0);
    bringForward(0);
}

void ChildTabs::FreeTabOf(TChildForm* form) {
    const int index = tabIndexOf(form->objectName());
    if (index <= 0)
        return;
    // While the strip is guarded (CloseChildForms) the tab before only becomes the active tab.
    const bool wasGuarded = guarded_;
    Guard guard(this);
    strip_->removeTab(index);
    strip_->setCurrentIndex(index - 1);
    if (wasGuarded)
        return;
    // Bring the window of the tab before forward, as choosing that tab would.
    bringForward(index - 1);
}

void ChildTabs::bringForward(int index) {
    if (TChildForm* form = childOfTab(index)) {
        if (QMdiSubWindow* sub = form->subWindow()) {
            sub->showMaximized();
            mdi_->setActiveSubWindow(sub);
        }
    }
}

void ChildTabs::cpcformChange(int index) {
    if (guarded_ || index < 0)
        return;
    UpdatesLock lock(mdi_->window());
    bringForward(index);
}

void ChildTabs::cpcformCanClose(bool* canClose) {
    *canClose = false;
    if (guarded_)
        return;
    UpdatesLock lock(mdi_->window());
    if (TChildForm* form = childOfTab(strip_->currentIndex()))
        form->CloseForm();
}

void ChildTabs::activateFront() {
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (auto* form = sub ? qobject_cast<TChildForm*>(sub->widget()) : nullptr)
        form->FormActivate();
}
