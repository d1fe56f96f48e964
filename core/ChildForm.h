#pragma once

#include <QWidget>

#include <functional>

class QMdiSubWindow;

// A child window of the main window: it lives in the main window's client area, has
// its own tab named "TTS" + its name, takes the main window's size, and frees itself
// when it closes. Every list window and the navigator derive from it.
class TChildForm : public QWidget {
    Q_OBJECT
public:
    // `name` is the window's name ("Fpsnteam").
    explicit TChildForm(const QString& name, QWidget* parent = nullptr);
    ~TChildForm() override;

    // The window's global pointer (`Fpsnteam`), emptied when the window closes.
    template <typename T>
    void bindInstance(T** instance) {
        clearInstance_ = [instance, this] {
            if (*instance && static_cast<TChildForm*>(*instance) == this)
                *instance = nullptr;
        };
    }

    // Closes the window the way its exit action does.
    void CloseForm();
    // The window has become the active child window, by whatever path. The main window
    // calls it after each change of the window's frame that leaves it the active one (the
    // last after the frame has put back the focus it keeps), and when a dialog closes or the
    // main window becomes the active window again with this window in front. It may run
    // more than once for one activation; focus set here stays.
    virtual void FormActivate() {}
    QMdiSubWindow* subWindow() const;

signals:
    // The window is closing (once, before its own part of closing runs): the main window
    // frees its tab.
    void closing(TChildForm* form);

protected:
    // Whether the window may close now (the navigator never may).
    virtual bool canCloseForm() { return true; }
    // The window's own part of closing: close its query, stop its work. Runs once.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> clearInstance_;
    bool closed_ = false;
};
