#pragma once

#include "LuckyDrawSource.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// The program's side of the Access reader process (mvdj-mdbread): what it handed over, read
// from the format of AccessWireFormat.h. A message is read only when it is whole and well
// formed; anything else the process wrote is a failed read.
namespace AccessWire {

struct Message {
    bool failed = false;
    qsizetype columns = 0;      // the values of each row
    QVector<QVariantList> rows; // texts as QString, whole numbers as qlonglong, missing as null
    SourceError::Fault fault = SourceError::Damaged; // when failed
    QStringList args;
};

// Reads a message of the reader; false when `bytes` are no whole message.
bool read(const QByteArray& bytes, Message* out);

} // namespace AccessWire
