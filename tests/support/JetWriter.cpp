#include "JetWriter.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace JetWriter {
namespace {

constexpr int PageSize = 4096;
constexpr int RowTableAt = 12; // row count of a data page; the row offsets follow it
constexpr unsigned char TypeInteger = 0x03;
constexpr unsigned char TypeLong = 0x04;
constexpr unsigned char TypeText = 0x0a;
constexpr unsigned char TypeOle = 0x0b;

void put16(QByteArray& b, int at, int v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void append16(QByteArray& b, int v) {
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>((v >> 8) & 0xff));
}

QByteArray ucs2(const QString& s) {
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// Access compresses a text to one byte per character when every character allows it; the
// value then starts with FF FE.
QByteArray encodeText(const QString& s) {
    bool compressible = !s.isEmpty();
    for (QChar c : s)
        if (c.unicode() == 0 || c.unicode() > 0xff)
            compressible = false;
    if (!compressible)
        return ucs2(s);
    QByteArray out("\xff\xfe", 2);
    for (QChar c : s)
        out.append(static_cast<char>(c.unicode()));
    return out;
}

struct Layout {
    QString name;
    unsigned char type;
    int num;
    bool fixed;
    int fixedOffset;
    int varNum;
    int bytes;
};

struct TableLayout {
    QVector<Layout> columns;
    int fixedSize = 0;
    int varCount = 0;
};

TableLayout layoutOf(const QVector<Layout>& given) {
    TableLayout t;
    for (Layout c : given) {
        c.num = static_cast<int>(t.columns.size());
        if (c.fixed) {
            c.fixedOffset = t.fixedSize;
            c.varNum = 0;
            t.fixedSize += c.bytes;
        } else {
            c.fixedOffset = 0;
            c.varNum = t.varCount++;
        }
        t.columns.append(c);
    }
    return t;
}

QVector<Layout> layoutsOf(const QVector<Column>& columns) {
    QVector<Layout> out;
    for (const Column& c : columns) {
        switch (c.type) {
        case Column::Text:
            out.append({c.name, TypeText, 0, false, 0, 0, c.size * 2});
            break;
        case Column::Long:
            out.append({c.name, TypeLong, 0, true, 0, 0, 4});
            break;
        case Column::Integer:
            out.append({c.name, TypeInteger, 0, true, 0, 0, 2});
            break;
        }
    }
    return out;
}

// One row: column count, fixed columns, variable columns, the end of the variable data,
// the variable columns' offsets from the last to the first, their count, the null mask.
QByteArray encodeRow(const TableLayout& t, const QVariantList& values) {
    const int n = static_cast<int>(t.columns.size());
    QByteArray row(2 + t.fixedSize, '\0');
    put16(row, 0, n);
    QByteArray present((n + 7) / 8, '\0');
    QVector<int> offsets(t.varCount, 0);
    for (const Layout& c : t.columns) {
        const QVariant v = c.num < values.size() ? values.at(c.num) : QVariant();
        if (!c.fixed)
            continue;
        if (v.isNull())
            continue;
        present[c.num / 8] = static_cast<char>(present[c.num / 8] | (1 << (c.num % 8)));
        const int at = 2 + c.fixedOffset;
        if (c.type == TypeLong)
            put32(row, at, static_cast<quint32>(v.toLongLong()));
        else
            put16(row, at, v.toInt());
    }
    for (const Layout& c : t.columns) {
        if (c.fixed)
            continue;
        const QVariant v = c.num < values.size() ? values.at(c.num) : QVariant();
        offsets[c.varNum] = static_cast<int>(row.size());
        if (v.isNull())
            continue;
        present[c.num / 8] = static_cast<char>(present[c.num / 8] | (1 << (c.num % 8)));
        if (c.type == TypeText)
            row.append(encodeText(v.toString()));
    }
    if (t.varCount > 0) {
        append16(row, static_cast<int>(row.size()));
        for (int j = t.varCount - 1; j >= 0; --j)
            append16(row, offsets[j]);
        append16(row, t.varCount);
    }
    row.append(present);
    return row;
}

// Rows laid out on data pages: the offsets grow from the front, the rows from the back.
QVector<QVector<QByteArray>> paginate(const QVector<QByteArray>& rows, bool* ok) {
    QVector<QVector<QByteArray>> pages;
    int used = PageSize;
    for (const QByteArray& r : rows) {
        const int need = static_cast<int>(r.size()) + 2;
        if (need > PageSize - RowTableAt - 2) {
            *ok = false;
            return {};
        }
        if (pages.isEmpty() || used + need > PageSize - RowTableAt - 2) {
            pages.append(QVector<QByteArray>());
            used = 0;
        }
        pages.last().append(r);
        used += need;
    }
    return pages;
}

QByteArray dataPage(const QVector<QByteArray>& rows, int owner) {
    QByteArray p(PageSize, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, static_cast<quint32>(owner));
    put16(p, RowTableAt, static_cast<int>(rows.size()));
    int pos = PageSize;
    for (int i = 0; i < rows.size(); ++i) {
        pos -= static_cast<int>(rows[i].size());
        std::memcpy(p.data() + pos, rows[i].constData(), static_cast<size_t>(rows[i].size()));
        put16(p, RowTableAt + 2 + 2 * i, pos);
    }
    put16(p, 2, pos - (RowTableAt + 2 + 2 * static_cast<int>(rows.size())));
    return p;
}

// The page-usage map (row 0) and the free-space map (row 1) of a table.
QByteArray mapPage(int firstData, int dataPages) {
    QByteArray usage(5, '\0');
    put32(usage, 1, static_cast<quint32>(dataPages > 0 ? firstData : 0));
    QByteArray bits((dataPages + 7) / 8 + 1, '\0');
    for (int i = 0; i < dataPages; ++i)
        bits[i / 8] = static_cast<char>(bits[i / 8] | (1 << (i % 8)));
    usage.append(bits);
    QByteArray free(6, '\0');
    return dataPage({usage, free}, 0);
}

QByteArray definitionPage(const TableLayout& t, int rows, int mapPg, bool system) {
    QByteArray p(PageSize, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    p[2] = 'V';
    p[3] = 'C';
    put32(p, 16, static_cast<quint32>(rows));
    p[40] = static_cast<char>(system ? 0x53 : 0x4e);
    const int n = static_cast<int>(t.columns.size());
    put16(p, 41, n);
    put16(p, 43, t.varCount);
    put16(p, 45, n);
    put32(p, 47, 0);
    put32(p, 51, 0);
    put32(p, 55, static_cast<quint32>(mapPg) << 8);
    put32(p, 59, (static_cast<quint32>(mapPg) << 8) | 1);
    int pos = 63;
    for (const Layout& c : t.columns) {
        QByteArray e(25, '\0');
        e[0] = static_cast<char>(c.type);
        put16(e, 5, c.num);
        put16(e, 7, c.varNum);
        put16(e, 9, c.num);
        if (c.type == TypeText)
            put16(e, 11, 0x0409); // general sort order
        e[15] = static_cast<char>((c.fixed ? 0x01 : 0x00) | 0x02);
        put16(e, 21, c.fixedOffset);
        put16(e, 23, c.bytes);
        std::memcpy(p.data() + pos, e.constData(), 25);
        pos += 25;
    }
    for (const Layout& c : t.columns) {
        const QByteArray name = ucs2(c.name);
        put16(p, pos, static_cast<int>(name.size()));
        std::memcpy(p.data() + pos + 2, name.constData(), static_cast<size_t>(name.size()));
        pos += 2 + static_cast<int>(name.size());
    }
    put32(p, 8, static_cast<quint32>(pos - 8));
    return p;
}

void rc4(const QByteArray& key, char* data, int length) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xff;
        std::swap(s[i], s[j]);
    }
    int x = 0;
    int y = 0;
    for (int k = 0; k < length; ++k) {
        x = (x + 1) & 0xff;
        y = (y + s[x]) & 0xff;
        std::swap(s[x], s[y]);
        data[k] = static_cast<char>(data[k] ^ s[(s[x] + s[y]) & 0xff]);
    }
}

// The header page: the format's signature, the version (1: Jet 4) and the 128 bytes from
// 0x18 enciphered with the format's fixed key. No page is enciphered (database key 0).
QByteArray headerPage(const QString& password) {
    QByteArray p(PageSize, '\0');
    p[1] = 0x01;
    std::memcpy(p.data() + 4, "Standard Jet DB", 15);
    p[0x14] = 0x01;
    put16(p, 0x3c, 1252);
    put32(p, 0x3e, 0);
    put16(p, 0x6e, 0x0409);
    const double created = 46000.5; // days since 30 December 1899
    std::memcpy(p.data() + 0x72, &created, sizeof created);
    // The password: 20 UCS-2 characters, masked with the creation date's whole days.
    const QByteArray pw = ucs2(password.left(20));
    const auto mask = static_cast<quint32>(static_cast<int>(created));
    for (int i = 0; i < 40; ++i) {
        const char c = i < pw.size() ? pw[i] : '\0';
        p[0x42 + i] = static_cast<char>(c ^ static_cast<char>((mask >> (8 * (i % 4))) & 0xff));
    }
    rc4(QByteArray("\xc7\xda\x39\x6b", 4), p.data() + 0x18, 128);
    return p;
}

} // namespace

bool write(const QString& path, const QVector<Table>& tables, const QString& password) {
    bool ok = true;
    struct Planned {
        TableLayout layout;
        QVector<QVector<QByteArray>> pages;
        int rows = 0;
        int definition = 0;
    };

    // User tables: their rows on pages first, so that the page numbers are known.
    QVector<Planned> planned;
    for (const Table& t : tables) {
        Planned p;
        p.layout = layoutOf(layoutsOf(t.columns));
        QVector<QByteArray> rows;
        for (const QVariantList& r : t.rows)
            rows.append(encodeRow(p.layout, r));
        p.pages = paginate(rows, &ok);
        p.rows = static_cast<int>(t.rows.size());
        planned.append(p);
    }
    if (!ok)
        return false;

    // The catalogue: pages 1 (its map), 2 (its definition), 3 on (its rows); the user tables
    // follow, each with its definition, its map and its data pages.
    const TableLayout catalogue = layoutOf({{QStringLiteral("Id"), TypeLong, 0, true, 0, 0, 4},
                                            {QStringLiteral("ParentId"), TypeLong, 0, true, 0, 0, 4},
                                            {QStringLiteral("Name"), TypeText, 0, false, 0, 0, 256},
                                            {QStringLiteral("Type"), TypeInteger, 0, true, 0, 0, 2},
                                            {QStringLiteral("Flags"), TypeLong, 0, true, 0, 0, 4},
                                            {QStringLiteral("LvProp"), TypeOle, 0, false, 0, 0, 0}});
    const int catalogueRows = 1 + static_cast<int>(tables.size());
    auto catalogueRowsAt = [&](const QVector<int>& definitions) {
        QVector<QByteArray> rows;
        rows.append(encodeRow(catalogue, {2, 0x0f000000, QStringLiteral("MSysObjects"), 1, 0x80000002u}));
        for (int i = 0; i < tables.size(); ++i)
            rows.append(encodeRow(catalogue, {definitions.value(i), 0x0f000000, tables[i].name, 1, 0}));
        return rows;
    };
    const int cataloguePages = static_cast<int>(paginate(catalogueRowsAt({}), &ok).size());
    int next = 3 + cataloguePages;
    QVector<int> definitions;
    for (Planned& p : planned) {
        p.definition = next;
        definitions.append(next);
        next += 2 + static_cast<int>(p.pages.size());
    }
    const QVector<QVector<QByteArray>> cataloguePaged = paginate(catalogueRowsAt(definitions), &ok);
    if (!ok)
        return false;

    QByteArray file;
    file.reserve(static_cast<qsizetype>(next) * PageSize);
    file.append(headerPage(password));
    file.append(mapPage(3, cataloguePages));
    file.append(definitionPage(catalogue, catalogueRows, 1, true));
    for (const QVector<QByteArray>& rows : cataloguePaged)
        file.append(dataPage(rows, 2));
    for (const Planned& p : planned) {
        file.append(definitionPage(p.layout, p.rows, p.definition + 1, false));
        file.append(mapPage(p.definition + 2, static_cast<int>(p.pages.size())));
        for (const QVector<QByteArray>& rows : p.pages)
            file.append(dataPage(rows, p.definition));
    }

    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.commit();
}

} // namespace JetWriter
