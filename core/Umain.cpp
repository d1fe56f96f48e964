#include "Umain.h"

#include "ChildForm.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

TFmain* Fmain = nullptr;

namespace {
QHash<QString, TFmain::Opener>& openers() {
    static QHash<QString, TFmain::Opener> map;
    return map;
}

// Resets the tab strip's guard also when an error interrupts the steps between.
class TagGuard {
public:
    explicit TagGuard(int& tag) : tag_(tag) { tag_ = 1; }
    ~TagGuard() { tag_ = 0; }

private:
    int& tag_;
};

// Locks a window's updates for the length of a scope.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~UpdatesLock() { w_->setUpdatesEnabled(true); }

private:
    QWidget* w_;
};
} // namespace

TFmain::TFmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Fmain"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("mdi"));
    mdi_->setViewMode(QMdiArea::SubWindowView);
    layout->addWidget(mdi_, 1);

    panwin_ = new QWidget(central);
    panwin_->setObjectName(QStringLiteral("panwin"));
    panwin_->setFixedHeight(24);
    panwin_->hide();
    layout->addWidget(panwin_);

    cpcform_ = new QTabBar(central);
    cpcform_->setObjectName(QStringLiteral("cpcform"));
    cpcform_->setShape(QTabBar::RoundedSouth);
    cpcform_->setFixedHeight(25);
    cpcform_->setExpanding(false);
    cpcform_->setUsesScrollButtons(true);
    cpcform_->setTabsClosable(false);
    cpcform_->setCursor(Qt::PointingHandCursor);
    cpcform_->setDrawBase(false);
    // The navigator's tab exists from the start and is never freed.
    const int first = cpcform_->addTab(QStringLiteral(" 軟件導航"));
    cpcform_->setTabData(first, QStringLiteral("TTSFmenu"));
    layout->addWidget(cpcform_);
    connect(cpcform_, &QTabBar::currentChanged, this, &TFmain::cpcformChange);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int width : {220, 120, 120, 180, 200}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panels_.size()));
        panel->setMinimumWidth(width);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel, panels_.size() == 4 ? 1 : 0);
        panels_ << panel;
    }
    setStatusBar(bar);
}

TFmain::~TFmain() {
    if (Fmain == this)
        Fmain = nullptr;
}

void TFmain::registerOpener(const QString& actionName, Opener opener) {
    openers().insert(actionName, std::move(opener));
}

bool TFmain::runOpener(const QString& actionName) {
    const auto it = openers().constFind(actionName);
    if (it == openers().constEnd())
        return false;
    (*it)();
    return true;
}

QString TFmain::tabName(int index) const {
    return cpcform_->tabData(index).toString();
}

int TFmain::tabIndexOf(const QString& formName) const {
    const QString name = QStringLiteral("TTS") + formName;
    for (int i = 0; i < cpcform_->count(); ++i)
        if (tabName(i) == name)
            return i;
    return -1;
}

TChildForm* TFmain::childOfTab(int index) const {
    const QString name = tabName(index);
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        auto* form = qobject_cast<TChildForm*>(sub->widget());
        if (form && QStringLiteral("TTS") + form->objectName() == name)
            return form;
    }
    return nullptr;
}

void TFmain::ShowChildForm(TChildForm* form) {
    TagGuard guard(cpcformTag);
    int index = tabIndexOf(form->objectName());
    if (index >= 0) {
        cpcform_->setCurrentIndex(index);
    } else {
        index = cpcform_->addTab(form->windowTitle());
        cpcform_->setTabData(index, QString(QStringLiteral("TTS") + form->objectName()));
        cpcform_->setCurrentIndex(index);
    }
    UpdatesLock lock(form);
    QMdiSubWindow* sub = form->subWindow();
    if (!sub) {
        sub = mdi_->addSubWindow(form, Qt::SubWindow);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QIcon());
    }
    sub->showMaximized();
    mdi_->setActiveSubWindow(sub);
    form->setFocus();
}

void TFmain::CloseChildForms() {
    UpdatesLock lock(this);
    TagGuard guard(cpcformTag);
    for (int i = cpcform_->count() - 1; i >= 1; --i) {
        if (i >= cpcform_->count())
            continue;
        cpcform_->setCurrentIndex(i);
        if (TChildForm* form = childOfTab(i))
            form->CloseForm();
    }
}

void TFmain::FreeTabOf(TChildForm* form) {
    const int index = tabIndexOf(form->objectName());
    if (index <= 0)
        return;
    TagGuard guard(cpcformTag);
    cpcform_->removeTab(index);
    cpcform_->setCurrentIndex(index - 1);
    // Bring the window of the tab before forward, as choosing that tab would.
    if (TChildForm* previous = childOfTab(index - 1)) {
        if (QMdiSubWindow* sub = previous->subWindow())
            mdi_->setActiveSubWindow(sub);
    }
}

void TFmain::cpcformChange(int index) {
    if (cpcformTag == 1 || index < 0)
        return;
    UpdatesLock lock(this);
    if (TChildForm* form = childOfTab(index)) {
        if (QMdiSubWindow* sub = form->subWindow()) {
            sub->showMaximized();
            mdi_->setActiveSubWindow(sub);
        }
    }
}

void TFmain::cpcformCanClose(bool* canClose) {
    *canClose = false;
    if (cpcformTag == 1)
        return;
    UpdatesLock lock(this);
    if (TChildForm* form = childOfTab(cpcform_->currentIndex()))
        form->CloseForm();
}

void TFmain::setPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < panels_.size())
        panels_.at(panel)->setText(text);
}

QString TFmain::panelText(int panel) const {
    return panel >= 0 && panel < panels_.size() ? panels_.at(panel)->text() : QString();
}
