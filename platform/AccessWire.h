#pragma once

#include "LuckyDrawSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <vector>

// How the Access reader process (mvdj-mdbread) hands one table over to the program: the
// rows it read, or why it could not read them. A message is read only when it is whole and
// well formed; anything else the process wrote is a failed read.
namespace AccessWire {

// The values of a row, appended one after the other in the order of the columns: a missing
// value, a text (UTF-8) or a whole number.
void appendNull(QByteArray* row);
void appendText(QByteArray* row, QByteArrayView utf8);
void appendWhole(QByteArray* row, qint64 value);

// The rows of `columns`, each made by the append functions above.
QByteArray rowsMessage(const QStringList& columns, const std::vector<QByteArray>& rows);
QByteArray failureMessage(SourceError::Fault fault, const QStringList& args);

struct Message {
    bool failed = false;
    SourceRows rows;                                 // when not failed
    SourceError::Fault fault = SourceError::Damaged; // when failed
    QStringList args;
};

// Reads a message of the reader; false when `bytes` are no whole message.
bool read(const QByteArray& bytes, Message* out);

} // namespace AccessWire
