#pragma once

#include <QObject>
#include <QString>

class QMdiArea;
class QTabBar;
class TChildForm;

// The tab strip of the main window's child windows: one tab per open child window, named
// "TTS" + the window's name and matched to it by that name alone; choosing a tab brings its
// window forward. The first tab, the navigator's, exists from the start and is never freed.
class ChildTabs : public QObject {
    Q_OBJECT
public:
    // `strip` gets the navigator's tab (with `navigatorCaption`) and the strip's handlers.
    ChildTabs(QMdiArea* mdi, QTabBar* strip, const QString& navigatorCaption, QObject* parent);

    // Holds the strip still for a scope: while one is alive the strip's handlers ignore its
    // events. Gives back the state it found, also when an error interrupts the steps between.
    class Guard {
    public:
        explicit Guard(ChildTabs* tabs) : tabs_(tabs), found_(tabs->guarded_) { tabs_->guarded_ = true; }
        ~Guard() { tabs_->guarded_ = found_; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        ChildTabs* tabs_;
        const bool found_;
    };
    // Whether a Guard holds the strip now.
    bool isGuarded() const { return guarded_; }

    // Shows a child window in its own tab, making the tab on first use.
    void ShowChildForm(TChildForm* form);
    // Closes every child window that has a tab, from the last tab down to the second; the
    // navigator comes forward at the end.
    void CloseChildForms();
    // The close contract of a child window: its own tab goes and the tab before it becomes active.
    void FreeTabOf(TChildForm* form);

    // The tab index named "TTS" + name, or -1.
    int tabIndexOf(const QString& formName) const;
    QString tabName(int index) const;
    // The child window whose tab is `index` (null for a tab without a window).
    TChildForm* childOfTab(int index) const;

    // The strip's change of the active tab: brings the matching window forward.
    void cpcformChange(int index);
    // The strip's request to close its active tab: closes the matching window; the strip
    // itself never closes a tab.
    void cpcformCanClose(bool* canClose);

    // The child window in front becomes active again (back from a dialog, a box, the notice
    // or another program), before its last focused control would get the focus back.
    void activateFront();

private:
    // Brings the child window of tab `index` forward, maximised and active.
    void bringForward(int index);

    QMdiArea* mdi_;
    QTabBar* strip_;
    bool guarded_ = false;
};
