#include "AccessWire.h"

#include "AccessWireFormat.h"

#include <QtEndian>

namespace AccessWire {
namespace {

using namespace AccessWireFormat;

// Reads the values of a message one after the other; any value that runs past the end
// makes the whole message unreadable.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : at_(bytes.constData()), end_(at_ + bytes.size()) {}

    bool good() const { return good_; }
    bool atEnd() const { return at_ == end_; }
    qint64 remaining() const { return end_ - at_; }

    template <typename T>
    T take() {
        if (remaining() < qint64(sizeof(T))) {
            good_ = false;
            return T(0);
        }
        const T value = qFromBigEndian<T>(at_);
        at_ += sizeof(T);
        return value;
    }

    QString text() {
        const quint32 size = take<quint32>();
        if (!good_ || remaining() < qint64(size)) {
            good_ = false;
            return QString();
        }
        const QString value = QString::fromUtf8(at_, qsizetype(size));
        at_ += size;
        return value;
    }

    // A count is believed only when so many items can still follow (each takes a byte at
    // least).
    quint32 count() {
        const quint32 n = take<quint32>();
        if (qint64(n) > remaining())
            good_ = false;
        return good_ ? n : 0;
    }

private:
    const char* at_;
    const char* end_;
    bool good_ = true;
};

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
    Cursor in(bytes);
    if (in.take<quint32>() != Begin)
        return false;
    const quint8 kind = in.take<quint8>();
    *out = Message();
    if (kind == FailureMessage) {
        out->failed = true;
        out->fault = faultOf(in.take<quint32>());
        for (quint32 i = 0, n = in.count(); i < n && in.good(); ++i)
            out->args << in.text();
    } else if (kind == RowsMessage) {
        const quint32 columns = in.count();
        const quint32 rowCount = in.count();
        if (!in.good() || (columns == 0 && rowCount != 0))
            return false;
        out->columns = columns;
        out->rows.reserve(rowCount);
        for (quint32 r = 0; r < rowCount && in.good(); ++r) {
            QVariantList row;
            row.reserve(columns);
            for (quint32 c = 0; c < columns; ++c) {
                const quint8 tag = in.take<quint8>();
                if (tag == Null)
                    row.append(QVariant());
                else if (tag == Whole)
                    row.append(qlonglong(in.take<qint64>()));
                else if (tag == Text)
                    row.append(in.text());
                else
                    return false;
            }
            out->rows.append(std::move(row));
        }
    } else {
        return false;
    }
    return in.take<quint32>() == End && in.good() && in.atEnd();
}

} // namespace AccessWire
