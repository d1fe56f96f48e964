#include "Application.h"

#include "Prompt.h"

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

QString Application::title() {
    return titleHolder();
}

void Application::setTitle(const QString& title) {
    titleHolder() = title;
}

void Application::showError(const QString& message) {
    Prompt::errorBox(message);
}
