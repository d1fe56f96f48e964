#pragma once

#include <QApplication>

// The application object. Exceptions that leave an event handler end up here: they are shown
// in the error box, and the program goes on.
//
// Labels show plain text: a label left at Qt's default format (which takes anything that
// looks like HTML for rich text, with its fonts, pictures and file reads) is set to
// Qt::PlainText when it is first polished, before it is sized or painted, so a name, a
// number or a subtitle shows its angle brackets as typed. This covers the labels of every
// window, message and input box and tool tip. A label that is meant to show rich text of
// the program's own says so with setTextFormat(Qt::RichText) (in code or in its .ui file)
// and escapes what it shows of user data (QString::toHtmlEscaped()).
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

    // Qt's own texts (standard buttons, file and font choosers, calendars) and the default
    // locale (the dates, sizes and type names Qt shows) in the installation's language: "gb"
    // is zh_CN, "big5" zh_TW. A second call replaces the first.
    static void useLanguage(const QString& language);

    // Paints now what waits to be painted in the widget's window, its pending layouts first,
    // without running any other event: for a handler that pauses anyway and can show its
    // changes during the pause instead of after it.
    static void paintPendingNow(QWidget* widget);
};

// The wait cursor over the whole program for the length of a scope.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs fn and reports an escaping error like the event loop; returns false when fn threw.
template <typename Fn>
bool runGuarded(Fn&& fn);

#include "Errors.h"
#include "Reasons.h"

#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

template <typename Fn>
bool runGuarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const AppError& e) {
        Application::showError(e.message());
        return false;
    } catch (const std::exception& e) {
        Application::showError(Reasons::ofException(e));
        return false;
    }
}

namespace guarded_detail {
// Calls f with the first N of `args`, the most it takes (as Qt passes a slot the signal's
// leading arguments).
template <typename F, typename Tuple, std::size_t... I>
constexpr bool takesFirst(std::index_sequence<I...>) {
    return std::is_invocable_v<F, std::tuple_element_t<I, Tuple>...>;
}
template <typename F, typename Tuple, std::size_t... I>
void callFirst(F& f, const Tuple& args, std::index_sequence<I...>) {
    std::invoke(f, std::get<I>(args)...);
}
template <std::size_t N, typename F, typename Tuple>
void callWithLeading(F& f, const Tuple& args) {
    if constexpr (takesFirst<F, Tuple>(std::make_index_sequence<N>{})) {
        callFirst(f, args, std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the slot takes none of the signal's arguments");
        if constexpr (N > 0)
            callWithLeading<N - 1>(f, args);
    }
}
} // namespace guarded_detail

// Connects `signal` of `sender` to `slot` (a member function of `receiver`, or a function
// object run in `receiver`'s context) so that the slot runs under runGuarded: an error it
// throws is reported there and never crosses Qt's signal dispatch. The slot may take the
// signal's leading arguments or none.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
    return QObject::connect(sender, signal, receiver, [receiver, slot](const auto&... args) {
        runGuarded([&] {
            const auto all = std::forward_as_tuple(args...);
            if constexpr (std::is_member_function_pointer_v<Slot>) {
                auto bound = [&](auto&&... a) -> decltype(std::invoke(slot, receiver, a...)) {
                    return std::invoke(slot, receiver, a...);
                };
                guarded_detail::callWithLeading<sizeof...(args)>(bound, all);
            } else {
                (void)receiver;
                auto f = slot;
                guarded_detail::callWithLeading<sizeof...(args)>(f, all);
            }
        });
    });
}
