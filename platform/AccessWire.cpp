#include "AccessWire.h"

#include "AccessWireFormat.h"

#include <QDataStream>

namespace AccessWire {
namespace {

using namespace AccessWireFormat;

// A count is believed only when so many items can still follow (each takes a byte at least).
bool readCount(QDataStream& in, qint64 remaining, quint32* n) {
    in >> *n;
    return in.status() == QDataStream::Ok && *n <= remaining;
}

SourceError::Fault faultOf(quint32 fault) {
    switch (fault) {
    case NotAccess:
        return SourceError::NotAccess;
    case NoTable:
        return SourceError::NoTable;
    case NoColumn:
        return SourceError::NoColumn;
    case RowsMissing:
        return SourceError::RowsMissing;
    default:
        return SourceError::Damaged;
    }
}

} // namespace

bool read(const QByteArray& bytes, Message* out) {
    QDataStream in(bytes);
    const qint64 size = bytes.size();
    quint32 begin = 0;
    quint8 kind = 0;
    in >> begin >> kind;
    if (in.status() != QDataStream::Ok || begin != Begin)
        return false;
    *out = Message();
    QByteArray text;
    if (kind == FailureMessage) {
        quint32 fault = 0;
        quint32 count = 0;
        in >> fault;
        if (!readCount(in, size, &count))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            in >> text;
            out->args << QString::fromUtf8(text);
        }
        out->failed = true;
        out->fault = faultOf(fault);
    } else if (kind == RowsMessage) {
        quint32 columns = 0;
        quint32 rowCount = 0;
        if (!readCount(in, size, &columns) || !readCount(in, size, &rowCount) ||
            (columns == 0 && rowCount != 0))
            return false;
        out->columns = columns;
        out->rows.reserve(rowCount);
        for (quint32 r = 0; r < rowCount; ++r) {
            QVariantList row;
            row.reserve(columns);
            for (quint32 c = 0; c < columns; ++c) {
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
            out->rows.append(std::move(row));
        }
    } else {
        return false;
    }
    quint32 end = 0;
    in >> end;
    return in.status() == QDataStream::Ok && end == End && in.atEnd();
}

} // namespace AccessWire
