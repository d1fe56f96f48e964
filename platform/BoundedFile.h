#pragma once

// The one way files named by users, settings and templates are read: a regular file of
// bounded size only, opened without waiting (a pipe or device named as a file never blocks
// the program), and never one of the databases the program has open (closing any
// descriptor of it would drop SQLite's locks). The reasons come from the message catalogue.

#include <QByteArray>
#include <QString>

namespace BoundedFile {

// Whether `path` names a regular file of at most `maxBytes` that is not an open database;
// false with the reason otherwise. Nothing is opened: for files a library reads by name.
bool check(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Reads the whole of such a file into `bytes`; false with the reason when it is refused or
// cannot be read (`bytes` is then empty).
bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error = nullptr);

// As read(), but only the first `count` bytes of the file (fewer when it is shorter).
bool readHead(const QString& path, qint64 maxBytes, qint64 count, QByteArray* bytes,
              QString* error = nullptr);

} // namespace BoundedFile
