#include "Umain.h"

#include "Application.h"
#include "ChildForm.h"
#include "Djstp.h"
#include "Errors.h"
#include "IniFile.h"
#include "MainSettings.h"
#include "Pictures.h"
#include "ProjectPanel.h"
#include "Projects.h"
#include "Prompt.h"
#include "Session.h"
#include "ShownText.h"
#include "Subtitles.h"
#include "Umenu.h"
#include "Updata.h"
#include "Ustop.h"
#include "ui_Umain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMediaPlayer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <memory>

TFmain* Fmain = nullptr;

namespace {
QHash<QString, TFmain::Opener>& openers() {
    static QHash<QString, TFmain::Opener> map;
    return map;
}

// Sets the tab strip's guard for a scope and gives back the value it found, also when an error
// interrupts the steps between: a guard inside CloseChildForms leaves the strip guarded.
class TagGuard {
public:
    explicit TagGuard(int& tag) : tag_(tag), found_(tag) { tag_ = 1; }
    ~TagGuard() { tag_ = found_; }

private:
    int& tag_;
    const int found_;
};

// Locks a window's updates for the length of a scope.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~UpdatesLock() { w_->setUpdatesEnabled(true); }

private:
    QWidget* w_;
};

const QString kNavigatorTab = QStringLiteral("TTSFmenu");

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == 0 ||
           key == Qt::Key_unknown;
}
} // namespace

TFmain::TFmain(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TFmain>()) {
    ui_->setupUi(this);
    mdi_ = ui_->mdi;
    cpcform_ = ui_->cpcform;

    // The subtitle strip, hidden while subtitles are off. The label's font is set in pixels,
    // which a .ui file cannot hold; the label takes the strip's height inside its frame, and its
    // width fits the text.
    panwin_ = ui_->panwin;
    panwin_->hide();
    lblwinhint_ = ui_->lblwinhint;
    QFont hintFont = lblwinhint_->font();
    hintFont.setPixelSize(20);
    hintFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    lblwinhint_->setFont(hintFont);
    const int frame = ui_->panwin->frameWidth();
    lblwinhint_->setGeometry(lblwinhint_->x(), frame, lblwinhint_->sizeHint().width(),
                             panwin_->maximumHeight() - 2 * frame);
    timerunwth_ = new QTimer(this);
    timerunwth_->setObjectName(QStringLiteral("timerunwth"));
    // A precise timer: the text moves at an even pace.
    timerunwth_->setTimerType(Qt::PreciseTimer);
    timerunwth_->setInterval(200);
    connectGuarded(timerunwth_, &QTimer::timeout, this, &TFmain::timerunwthTimer);

    // The navigator's tab exists from the start and is never freed.
    const int first = cpcform_->addTab(Pictures::imageListTools(0), QStringLiteral(" 軟件導航"));
    cpcform_->setTabData(first, kNavigatorTab);
    connectGuarded(cpcform_, &QTabBar::currentChanged, this, &TFmain::cpcformChange);
    // Any request of the strip to close a tab is a request to close that tab's window.
    connectGuarded(cpcform_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index != cpcform_->currentIndex())
            cpcform_->setCurrentIndex(index);
        bool canClose = false;
        cpcformCanClose(&canClose);
    });

    // The status panels go into the bar in order, the last one taking the room left. They carry
    // no name: their texts are set at run time, never read from the window texts.
    panels_ = {ui_->panel0, ui_->panel1, ui_->panel2, ui_->panel3, ui_->panel4};
    for (QLabel* panel : std::as_const(panels_)) {
        panel->setObjectName(QString());
        ui_->StatusBar1->addWidget(panel, panel == panels_.last() ? 1 : 0);
    }

    buildActions();
    buildMenus();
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

void TFmain::FormCreate() {
    // 1: window texts; the navigator's tab is a tab sheet of the strip.
    const bool listed = Fdata->HasFormCaptions(objectName());
    Fdata->LocalizeForm(this);
    const QString tabKey = kNavigatorTab + QStringLiteral("_cap");
    if (listed && Fdata->inilang->valueExists(objectName(), tabKey))
        cpcform_->setTabText(0, Fdata->inilang->readString(objectName(), tabKey));
    else
        Fdata->inilang->writeString(objectName(), tabKey, cpcform_->tabText(0));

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

QAction* TFmain::makeAction(const char* name, const QString& caption, const QKeySequence& key,
                            const char* category, void (TFmain::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    // The key is shown in the menus; the main window's key routing (eventFilter) runs it,
    // so Qt's own shortcut handling must not run it a second time.
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setProperty("category", QString::fromLatin1(category));
    connectGuarded(a, &QAction::triggered, this, handler);
    act_ << a;
    return a;
}

void TFmain::buildActions() {
    for (int i = 1; i <= 5; ++i) {
        const QString captions[] = {QStringLiteral("&F 文件管理"), QStringLiteral("&B 基礎資料"),
                                    QStringLiteral("&G 兌獎管理"), QStringLiteral("&T 工  具"),
                                    QStringLiteral("&H 幫  助")};
        const QByteArray name = "at_list" + QByteArray::number(i);
        makeAction(name.constData(), captions[i - 1], QKeySequence(), "list", &TFmain::at_list1Execute);
    }
    const QKeySequence none;
    makeAction("at_file_itemnew", QStringLiteral("項目新建"), QKeySequence(Qt::CTRL | Qt::Key_N), "file",
               &TFmain::at_file_itemnewExecute);
    makeAction("at_file_itemedt", QStringLiteral("項目屬性"), none, "file", &TFmain::at_file_itemedtExecute);
    makeAction("at_file_itemmag", QStringLiteral("項目管理"), QKeySequence(Qt::CTRL | Qt::Key_O), "file",
               &TFmain::at_file_itemmagExecute);
    makeAction("at_file_subtitle", QStringLiteral("字幕設置"), QKeySequence(Qt::CTRL | Qt::Key_V), "file",
               &TFmain::at_file_subtitleExecute);
    makeAction("at_file_setup", QStringLiteral("參數設置"), none, "file", &TFmain::at_file_setupExecute);
    makeAction("at_file_language", QStringLiteral("語言切換"), QKeySequence(Qt::CTRL | Qt::Key_T), "file",
               &TFmain::at_file_languageExecute);
    makeAction("at_file_user", QStringLiteral("用戶管理"), QKeySequence(Qt::CTRL | Qt::Key_U), "file",
               &TFmain::at_file_userExecute);
    makeAction("at_file_exit", QStringLiteral("退出軟件"), none, "file", &TFmain::at_file_exitExecute);
    // The help actions stand before the base data's: Ctrl+B, which both the backup and the
    // coupon dialog carry, runs the first action that has it, the backup.
    makeAction("at_help_use", QStringLiteral("軟件幫助"), QKeySequence(Qt::Key_F1), "help",
               &TFmain::at_help_useExecute);
    makeAction("at_help_backup", QStringLiteral("數據備份"), QKeySequence(Qt::CTRL | Qt::Key_B), "help",
               &TFmain::at_help_backupExecute);
    makeAction("at_help_clear", QStringLiteral("數據清除"), none, "help", &TFmain::at_help_clearExecute);
    makeAction("at_help_about", QStringLiteral("關於軟件"), QKeySequence(Qt::CTRL | Qt::Key_A), "help",
               &TFmain::at_help_aboutExecute);
    makeAction("at_base_barcode", QStringLiteral("獎券設計"), QKeySequence(Qt::CTRL | Qt::Key_B), "base",
               &TFmain::at_base_barcodeExecute);
    makeAction("at_base_team", QStringLiteral("名單組別"), QKeySequence(Qt::CTRL | Qt::Key_M), "base",
               &TFmain::at_base_teamExecute);
    makeAction("at_base_mingdan", QStringLiteral("名單資料"), QKeySequence(Qt::CTRL | Qt::Key_D), "base",
               &TFmain::at_base_mingdanExecute);
    makeAction("at_base_jjianxian", QStringLiteral("獎項資料"), QKeySequence(Qt::CTRL | Qt::Key_I), "base",
               &TFmain::at_base_jjianxianExecute);
    makeAction("at_win_mana", QStringLiteral("中獎資料"), QKeySequence(Qt::CTRL | Qt::Key_J), "base",
               &TFmain::at_win_manaExecute);
    makeAction("at_win_lead", QStringLiteral("抽獎數據"), QKeySequence(Qt::CTRL | Qt::Key_L), "base",
               &TFmain::at_win_leadExecute);
    makeAction("at_djmana", QStringLiteral("兌獎資料"), QKeySequence(Qt::Key_F8), "Expiry",
               &TFmain::at_djmanaExecute);
    makeAction("at_wdows", QStringLiteral("兌獎窗口"), QKeySequence(Qt::Key_F5), "Expiry",
               &TFmain::at_wdowsExecute);
    makeAction("at_statedj", QStringLiteral("兌獎狀況"), QKeySequence(Qt::Key_F11), "Expiry",
               &TFmain::at_statedjExecute);
    makeAction("at_statezj", QStringLiteral("中獎狀況"), QKeySequence(Qt::Key_F12), "Expiry",
               &TFmain::at_statezjExecute);
    makeAction("at_stop", QStringLiteral("屏幕鎖定"), QKeySequence(Qt::Key_F9), "Expiry",
               &TFmain::at_stopExecute);
    makeAction("at_noticeopen", QStringLiteral("中獎通告"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), "tools",
               &TFmain::at_noticeopenExecute);
    makeAction("at_noticeclose", QStringLiteral("關閉通告"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
               "tools", &TFmain::at_noticecloseExecute);
    makeAction("at_fullclose", QStringLiteral("at_fullclose"), QKeySequence(Qt::Key_Escape), "tools",
               &TFmain::at_fullcloseExecute);
    makeAction("at_soundopen", QStringLiteral("打開聲音"), QKeySequence(Qt::CTRL | Qt::Key_H), "tools",
               &TFmain::at_soundopenExecute)
        ->setCheckable(true);
    makeAction("at_subtitleopen", QStringLiteral("顯示字幕"), QKeySequence(Qt::CTRL | Qt::Key_W), "tools",
               &TFmain::at_subtitleopenExecute)
        ->setCheckable(true);
}

void TFmain::buildMenus() {
    auto* dbm = new QMenuBar(this);
    dbm->setObjectName(QStringLiteral("dbm"));
    setMenuBar(dbm);
    // Items in order; an empty name is a group separator.
    const QList<QStringList> menus = {
        {QStringLiteral("at_file_itemnew"), QStringLiteral("at_file_itemedt"),
         QStringLiteral("at_file_itemmag"), QString(), QStringLiteral("at_file_subtitle"),
         QStringLiteral("at_file_setup"), QString(), QStringLiteral("at_file_language"),
         QStringLiteral("at_file_user"), QString(), QStringLiteral("at_file_exit")},
        {QStringLiteral("at_base_barcode"), QString(), QStringLiteral("at_base_team"),
         QStringLiteral("at_base_mingdan"), QString(), QStringLiteral("at_base_jjianxian"), QString(),
         QStringLiteral("at_win_mana"), QStringLiteral("at_win_lead")},
        {QStringLiteral("at_djmana"), QStringLiteral("at_wdows"), QString(), QStringLiteral("at_statedj"),
         QStringLiteral("at_statezj"), QString(), QStringLiteral("at_stop")},
        {QStringLiteral("at_noticeopen"), QStringLiteral("at_noticeclose"), QString(),
         QStringLiteral("at_soundopen"), QStringLiteral("at_subtitleopen")},
        {QStringLiteral("at_help_use"), QString(), QStringLiteral("at_help_backup"),
         QStringLiteral("at_help_clear"), QString(), QStringLiteral("at_help_about")},
    };
    for (int i = 0; i < menus.size(); ++i) {
        QAction* heading = action(QStringLiteral("at_list%1").arg(i + 1));
        auto* menu = new QMenu(dbm);
        for (const QString& name : menus.at(i)) {
            if (name.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(action(name));
        }
        heading->setMenu(menu);
        dbm->addAction(heading);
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

QIcon TFmain::ImageListTools(int index) const {
    return Pictures::imageListTools(index);
}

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
    // another program: the child window in front is activated again, before its last
    // focused control would get the focus back.
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowUnblocked || (type == QEvent::ActivationChange && isActiveWindow())) {
        QMdiSubWindow* sub = mdi_->activeSubWindow();
        if (auto* form = sub ? qobject_cast<TChildForm*>(sub->widget()) : nullptr)
            form->FormActivate();
    }
    return handled;
}

void TFmain::FormShow() {
    // 1: the navigator, always open; its tab is the strip's first.
    if (!Fmenu) {
        Fmenu = new TFmenu;
        Fmenu->bindInstance(&Fmenu);
        // A system menu and a maximise box, no minimise box.
        QMdiSubWindow* sub =
            mdi_->addSubWindow(Fmenu, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(QApplication::windowIcon()); // not Qt's own logo
    }
    ShowChildForm(Fmenu);
    // 2: the settings.
    LoadMainSettings();
    // 3: the project chosen at login.
    OpenCurrentItem();
    // 4: the subtitle strip paints without flicker: Qt paints every widget double-buffered.
    // 5: the caption and the application's title.
    setWindowTitle(Fdata->GetMsg(QStringLiteral("0001")));
    Application::setTitle(Fdata->GetMsg(QStringLiteral("0001")));
    // 6: the hidden player of the looping notice sound.
    if (!mediaplayer) {
        mediaplayer = new QMediaPlayer(this);
        mediaplayer->setObjectName(QStringLiteral("mediaplayer"));
    }
}

void TFmain::LoadMainSettings() {
    const IniFile djstp(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    MainSettings s;
    ::LoadMainSettings(djstp, Fdata->language, MainWindowFont{font().family(), 1}, &s);
    hinthelpadd = s.hinthelpadd;
    noticespeed = s.noticespeed;
    soundopen = s.soundopen;
    verifyvalue = s.verifyvalue;
    verifymulti = s.verifymulti;
    sounddj = s.sounddj;
    soundnt = s.soundnt;
    if (QAction* sound = dbbsoundopen())
        sound->setChecked(soundopen);
    timerunwth_->setInterval(s.subtitleinterval);
    QFont hintFont = lblwinhint_->font();
    hintFont.setFamily(s.subtitlefontname);
    lblwinhint_->setFont(hintFont);
    lblwinhint_->resize(lblwinhint_->sizeHint().width(), lblwinhint_->height());
}

// --- the subtitle strip ---

void TFmain::ShowSubtitleText() {
    lblwinhint_->setText(subtitletext);
    lblwinhint_->resize(lblwinhint_->sizeHint().width(), lblwinhint_->height());
}

void TFmain::SwitchSubtitles() {
    subtitlepos = 20;
    lblwinhint_->move(subtitlepos, lblwinhint_->y());
    if (subtitleopen) {
        subtitleopen = false;
        dbbsubtitleopen()->setChecked(false);
        timerunwth_->stop();
    } else {
        subtitleopen = true;
        dbbsubtitleopen()->setChecked(true);
        ShowSubtitleText();
        timerunwth_->stop();
        timerunwth_->start();
    }
    panwin_->setVisible(subtitleopen);
}

void TFmain::timerunwthTimer() {
    subtitlepos = Subtitles::nextPosition(subtitlepos, lblwinhint_->width(), width());
    lblwinhint_->move(subtitlepos, lblwinhint_->y());
}

MainSettings TFmain::settings() const {
    MainSettings s;
    s.hinthelpadd = hinthelpadd;
    s.noticespeed = noticespeed;
    s.soundopen = soundopen;
    s.verifyvalue = verifyvalue;
    s.verifymulti = verifymulti;
    s.sounddj = sounddj;
    s.soundnt = soundnt;
    return s;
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

    subtitletext = Projects::subtitleTextOf(item);
    SubtitlesOff();
    CloseChildForms();
}

void TFmain::SubtitlesOff() {
    subtitleopen = false;
    timerunwth_->stop();
    panwin_->hide();
    if (QAction* a = dbbsubtitleopen())
        a->setChecked(false);
}

void TFmain::projectCreated() {
    if (hinthelpadd)
        action(QStringLiteral("at_help_use"))->trigger();
}

void TFmain::projectEdited() {
    setPanelText(0, Fdata->GetMsg(QStringLiteral("0020")) + QLatin1Char(':') +
                        Fdata->qy_dj_item->text(QStringLiteral("lt_name")));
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
    CloseChildForms();
    *canClose = true;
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
    // The actions the main window carries out itself; every other one runs its opener.
    static const QStringList own = {QStringLiteral("at_list1"),     QStringLiteral("at_list2"),
                                    QStringLiteral("at_list3"),     QStringLiteral("at_list4"),
                                    QStringLiteral("at_list5"),     QStringLiteral("at_file_exit"),
                                    QStringLiteral("at_fullclose"), QStringLiteral("at_stop")};
    QStringList missing;
    for (const QAction* a : act_) {
        const QString name = a->objectName();
        if (own.contains(name))
            continue;
        const auto it = openers().constFind(name);
        if (it == openers().constEnd() || !*it)
            missing << name;
    }
    return missing;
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
    connect(form, &TChildForm::closing, this, &TFmain::FreeTabOf, Qt::UniqueConnection);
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
    // None was brought forward on its way out, and showing another child maximised had put the
    // navigator back to its normal size: its tab and window come forward as choosing the tab does.
    cpcform_->setCurrentIndex(0);
    bringForward(0);
}

void TFmain::FreeTabOf(TChildForm* form) {
    const int index = tabIndexOf(form->objectName());
    if (index <= 0)
        return;
    // While the strip is guarded (CloseChildForms) the tab before only becomes the active tab.
    const bool guarded = cpcformTag == 1;
    TagGuard guard(cpcformTag);
    cpcform_->removeTab(index);
    cpcform_->setCurrentIndex(index - 1);
    if (guarded)
        return;
    // Bring the window of the tab before forward, as choosing that tab would.
    bringForward(index - 1);
}

void TFmain::bringForward(int index) {
    if (TChildForm* form = childOfTab(index)) {
        if (QMdiSubWindow* sub = form->subWindow()) {
            sub->showMaximized();
            mdi_->setActiveSubWindow(sub);
        }
    }
}

void TFmain::cpcformChange(int index) {
    if (cpcformTag == 1 || index < 0)
        return;
    UpdatesLock lock(this);
    bringForward(index);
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
        panels_.at(panel)->setText(ShownText::line(text));
}

QString TFmain::panelText(int panel) const {
    return panel >= 0 && panel < panels_.size() ? panels_.at(panel)->text() : QString();
}

// --- rights ---

bool TFmain::requireAdmin() const {
    if (Fdata->isAdmin())
        return true;
    Fdata->MsgBox(QStringLiteral("0008"), QStringLiteral("010"), Prompt::WarningOk);
    return false;
}

bool TFmain::requireRedemptionRight() const {
    if (Fdata->flagdj)
        return true;
    Fdata->MsgBox(QStringLiteral("0059"), QStringLiteral("010"), Prompt::WarningOk);
    return false;
}

bool TFmain::requireImportRight() const {
    if (Fdata->flagjk)
        return true;
    Fdata->MsgBox(QStringLiteral("0063"), QStringLiteral("010"), Prompt::WarningOk);
    return false;
}

// --- actions: the rights check, then the window the action opens ---

void TFmain::at_file_itemnewExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_file_itemnew"));
}

void TFmain::at_file_itemedtExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_file_itemedt"));
}

void TFmain::at_file_itemmagExecute() {
    runOpener(QStringLiteral("at_file_itemmag"));
}

void TFmain::at_file_subtitleExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_file_subtitle"));
}

void TFmain::at_file_setupExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_file_setup"));
}

void TFmain::at_file_languageExecute() {
    runOpener(QStringLiteral("at_file_language"));
}

void TFmain::at_file_userExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_file_user"));
}

void TFmain::at_file_exitExecute() {
    close();
}

void TFmain::at_base_barcodeExecute() {
    runOpener(QStringLiteral("at_base_barcode"));
}

void TFmain::at_base_teamExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_base_team"));
}

void TFmain::at_base_mingdanExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_base_mingdan"));
}

void TFmain::at_base_jjianxianExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_base_jjianxian"));
}

void TFmain::at_win_manaExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_win_mana"));
}

void TFmain::at_win_leadExecute() {
    if (requireImportRight())
        runOpener(QStringLiteral("at_win_lead"));
}

void TFmain::at_djmanaExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_djmana"));
}

void TFmain::at_wdowsExecute() {
    if (requireRedemptionRight())
        runOpener(QStringLiteral("at_wdows"));
}

void TFmain::at_statedjExecute() {
    runOpener(QStringLiteral("at_statedj"));
}

void TFmain::at_statezjExecute() {
    runOpener(QStringLiteral("at_statezj"));
}

void TFmain::at_stopExecute() {
    if (!Fstop)
        Fstop = new TFstop(this);
    std::unique_ptr<TFstop> lock(Fstop);
    lock->exec();
    Fstop = nullptr;
}

void TFmain::at_noticeopenExecute() {
    runOpener(QStringLiteral("at_noticeopen"));
}

void TFmain::at_noticecloseExecute() {
    runOpener(QStringLiteral("at_noticeclose"));
}

void TFmain::at_fullcloseExecute() {
    if (noticeopen)
        at_noticecloseExecute();
}

void TFmain::at_soundopenExecute() {
    runOpener(QStringLiteral("at_soundopen"));
    dbbsoundopen()->setChecked(soundopen);
}

void TFmain::at_subtitleopenExecute() {
    runOpener(QStringLiteral("at_subtitleopen"));
    dbbsubtitleopen()->setChecked(subtitleopen);
}

void TFmain::at_help_useExecute() {
    runOpener(QStringLiteral("at_help_use"));
}

void TFmain::at_help_backupExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_help_backup"));
}

void TFmain::at_help_clearExecute() {
    if (requireAdmin())
        runOpener(QStringLiteral("at_help_clear"));
}

void TFmain::at_help_aboutExecute() {
    runOpener(QStringLiteral("at_help_about"));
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
    if (QMdiSubWindow* sub = mdi_->activeSubWindow()) {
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

bool TFmain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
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
