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
#include <functional>
#include <type_traits>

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

// Connects `signal` of `sender` to `slot` (a member function of `receiver`) so that the slot
// runs under runGuarded: an error it throws is reported there and never crosses Qt's signal
// dispatch. The slot may take the signal's arguments or none.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
    return QObject::connect(sender, signal, receiver, [receiver, slot](const auto&... args) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<Slot, Receiver*, decltype(args)...>)
                std::invoke(slot, receiver, args...);
            else
                std::invoke(slot, receiver);
        });
    });
}
