#include "Session.h"

#include "Paths.h"

#include <QDir>
#include <QLocale>

namespace {

Session*& programSession() {
    static Session* session = nullptr;
    return session;
}

// The system's date separator: the first character of the short date format that is neither
// a letter nor a blank ("yyyy/M/d" gives "/"). A format without one ("d MMM yyyy" of the C
// locale) gives "-".
QChar dateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('-');
}

} // namespace

Session::Session(const QString& appPath, QObject* parent) : QObject(parent) {
    apppath = QDir::cleanPath(appPath);
    if (!apppath.endsWith(QLatin1Char('/')))
        apppath += QLatin1Char('/');
    const QChar sep = dateSeparator();
    datefmt =
        QString(QStringLiteral("YYYY") + sep + QStringLiteral("MM") + sep + QStringLiteral("DD")).left(30);
    programSession() = this;
}

Session::~Session() {
    if (programSession() == this)
        programSession() = nullptr;
}

Session* Session::current() {
    return programSession();
}

void Session::setCurrentProject(const QString& key) {
    itemfile = key;
    emit currentProjectChanged();
}

QString Session::GetAbsPath(QChar mode, const QString& path) const {
    if (mode == QLatin1Char('1'))
        return Paths::absolute(apppath, path);
    if (mode == QLatin1Char('2'))
        return Paths::absolute(apppath + itemfile, path);
    return path;
}

QString Session::GetRelPath(QChar mode, const QString& path) const {
    if (mode == QLatin1Char('1'))
        return Paths::relative(apppath, path);
    if (mode == QLatin1Char('2'))
        return Paths::relative(apppath + itemfile, path);
    return path;
}
