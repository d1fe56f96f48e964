#include "CouponTemplates.h"

#include "AtomicFile.h"
#include "ReportFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace CouponTemplates {

namespace {
const QString kDefault = QStringLiteral("default");
const QString kShortcut = QStringLiteral("shortcut");
const QString kExtension = QStringLiteral(".fr3");

// The columns and order every print statement shares.
const QString kHead = QStringLiteral("select  * from psnperson where pn_file=?");
const QString kOrder = QStringLiteral(" order by pn_team,pn_num");
} // namespace

bool mayDelete(const QString& name) {
    return name != kDefault && name != kShortcut;
}

bool mayRename(const QString& name) {
    return name != kDefault && name != kShortcut;
}

bool mayImport(const QString& name) {
    return name != kShortcut;
}

namespace {
// The bytes of one character (a surrogate pair is one character) in the code page.
int charBytes(const QString& ch, TextCodec::Legacy legacy) {
    QStringEncoder encoder(legacy == TextCodec::Legacy::Big5 ? "Big5" : "GBK");
    if (!encoder.isValid())
        return ch.at(0).unicode() < 0x80 ? 1 : 2;
    const QByteArray bytes = encoder.encode(ch);
    return qMax(1, static_cast<int>(bytes.size()));
}

template <typename Visit>
void eachChar(const QString& text, Visit visit) {
    for (int i = 0; i < text.size();) {
        const int len =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (!visit(i, text.mid(i, len)))
            return;
        i += len;
    }
}
} // namespace

int legacyBytes(const QString& text, TextCodec::Legacy legacy) {
    int total = 0;
    eachChar(text, [&](int, const QString& ch) {
        total += charBytes(ch, legacy);
        return true;
    });
    return total;
}

QString cutName(const QString& name, TextCodec::Legacy legacy) {
    int total = 0;
    int end = name.size();
    eachChar(name, [&](int at, const QString& ch) {
        total += charBytes(ch, legacy);
        if (total > kNameBytes) {
            end = at;
            return false;
        }
        return true;
    });
    return name.left(end);
}

int indexIn(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool listHolds(const QStringList& names, const QString& name) {
    return indexIn(names, name) >= 0;
}

QString folderOf(const QString& appPath, const QString& language) {
    return appPath + QStringLiteral("rpt_") + language + QLatin1Char('/');
}

QString fileOf(const QString& folder, const QString& name) {
    return folder + name + kExtension;
}

QString blankFile(const QString& folder) {
    return folder + QStringLiteral("default.sys");
}

QStringList listNames(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, {QStringLiteral("*") + kExtension},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    while (it.hasNext()) {
        const QString file = QFileInfo(it.next()).fileName();
        names << file.left(file.size() - kExtension.size());
    }
    return names;
}

QString nameRefusal(const QString& name) {
    if (name.trimmed().isEmpty())
        return QStringLiteral("0209");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(u'\0')))
        return QStringLiteral("0303");
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("0402");
    return QString();
}

bool copyOver(const QString& from, const QString& to) {
    QByteArray data;
    if (!readReportFile(from, ReportLimits::TemplateBytes, &data))
        return false;
    return writeOver(data, to);
}

bool writeOver(const QByteArray& data, const QString& to) {
    return AtomicFile::writeAll(to, data, AtomicFile::Target::Chosen, nullptr);
}

bool moveTo(const QString& from, const QString& to) {
    return QFile::rename(from, to);
}

bool remove(const QString& file) {
    return QFile::remove(file);
}

QStringList listItems(const QString& filter) {
    QStringList pieces = QString(filter + QLatin1Char(';')).split(QLatin1Char(';'));
    pieces.removeLast(); // the text after the last ";" appended
    return pieces;
}

Statement printStatement(Choice choice, const QString& item, const QString& begin, const QString& end,
                         const QString& filter) {
    Statement st{kHead, {item}};
    switch (choice) {
    case Choice::All:
        break;
    case Choice::Range:
        st.sql += QStringLiteral(" and pn_num>=? and pn_num<=?");
        st.params << begin << end;
        break;
    case Choice::List: {
        const QStringList items = listItems(filter);
        QStringList marks;
        for (const QString& piece : items) {
            marks << QStringLiteral("?");
            st.params << piece;
        }
        st.sql += QStringLiteral(" and pn_num in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        break;
    }
    }
    st.sql += kOrder;
    return st;
}

Statement designStatement(const QString& item) {
    return {QStringLiteral("select * from psnperson where pn_file=? limit 1"), {item}};
}

} // namespace CouponTemplates
