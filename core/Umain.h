#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QTabBar;
class TChildForm;

// The main window: the parent of every child window, the tab strip of open child
// windows, the status bar, the menus and actions, and the settings other windows read.
class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget* parent = nullptr);
    ~TFmain() override;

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

    // --- status bar: five panels counted from 0 ---
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;

    // --- windows of the folders above the core, registered by the program's start ---
    using Opener = std::function<void()>;
    static void registerOpener(const QString& actionName, Opener opener);
    // Runs the opener registered for the action; false when none is registered.
    static bool runOpener(const QString& actionName);

private:
    QMdiArea* mdi_ = nullptr;
    QTabBar* cpcform_ = nullptr;
    QWidget* panwin_ = nullptr;
    QList<QLabel*> panels_;
};

extern TFmain* Fmain;
