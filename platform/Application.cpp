#include "Application.h"

#include "Prompt.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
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
bool isTextEditor(const QObject* object) {
    return qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QTextEdit*>(object);
}

bool holdsNoFormat(QClipboard::Mode mode) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->formats().isEmpty();
}

// Qt's multi-line editors crash when they paste clipboard contents without any format, which
// is what an X11 clipboard that nobody owns gives (after a start, or once the program that
// copied has ended). Such a paste would insert nothing: it is dropped before it reaches them.
bool isEmptyPaste(const QObject* receiver, const QEvent* event) {
    if (event->type() == QEvent::KeyPress)
        return isTextEditor(receiver) && static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
               holdsNoFormat(QClipboard::Clipboard);
    // A middle click pastes the selection into the editor whose viewport it lands on.
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton && receiver->parent() &&
               isTextEditor(receiver->parent()) && QGuiApplication::clipboard()->supportsSelection() &&
               holdsNoFormat(QClipboard::Selection);
    return false;
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Polish)
        makePlainByDefault(receiver);
    if (isEmptyPaste(receiver, event))
        return true;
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
