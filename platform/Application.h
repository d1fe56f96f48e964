#pragma once

#include <QApplication>

// The application object. Exceptions that leave an event handler end up here:
// an AppError is shown in the error box, an Abort passes silently, and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error the same way the event loop does; for code that catches on its own.
    static void showError(const QString& message);

    // The program's name, the caption of the error box. It is kept apart from Qt's application
    // display name: X11 appends that one to every window title, and titles are the captions alone.
    static QString title();
    static void setTitle(const QString& title);
};

// Runs fn and reports an escaping error like the event loop; returns false when fn threw.
template <typename Fn>
bool runGuarded(Fn&& fn);

#include "Errors.h"
#include <exception>

template <typename Fn>
bool runGuarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const AppError& e) {
        Application::showError(e.message());
        return false;
    } catch (const std::exception& e) {
        Application::showError(QString::fromLocal8Bit(e.what()));
        return false;
    }
}
