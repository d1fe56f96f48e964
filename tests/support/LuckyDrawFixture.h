#pragma once

#include "JetWriter.h"

#include <QString>
#include <QVector>

// Lucky-draw databases for tests and benchmarks: the four tables the import reads, written
// as an Access (Jet 4) file or as a SQLite file, and the data-link file that names them.
namespace LuckyDrawFixture {

// cj_psnteam, cj_person, cj_jianpin and win_rut with their columns and no rows.
QVector<JetWriter::Table> emptyTables();
// The table of that name in `tables` (fails hard when there is none).
JetWriter::Table& table(QVector<JetWriter::Table>& tables, const QString& name);

// Writes the tables into a new SQLite file (texts as text, numbers as integer).
bool writeSqlite(const QString& path, const QVector<JetWriter::Table>& tables);

// Writes a data-link file as Windows does (UTF-16 with BOM).
void writeUdl(const QString& path, const QString& provider, const QString& dataSource,
              const QString& password = QString());

} // namespace LuckyDrawFixture
