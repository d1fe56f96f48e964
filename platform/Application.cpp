#include "Application.h"

#include "Prompt.h"

#include <QWidget>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

namespace {
QString& titleHolder() {
    static QString title;
    return title;
}
} // namespace

void Application::paintPendingNow(QWidget* widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}

QString Application::title() {
    return titleHolder();
}

void Application::setTitle(const QString& title) {
    titleHolder() = title;
}

void Application::showError(const QString& message) {
    Prompt::errorBox(message);
}
