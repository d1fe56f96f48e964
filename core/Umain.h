#pragma once

#include <QMainWindow>

#include "ChildTabs.h"
#include "MainSettings.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QTabBar;
class SubtitleStrip;
class TProjectPanel;
struct MainActionRow;
enum class ActionRight;
namespace Ui {
class TFmain;
}

// The main window: the parent of every child window, the tab strip of open child windows,
// the subtitle strip, the status bar, the menus and actions, and the settings other windows
// read.
//
// The actions, their menus, the rights they need and the navigator buttons that run them come
// from the action table (MainActions.h); what each action runs is registered under its name.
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

    // --- child windows and their tabs ---
    QMdiArea* mdi() const;
    QTabBar* cpcform() const;
    ChildTabs* childTabs() const { return childTabs_; }

    // The project panel `panitem`, hidden here and shown in the modal host for a new project
    // or the current project's properties.
    TProjectPanel* panitem() const { return panitem_; }

    // --- status bar: five panels counted from 0 ---
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    QLabel* panel(int index) const { return panels_.value(index); }

    // --- actions ---
    QAction* action(const QString& name) const;
    // The check buttons of the sound and subtitle switches: their actions' checked state.
    QAction* dbbsoundopen() const;
    QAction* dbbsubtitleopen() const;

    // --- what the actions run, registered by the program's start ---
    using Opener = std::function<void()>;
    static void registerOpener(const QString& actionName, Opener opener);
    // Runs the opener registered for the action; false when none is registered (an empty
    // opener counts as none).
    static bool runOpener(const QString& actionName);
    // The actions that have no opener registered, in the order of the action list; the
    // program's start refuses to go on unless this is empty.
    QStringList missingOpeners() const;

    // --- settings read by other windows ---
    const MainSettings& settings() const { return settings_; }
    // Takes `settings` as they stand; the sound's check button follows soundopen.
    void setSettings(const MainSettings& settings);
    // Reads the settings from djstp.ini and switches the sound on; the subtitle strip takes
    // its speed and font from them.
    void LoadMainSettings();
    // Sound on or off, the check button with it.
    void setSoundOn(bool on);

    // --- the subtitle strip along the bottom ---
    SubtitleStrip* subtitles() const { return subtitles_; }

    // Makes the project in Fdata->itemfile the current one: its folders, the project
    // queries, status-bar panels 0 and 1, subtitles off with the project's subtitle line,
    // and every child window closed. Runs when the data module announces a new current project.
    void OpenCurrentItem();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // The first showing: navigator, settings, current project, caption, media player.
    void FormShow();
    // Closing: asks "0005"; Yes closes every child window.
    void FormCloseQuery(bool* canClose);
    // The project panel's announcements: the help after a new project (when the settings ask
    // for it), the project's name in the status bar after its properties were stored.
    void projectCreated();
    void projectEdited();
    void buildActions();
    void buildMenus();
    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& key, const char* menu);
    // An action of the table: the rights check, then its opener; a switch's check button
    // shows the state the opener left.
    void runAction(const MainActionRow& row);
    // The rights check: false after the refusal has been shown.
    bool mayRun(ActionRight right) const;
    // The check buttons show the sound's and the subtitle strip's state.
    void showSwitches();
    // The action a key runs here, or null when the key is left to its control.
    QAction* routedAction(QWidget* target, const QKeyEvent* key) const;
    // Whether the menu bar or one of its menus holds the keyboard (after Alt, or a menu
    // opened by a click).
    bool menuHoldsKeyboard() const;
    // Run after the menu bar or a menu has handled an event: once it lets the keyboard go
    // with the focus on the menu bar or on nothing, the child window in front takes the focus
    // again through its activation step.
    void followMenuKeyboard();

    std::unique_ptr<Ui::TFmain> ui_;
    ChildTabs* childTabs_ = nullptr;
    SubtitleStrip* subtitles_ = nullptr;
    TProjectPanel* panitem_ = nullptr;
    QList<QLabel*> panels_;
    QList<QAction*> act_;
    MainSettings settings_;
    bool shown_ = false;
    bool menuHeld_ = false;
    bool menuCheckPending_ = false;
};

extern TFmain* Fmain;

// The opener of a child window kept in `*instance`: made with the main window as its parent
// on first use, then shown in its tab.
template <typename Form>
TFmain::Opener childWindowOpener(Form** instance) {
    return [instance] {
        if (!*instance)
            *instance = new Form(Fmain);
        Fmain->childTabs()->ShowChildForm(*instance);
    };
}
