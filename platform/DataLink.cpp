#include "DataLink.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "Errors.h"
#include "PlatformText.h"

#include <QFile>
#include <QStringDecoder>

namespace {
// A data-link file holds one line; this is far beyond any that Windows or the program writes.
constexpr qint64 kMaxBytes = 64 * 1024;
} // namespace

bool DataLink::isSqlite() const {
    return provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

bool DataLink::isJet() const {
    return provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive);
}

bool DataLink::parseInitString(const QString& init, DataLink* out, QString* error) {
    DataLink link;
    qsizetype i = 0;
    const qsizetype n = init.size();
    while (i < n) {
        while (i < n && (init.at(i).isSpace() || init.at(i) == QLatin1Char(';')))
            ++i;
        if (i >= n)
            break;
        // The name runs to the first single "="; a doubled "==" stands for "=" in the name.
        QString name;
        bool named = false;
        while (i < n) {
            if (init.at(i) == QLatin1Char('=')) {
                if (i + 1 < n && init.at(i + 1) == QLatin1Char('=')) {
                    name += QLatin1Char('=');
                    i += 2;
                    continue;
                }
                ++i;
                named = true;
                break;
            }
            name += init.at(i++);
        }
        if (!named) {
            *error = PlatformText::text("0234", QStringLiteral("a property without \"=\": %1"), {name});
            return false;
        }
        const QString key = name.trimmed().toLower();
        while (i < n && init.at(i) == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (init.at(i) == QLatin1Char('"') || init.at(i) == QLatin1Char('\''))) {
            const QChar quote = init.at(i++);
            // A doubled quote inside a quoted value stands for the quote itself.
            while (i < n) {
                if (init.at(i) == quote) {
                    if (i + 1 < n && init.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += init.at(i++);
            }
        } else {
            const qsizetype semi = init.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? n : semi;
            value = init.mid(i, end - i).trimmed();
            i = end;
        }
        if (key.isEmpty()) {
            *error = QStringLiteral("a property without a name");
            return false;
        }
        link.properties.insert(key, value);
    }
    link.provider = link.properties.value(QStringLiteral("provider"));
    link.dataSource = link.properties.value(QStringLiteral("data source"));
    link.password = link.properties.value(QStringLiteral("jet oledb:database password"),
                                          link.properties.value(QStringLiteral("password")));
    if (link.provider.isEmpty()) {
        *error = QStringLiteral("no Provider in the init string");
        return false;
    }
    *out = link;
    return true;
}

bool DataLink::read(const QString& path, DataLink* out, QString* error) {
    if (!QFile::exists(path)) {
        *error = PlatformText::text("0229", QStringLiteral("the data-link file %1 does not exist"), {path});
        return false;
    }
    // Only a small regular file: a pipe or a device named as the data link would hold up the start.
    QByteArray bytes;
    QString why;
    if (!BoundedFile::read(path, kMaxBytes, &bytes, &why)) {
        *error = PlatformText::text("0230", QStringLiteral("the data-link file %1 cannot be read: %2"),
                                    {path, why});
        return false;
    }
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        text = decoder.decode(bytes.mid(2));
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
        if (decoder.hasError()) {
            *error = PlatformText::text(
                "0231", QStringLiteral("the data-link file %1 is neither UTF-16 nor UTF-8"), {path});
            return false;
        }
    }
    // The init string is the first line that is not the header, a comment or blank.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.compare(QLatin1String("[oledb]"), Qt::CaseInsensitive) == 0)
            continue;
        QString why;
        if (!parseInitString(line, out, &why)) {
            *error = PlatformText::text("0232", QStringLiteral("the data-link file %1 is not valid: %2"),
                                        {path, why});
            return false;
        }
        return true;
    }
    *error = PlatformText::text("0233", QStringLiteral("the data-link file %1 holds no init string"), {path});
    return false;
}

namespace {

// A value as a data-link file holds it: plain when it reads back as it is, otherwise in
// double quotes with any double quote doubled (in single quotes when it holds only double
// quotes, as Windows writes it).
QString quotedValue(const QString& v) {
    const bool plain = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('"')) &&
                       !v.contains(QLatin1Char('\'')) && v.trimmed() == v &&
                       !v.startsWith(QLatin1Char('=')); // "Name==" reads as a name holding "="
    if (plain)
        return v;
    if (!v.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    QString q = v;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A property name with every "=" doubled.
QString escapedName(const QString& name) {
    QString out = name;
    out.replace(QLatin1Char('='), QLatin1String("=="));
    return out;
}

} // namespace

QString DataLink::initString() const {
    QString s = QStringLiteral("Provider=") + quotedValue(provider);
    if (!dataSource.isEmpty())
        s += QStringLiteral(";Data Source=") + quotedValue(dataSource);
    if (!password.isEmpty())
        s += (isJet() ? QStringLiteral(";Jet OLEDB:Database Password=") : QStringLiteral(";Password=")) +
             quotedValue(password);
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (it.key() == QLatin1String("provider") || it.key() == QLatin1String("data source") ||
            it.key() == QLatin1String("password") || it.key() == QLatin1String("jet oledb:database password"))
            continue;
        s += QLatin1Char(';') + escapedName(it.key()) + QLatin1Char('=') + quotedValue(it.value());
    }
    return s;
}

void DataLink::write(const QString& path, const DataLink& link) {
    const QString init = link.initString();
    // The init string is one line of the file.
    if (init.contains(QLatin1Char('\n')) || init.contains(QLatin1Char('\r')))
        throw IoError(PlatformText::text(
            "0225", QStringLiteral("Cannot write the data-link file %1: %2"),
            {path, PlatformText::text("0113", QStringLiteral("a value holds a line break"))}));
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + init +
        QStringLiteral("\r\n");
    QByteArray data("\xFF\xFE", 2);
    for (QChar c : text) {
        data.append(static_cast<char>(c.unicode() & 0xFF));
        data.append(static_cast<char>(c.unicode() >> 8));
    }
    QString error;
    if (!AtomicFile::writeAll(path, data, AtomicFile::Target::Program, &error))
        throw IoError(PlatformText::text("0225", QStringLiteral("Cannot write the data-link file %1: %2"),
                                         {path, error}));
}
