#include "AccessWire.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <functional>

namespace AccessWire {
namespace {

// Integers are big-endian, a text is its length (32 bits) and its bytes: as QDataStream
// writes them, so that the reading side is a QDataStream.
constexpr quint32 Begin = 0x4d444257; // "MDBW"
constexpr quint32 End = 0x454e4457;   // "ENDW"
enum Kind : quint8 { Rows = 1, Failure = 2 };
enum Tag : quint8 { Null = 0, Text = 1, Whole = 2 };

template <typename T>
void appendBigEndian(QByteArray* to, T value) {
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    to->append(bytes, sizeof(T));
}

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

QByteArray message(Kind kind, const std::function<void(QDataStream&)>& body) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Begin << quint8(kind);
    body(out);
    out << End;
    return bytes;
}

} // namespace

void appendNull(QByteArray* row) {
    row->append(char(Null));
}

void appendText(QByteArray* row, QByteArrayView utf8) {
    row->append(char(Text));
    appendBigEndian(row, quint32(utf8.size()));
    row->append(utf8.data(), utf8.size());
}

void appendWhole(QByteArray* row, qint64 value) {
    row->append(char(Whole));
    appendBigEndian(row, value);
}

QByteArray rowsMessage(const QStringList& columns, const std::vector<QByteArray>& rows) {
    return message(Rows, [&](QDataStream& out) {
        writeStrings(out, columns);
        out << qint32(rows.size());
        for (const QByteArray& row : rows)
            out.writeRawData(row.constData(), static_cast<int>(row.size()));
    });
}

QByteArray failureMessage(SourceError::Fault fault, const QStringList& args) {
    return message(Failure, [&](QDataStream& out) {
        out << qint32(fault);
        writeStrings(out, args);
    });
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
        const auto width = out->rows.columns.size();
        qint32 rowCount = 0;
        if (!readCount(in, size, &rowCount))
            return false;
        out->rows.rows.reserve(rowCount);
        QByteArray text;
        for (qint32 r = 0; r < rowCount; ++r) {
            QVariantList row;
            row.reserve(width);
            for (qsizetype c = 0; c < width; ++c) {
                quint8 tag = 0;
                in >> tag;
                if (tag == Null) {
                    row.append(QVariant());
                } else if (tag == Whole) {
                    qint64 n = 0;
                    in >> n;
                    row.append(qlonglong(n));
                } else if (tag == Text) {
                    in >> text;
                    row.append(QString::fromUtf8(text));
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
