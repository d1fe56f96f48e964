#include "Application.h"

#include "Prompt.h"

#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {
QString& titleHolder() {
    static QString title;
    return title;
}

// A label still at Qt's automatic format shows plain text.
void makePlainByDefault(QObject* object) {
    if (auto* label = qobject_cast<QLabel*>(object); label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Polish)
        makePlainByDefault(receiver);
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::useLanguage(const QString& language) {
    static QTranslator translator;
    const QLocale locale(language == QLatin1String("big5") ? QStringLiteral("zh_TW")
                                                           : QStringLiteral("zh_CN"));
    QLocale::setDefault(locale);
    removeTranslator(&translator);
    // "qt_" names the catalogues of all Qt modules the installation has for the locale.
    if (translator.load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&translator);
}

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
