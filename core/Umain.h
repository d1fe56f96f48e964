#pragma once

#include <QHash>
#include <QIcon>
#include <QMainWindow>

#include "MainSettings.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMediaPlayer;
class QMenu;
class QTabBar;
class QTimer;
class TChildForm;
class TProjectPanel;
namespace Ui {
class TFmain;
}

// The main window: the parent of every child window, the tab strip of open child
// windows, the status bar, the menus and actions, and the settings other windows read.
//
// Keys: the shortcuts of the actions belong to the main window and act while it is
// enabled and no modal dialog or popup is up, also while a child window or a window that
// takes the main window's keys (property kTakesMainKeys, the full-screen notice) is in
// front. They are taken before the focused control sees the key; an enabled action of the
// active child window with the same key comes first. A window that names the actions it
// lets through (property kMainKeysOnly) passes on only those keys.
class TFmain : public QMainWindow {
    Q_OBJECT
public:
    // FormCreate: window texts, the screen's size, the coupon template folders.
    explicit TFmain(QWidget* parent = nullptr);
    ~TFmain() override;

    // A top-level window with this property set to true takes the main window's keys.
    static constexpr const char* kTakesMainKeys = "takesMainKeys";
    // A QStringList of action names: while such a window is in front only these act.
    static constexpr const char* kMainKeysOnly = "mainKeysOnly";

    // --- child windows and tabs ---
    QMdiArea* mdi() const { return mdi_; }
    QTabBar* cpcform() const { return cpcform_; }
    // 1 while ShowChildForm or CloseChildForms changes tabs; the strip's handlers then ignore events.
    int cpcformTag = 0;

    // Shows a child window in its own tab "TTS" + its name, making the tab on first use.
    void ShowChildForm(TChildForm* form);
    // Closes every child window that has a tab, from the last tab down to the second.
    void CloseChildForms();
    // The close contract of a child window: its own tab goes and the tab before it becomes active.
    void FreeTabOf(TChildForm* form);
    // The tab index named "TTS" + name, or -1.
    int tabIndexOf(const QString& formName) const;
    QString tabName(int index) const;
    // The strip's change of the active tab: brings the matching window forward.
    void cpcformChange(int index);
    // The strip's request to close its active tab: closes the matching window; the strip
    // itself never closes a tab.
    void cpcformCanClose(bool* canClose);
    // The child window whose tab is `index` (null for the navigator's tab without a window).
    TChildForm* childOfTab(int index) const;

    // The project panel `panitem`, hidden here and shown in the modal host for a new project
    // or the current project's properties.
    TProjectPanel* panitem() const { return panitem_; }

    // --- status bar: five panels counted from 0 ---
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QLabel* panel(int index) const { return panels_.value(index); }

    // --- actions: the action list `act`, in order ---
    const QList<QAction*>& act() const { return act_; }
    QAction* action(const QString& name) const;
    // The check buttons of the sound and subtitle switches: their actions' checked state.
    QAction* dbbsoundopen() const;
    QAction* dbbsubtitleopen() const;

    // --- shared components ---
    // The tool-bar images of the list windows, by index (empty where the list has none).
    QIcon ImageListTools(int index) const;

    // --- windows of the folders above the core, registered by the program's start ---
    using Opener = std::function<void()>;
    static void registerOpener(const QString& actionName, Opener opener);
    // Runs the opener registered for the action; false when none is registered (an empty
    // opener counts as none).
    static bool runOpener(const QString& actionName);
    // The actions that need an opener and have none registered, in the order of act(); the
    // program's start refuses to go on unless this is empty.
    QStringList missingOpeners() const;

    // --- settings and state read by other windows ---
    int subtitlepos = 0;
    bool hinthelpadd = false;
    bool noticeopen = false;
    int noticespeed = 0;
    bool soundopen = false;
    QMediaPlayer* mediaplayer = nullptr;
    bool subtitleopen = false;
    QString subtitletext;
    QString batchcaption;
    QString verifyvalue;
    bool verifymulti = false;
    QString sounddj;
    QString soundnt;

    // --- the subtitle strip along the bottom ---
    QWidget* panwin() const { return panwin_; }
    QLabel* lblwinhint() const { return lblwinhint_; }
    QTimer* timerunwth() const { return timerunwth_; }
    // Switches the strip on (at left 20, with subtitletext, the timer started anew) or off.
    void SwitchSubtitles();
    // One tick of timerunwth: the text moves 10 pixels to the left, and round from the
    // right edge once it has left the strip.
    void timerunwthTimer();
    // The label shows subtitletext at its current position.
    void ShowSubtitleText();

    // Copies the settings fields from djstp.ini and switches the sound on.
    void LoadMainSettings();
    // The settings fields as one value, for the windows that read them.
    MainSettings settings() const;
    // Makes the project in Fdata->itemfile the current one: its folders, the project
    // queries, status-bar panels 0 and 1, the subtitle text, subtitles off, and every child
    // window closed. Runs when the data module announces a new current project.
    void OpenCurrentItem();
    // Subtitles off: the strip hidden, its timer stopped, its switch unchecked.
    void SubtitlesOff();

    // The first showing: navigator, settings, current project, caption, media player.
    void FormShow();
    // Closing: asks "0005"; Yes closes every child window.
    void FormCloseQuery(bool* canClose);

public slots:
    void at_list1Execute() {}
    void at_file_itemnewExecute();
    void at_file_itemedtExecute();
    void at_file_itemmagExecute();
    void at_file_subtitleExecute();
    void at_file_setupExecute();
    void at_file_languageExecute();
    void at_file_userExecute();
    void at_file_exitExecute();
    void at_base_barcodeExecute();
    void at_base_teamExecute();
    void at_base_mingdanExecute();
    void at_base_jjianxianExecute();
    void at_win_manaExecute();
    void at_win_leadExecute();
    void at_djmanaExecute();
    void at_wdowsExecute();
    void at_statedjExecute();
    void at_statezjExecute();
    void at_stopExecute();
    void at_noticeopenExecute();
    void at_noticecloseExecute();
    void at_fullcloseExecute();
    void at_soundopenExecute();
    void at_subtitleopenExecute();
    void at_help_useExecute();
    void at_help_backupExecute();
    void at_help_clearExecute();
    void at_help_aboutExecute();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The project panel's announcements: the help after a new project (when the settings ask
    // for it), the project's name in the status bar after its properties were stored.
    void projectCreated();
    void projectEdited();
    void FormCreate();
    void buildActions();
    void buildMenus();
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& key,
                        const char* category, void (TFmain::*handler)());
    // The rights checks: false after the refusal has been shown.
    bool requireAdmin() const;
    bool requireRedemptionRight() const;
    bool requireImportRight() const;
    // Brings the child window of tab `index` forward, maximised and active.
    void bringForward(int index);
    // The action a key runs here, or null when the key is left to its control.
    QAction* routedAction(QWidget* target, const QKeyEvent* key) const;

    std::unique_ptr<Ui::TFmain> ui_;
    QMdiArea* mdi_ = nullptr;
    QTabBar* cpcform_ = nullptr;
    QWidget* panwin_ = nullptr;
    QLabel* lblwinhint_ = nullptr;
    QTimer* timerunwth_ = nullptr;
    TProjectPanel* panitem_ = nullptr;
    QList<QLabel*> panels_;
    QList<QAction*> act_;
    bool shown_ = false;
};

extern TFmain* Fmain;
