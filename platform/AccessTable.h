#pragma once

#include "LuckyDrawSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Access (Jet 4) files read through libmdb. Only the reader process (mvdj-mdbread) uses
// this: libmdb can crash on a damaged file, and that must end the reader, not the program.
namespace AccessTable {

// Opens the file and reads its catalogue. Throws SourceError (NotAccess).
void probe(const QByteArray& file);

// The rows LuckyDrawSource::read gives, in their order, each as AccessWire hands it over.
// A table is read whole or not at all: a page of it beyond the
// file's end or one libmdb cannot take (Damaged), or fewer rows than the table says it
// holds (RowsMissing), is refused.
std::vector<QByteArray> read(const QByteArray& file, const QString& table, const QString& projectColumn,
                             const QString& project, const QString& orderColumn, const QStringList& columns);

} // namespace AccessTable
