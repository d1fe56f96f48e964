#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// Writes small Access (Jet 4) database files for tests: the header page, the catalogue
// table MSysObjects, and for each table its definition page, its page-usage map and its
// data pages. Texts are stored as UCS-2, compressed where every character allows it, as
// Access does. No indexes, no memo or OLE values.
namespace JetWriter {

struct Column {
    enum Type { Text, Long, Integer };
    QString name;
    Type type = Text;
    int size = 50; // characters, for texts
};

struct Table {
    QString name;
    QVector<Column> columns;
    QVector<QVariantList> rows; // a null QVariant is a missing value
};

// Writes `tables` into a new file at `path` (replacing it). A non-empty `password` is put
// into the header as the database password. Returns false when the file cannot be written
// or a row does not fit on a page.
bool write(const QString& path, const QVector<Table>& tables, const QString& password = QString());

} // namespace JetWriter
