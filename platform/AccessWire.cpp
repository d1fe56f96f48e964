#include "AccessWire.h"

#include <QDataStream>
#include <QIODevice>

namespace AccessWire {
namespace {

constexpr quint32 Begin = 0x4d444257; // "MDBW"
constexpr quint32 End = 0x454e4457;   // "ENDW"
enum Kind : quint8 { Rows = 1, Failure = 2 };
enum Tag : quint8 { Null = 0, Text = 1, Whole = 2 };

void writeStrings(QDataStream& out, const QStringList& list) {
    out << qint32(list.size());
    for (const QString& s : list)
        out << s;
}

// A count is believed only when so many items can still follow (each takes a byte at least).
bool readCount(QDataStream& in, qint64 remaining, qint32* n) {
    in >> *n;
    return in.status() == QDataStream::Ok && *n >= 0 && *n <= remaining;
}

bool readStrings(QDataStream& in, qint64 remaining, QStringList* list) {
    qint32 n = 0;
    if (!readCount(in, remaining, &n))
        return false;
    for (qint32 i = 0; i < n; ++i) {
        QString s;
        in >> s;
        if (in.status() != QDataStream::Ok)
            return false;
        list->append(s);
    }
    return true;
}

} // namespace

QByteArray rowsMessage(const SourceRows& rows) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Begin << quint8(Rows);
    writeStrings(out, rows.columns);
    out << qint32(rows.rows.size());
    for (const QVariantList& row : rows.rows) {
        out << qint32(row.size());
        for (const QVariant& v : row) {
            if (v.isNull())
                out << quint8(Null);
            else if (v.typeId() == QMetaType::LongLong)
                out << quint8(Whole) << qint64(v.toLongLong());
            else
                out << quint8(Text) << v.toString();
        }
    }
    out << End;
    return bytes;
}

QByteArray failureMessage(SourceError::Fault fault, const QStringList& args) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Begin << quint8(Failure) << qint32(fault);
    writeStrings(out, args);
    out << End;
    return bytes;
}

bool read(const QByteArray& bytes, Message* out) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    const qint64 size = bytes.size();
    quint32 begin = 0;
    quint8 kind = 0;
    in >> begin >> kind;
    if (in.status() != QDataStream::Ok || begin != Begin)
        return false;
    *out = Message();
    if (kind == Failure) {
        qint32 fault = -1;
        in >> fault;
        if (fault < 0 || fault > SourceError::LastFault || !readStrings(in, size, &out->args))
            return false;
        out->failed = true;
        out->fault = static_cast<SourceError::Fault>(fault);
    } else if (kind == Rows) {
        if (!readStrings(in, size, &out->rows.columns))
            return false;
        qint32 rowCount = 0;
        if (!readCount(in, size, &rowCount))
            return false;
        out->rows.rows.reserve(rowCount);
        for (qint32 r = 0; r < rowCount; ++r) {
            qint32 width = 0;
            if (!readCount(in, size, &width) || width != out->rows.columns.size())
                return false;
            QVariantList row;
            row.reserve(width);
            for (qint32 c = 0; c < width; ++c) {
                quint8 tag = 0;
                in >> tag;
                if (tag == Null) {
                    row.append(QVariant());
                } else if (tag == Whole) {
                    qint64 n = 0;
                    in >> n;
                    row.append(qlonglong(n));
                } else if (tag == Text) {
                    QString s;
                    in >> s;
                    row.append(s);
                } else {
                    return false;
                }
            }
            if (in.status() != QDataStream::Ok)
                return false;
            out->rows.rows.append(std::move(row));
        }
    } else {
        return false;
    }
    quint32 end = 0;
    in >> end;
    return in.status() == QDataStream::Ok && end == End && in.atEnd();
}

} // namespace AccessWire
