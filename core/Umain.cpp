#include "Umain.h"

#include "Application.h"
#include "Djstp.h"
#include "Errors.h"
#include "IniFile.h"
#include "MainActions.h"
#include "MainSettings.h"
#include "ProjectPanel.h"
#include "Projects.h"
#include "Prompt.h"
#include "Session.h"
#include "ShownText.h"
#include "SubtitleStrip.h"
#include "Umenu.h"
#include "Updata.h"
#include "WindowTexts.h"
#include "ui_Umain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

TFmain* Fmain = nullptr;

namespace {
QHash<QString, TFmain::Opener>& openers() {
    static QHash<QString, TFmain::Opener> map;
    return map;
}

bool isMenuWidget(const QObject* o) {
    return qobject_cast<const QMenuBar*>(o) || qobject_cast<const QMenu*>(o);
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == 0 ||
           key == Qt::Key_unknown;
}
} // namespace

TFmain::TFmain(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TFmain>()) {
    ui_->setupUi(this);
    subtitles_ = new SubtitleStrip(ui_->panwin, ui_->lblwinhint, this);
    childTabs_ = new ChildTabs(ui_->mdi, ui_->cpcform, QStringLiteral(" 軟件導航"), this);

    // The status panels go into the bar in order, the last one taking the room left. They carry
    // no name: their texts are set at run time, never read from the window texts.
    panels_ = {ui_->panel0, ui_->panel1, ui_->panel2, ui_->panel3, ui_->panel4};
    for (QLabel* panel : std::as_const(panels_)) {
        panel->setObjectName(QString());
        ui_->StatusBar1->addWidget(panel, panel == panels_.last() ? 1 : 0);
    }

    buildActions();
    buildMenus();
    connect(subtitles_, &SubtitleStrip::switched, dbbsubtitleopen(), &QAction::setChecked);
    // The project panel is designed on the main window: its texts are the main window's.
    panitem_ = new TProjectPanel(this);
    connectGuarded(panitem_, &TProjectPanel::projectCreated, this, &TFmain::projectCreated);
    connectGuarded(panitem_, &TProjectPanel::projectEdited, this, &TFmain::projectEdited);
    connectGuarded(&Fdata->session(), &Session::currentProjectChanged, this, &TFmain::OpenCurrentItem);
    qApp->installEventFilter(this);
    FormCreate();
}

TFmain::~TFmain() {
    qApp->removeEventFilter(this);
    if (Fmain == this)
        Fmain = nullptr;
}

QMdiArea* TFmain::mdi() const {
    return ui_->mdi;
}

QTabBar* TFmain::cpcform() const {
    return ui_->cpcform;
}

void TFmain::FormCreate() {
    // 1: window texts; the navigator's tab, the strip's first, is a tab sheet of the strip.
    const bool listed = Fdata->HasFormCaptions(objectName());
    Fdata->LocalizeForm(this);
    const QString tabKey = childTabs_->tabName(0) + QStringLiteral("_cap");
    if (listed && Fdata->inilang->valueExists(objectName(), tabKey))
        ui_->cpcform->setTabText(0, Fdata->inilang->readString(objectName(), tabKey));
    else
        WindowTexts::writeText(*Fdata->inilang, objectName(), tabKey, ui_->cpcform->tabText(0));

    // 2: the screen's size, maximised.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->size());
    setWindowState(windowState() | Qt::WindowMaximized);

    // 3: the folders of the coupon templates.
    for (const char* folder : {"rpt_gb", "rpt_big5"}) {
        const QString path = Fdata->apppath + QLatin1String(folder);
        runGuarded([&] {
            if (!QDir().mkpath(path))
                throw IoError(Fdata->FormatMsg(QStringLiteral("0109"), {QDir::toNativeSeparators(path)}));
        });
    }
}

// --- actions ---

QAction* TFmain::makeAction(const char* name, const QString& caption, const QKeySequence& key,
                            const char* menu) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    // The key is shown in the menus; the main window's key routing (eventFilter) runs it,
    // so Qt's own shortcut handling must not run it a second time.
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setProperty("category", QString::fromLatin1(menu));
    act_ << a;
    return a;
}

void TFmain::buildActions() {
    // The menu headings do nothing.
    for (const MenuHeading& heading : MainActions::headings())
        makeAction(heading.name, QString::fromUtf8(heading.caption), QKeySequence(), "list");
    for (const MainActionRow& row : MainActions::rows()) {
        const QKeySequence key = row.key.toCombined() ? QKeySequence(row.key) : QKeySequence();
        QAction* a = makeAction(row.name, QString::fromUtf8(row.caption), key, row.menu);
        a->setCheckable(row.isSwitch);
        connectGuarded(a, &QAction::triggered, this, [this, &row] { runAction(row); });
    }
}

void TFmain::buildMenus() {
    auto* dbm = new QMenuBar(this);
    dbm->setObjectName(QStringLiteral("dbm"));
    setMenuBar(dbm);
    for (const MenuHeading& heading : MainActions::headings()) {
        auto* menu = new QMenu(dbm);
        for (const MainActionRow& row : MainActions::rows()) {
            if (qstrcmp(row.menu, heading.menu) != 0 || row.place == MenuPlace::KeyOnly)
                continue;
            if (row.place == MenuPlace::AfterSeparator)
                menu->addSeparator();
            menu->addAction(action(QString::fromLatin1(row.name)));
        }
        QAction* a = action(QString::fromLatin1(heading.name));
        a->setMenu(menu);
        dbm->addAction(a);
    }
}

QAction* TFmain::action(const QString& name) const {
    for (QAction* a : act_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QAction* TFmain::dbbsoundopen() const {
    return action(QStringLiteral("at_soundopen"));
}

QAction* TFmain::dbbsubtitleopen() const {
    return action(QStringLiteral("at_subtitleopen"));
}

void TFmain::runAction(const MainActionRow& row) {
    if (!mayRun(row.right))
        return;
    runOpener(QString::fromLatin1(row.name));
    if (row.isSwitch)
        showSwitches();
}

bool TFmain::mayRun(ActionRight right) const {
    QString refusal;
    switch (right) {
    case ActionRight::Anyone:
        return true;
    case ActionRight::Admin:
        if (Fdata->isAdmin())
            return true;
        refusal = QStringLiteral("0008");
        break;
    case ActionRight::Redemption:
        if (Fdata->flagdj)
            return true;
        refusal = QStringLiteral("0059");
        break;
    case ActionRight::Import:
        if (Fdata->flagjk)
            return true;
        refusal = QStringLiteral("0063");
        break;
    }
    Fdata->MsgBox(refusal, QStringLiteral("010"), Prompt::WarningOk);
    return false;
}

void TFmain::showSwitches() {
    if (QAction* sound = dbbsoundopen())
        sound->setChecked(settings_.soundopen);
    if (QAction* strip = dbbsubtitleopen())
        strip->setChecked(subtitles_->isOn());
}

void TFmain::registerOpener(const QString& actionName, Opener opener) {
    openers().insert(actionName, std::move(opener));
}

bool TFmain::runOpener(const QString& actionName) {
    const auto it = openers().constFind(actionName);
    if (it == openers().constEnd() || !*it)
        return false;
    (*it)();
    return true;
}

QStringList TFmain::missingOpeners() const {
    QStringList missing;
    for (const MainActionRow& row : MainActions::rows()) {
        const QString name = QString::fromLatin1(row.name);
        const auto it = openers().constFind(name);
        if (it == openers().constEnd() || !*it)
            missing << name;
    }
    return missing;
}

// --- showing and closing ---

void TFmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

bool TFmain::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // Back from a dialog or a box (unblocked: without a window manager the main window is
    // not made the active window again, yet it takes the keys), from the notice or from
    // another program: the child window in front is activated again.
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowUnblocked || (type == QEvent::ActivationChange && isActiveWindow()))
        childTabs_->activateFront();
    return handled;
}

void TFmain::FormShow() {
    // 1: the navigator, always open; its tab is the strip's first.
    if (!Fmenu) {
        Fmenu = new TFmenu;
        Fmenu->bindInstance(&Fmenu);
        // A system menu and a maximise box, no minimise box.
        QMdiSubWindow* sub =
            ui_->mdi->addSubWindow(Fmenu, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QApplication::windowIcon()); // not Qt's own logo
    }
    childTabs_->ShowChildForm(Fmenu);
    // 2: the settings.
    LoadMainSettings();
    // 3: the project chosen at login.
    OpenCurrentItem();
    // 4: the subtitle strip paints without flicker: Qt paints every widget double-buffered.
    // 5: the caption and the application's title.
    setWindowTitle(Fdata->GetMsg(QStringLiteral("0001")));
    Application::setTitle(Fdata->GetMsg(QStringLiteral("0001")));
    // 6: the looping notice sound needs no player of the window's own: platform/Sound loops it.
}

void TFmain::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    FormCloseQuery(&canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TFmain::FormCloseQuery(bool* canClose) {
    if (Fdata->MsgBox(QStringLiteral("0005"), QStringLiteral("011"), Prompt::QuestionYesNoDefNo) !=
        Prompt::IdYes) {
        *canClose = false;
        return;
    }
    childTabs_->CloseChildForms();
    *canClose = true;
}

// --- settings and the current project ---

void TFmain::setSettings(const MainSettings& settings) {
    settings_ = settings;
    showSwitches();
}

void TFmain::LoadMainSettings() {
    const IniFile djstp(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    MainSettings s;
    ::LoadMainSettings(djstp, Fdata->language, MainWindowFont{font().family(), 1}, &s);
    setSettings(s);
    subtitles_->applySettings(s);
}

void TFmain::setSoundOn(bool on) {
    settings_.soundopen = on;
    showSwitches();
}

void TFmain::OpenCurrentItem() {
    const QString key = Fdata->itemfile;
    Projects::makeFolders(Fdata->apppath, key);

    Fdata->OpenProjectQueries();
    const Query* item = Fdata->qy_dj_item;
    setPanelText(0, Fdata->GetMsg(QStringLiteral("0020")) + QLatin1Char(':') +
                        item->text(QStringLiteral("lt_name")));
    setPanelText(1, Fdata->GetMsg(QStringLiteral("0021")) + QLatin1Char(':') +
                        item->text(QStringLiteral("lt_file")));

    // Off first: the new line shows at the next switch-on.
    subtitles_->SubtitlesOff();
    subtitles_->setText(Projects::subtitleTextOf(item));
    childTabs_->CloseChildForms();
}

void TFmain::projectCreated() {
    if (settings_.hinthelpadd)
        action(QStringLiteral("at_help_use"))->trigger();
}

void TFmain::projectEdited() {
    setPanelText(0, Fdata->GetMsg(QStringLiteral("0020")) + QLatin1Char(':') +
                        Fdata->qy_dj_item->text(QStringLiteral("lt_name")));
}

void TFmain::setPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < panels_.size())
        panels_.at(panel)->setText(ShownText::line(text));
}

QString TFmain::panelText(int panel) const {
    return panel >= 0 && panel < panels_.size() ? panels_.at(panel)->text() : QString();
}

// --- keys ---

QAction* TFmain::routedAction(QWidget* target, const QKeyEvent* key) const {
    if (!isEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return nullptr;
    QWidget* window = target->window();
    if (window != this && !window->property(kTakesMainKeys).toBool())
        return nullptr;
    if (isModifierKey(key->key()))
        return nullptr;
    // While the menu bar holds the keyboard, Esc is its way out.
    if (key->key() == Qt::Key_Escape && isMenuWidget(target))
        return nullptr;
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
    auto takes = [&](const QAction* a) { return a->isEnabled() && a->shortcuts().contains(pressed); };
    const QStringList only = window->property(kMainKeysOnly).toStringList();
    if (!only.isEmpty()) {
        for (QAction* a : act_)
            if (takes(a) && only.contains(a->objectName()))
                return a;
        return nullptr;
    }
    // The active child window's own action comes first.
    if (QMdiSubWindow* sub = ui_->mdi->activeSubWindow()) {
        if (QWidget* child = sub->widget()) {
            for (QAction* a : child->findChildren<QAction*>())
                if (takes(a))
                    return a;
        }
    }
    for (QAction* a : act_)
        if (takes(a))
            return a;
    return nullptr;
}

bool TFmain::menuHoldsKeyboard() const {
    // A heading is the menu bar's current action while its menu is open, and in the keyboard
    // mode, where the menu bar has the focus (a heading under the mouse alone is no hold).
    const QMenuBar* bar = menuBar();
    return bar->activeAction() &&
           (bar->hasFocus() || qobject_cast<QMenu*>(QApplication::activePopupWidget()));
}

void TFmain::followMenuKeyboard() {
    menuCheckPending_ = false;
    const bool held = menuHoldsKeyboard();
    if (!held && menuHeld_) {
        // Let go by Esc, a second Alt or a click: the focus may be left on the menu bar or on
        // nothing; where Qt put it back, or the user clicked a control, it stays.
        QWidget* focus = QApplication::focusWidget();
        if (!focus || isMenuWidget(focus))
            childTabs_->activateFront();
    }
    menuHeld_ = held;
}

bool TFmain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
    case QEvent::Hide:
        // Looked at once the menu bar or menu has handled the event.
        if (!menuCheckPending_ && isMenuWidget(watched)) {
            menuCheckPending_ = true;
            QTimer::singleShot(0, this, &TFmain::followMenuKeyboard);
        }
        break;
    default:
        break;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target)
        return false;
    QAction* a = routedAction(target, static_cast<QKeyEvent*>(event));
    if (!a)
        return false;
    // Accepting the override keeps Qt's shortcut handling out and brings the key here as
    // a key press, before the focused control sees it.
    event->accept();
    if (type == QEvent::KeyPress)
        a->trigger();
    return true;
}
