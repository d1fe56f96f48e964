#pragma once

#include "LuckyDrawSource.h"

#include <QByteArray>
#include <QStringList>

// How the Access reader process (mvdj-mdbread) hands one table over to the program: the
// rows it read, or why it could not read them. A message is read only when it is whole and
// well formed; anything else the process wrote is a failed read.
namespace AccessWire {

QByteArray rowsMessage(const SourceRows& rows);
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
