#pragma once

#include <QString>

// Where a file that the user names (an export, a save, a copy) may not be written: over a
// file the program itself needs, or under a name that a file system cannot hold.
//
// The program's own files are the database of every SQLite connection with its -wal, -shm
// and -journal files, and in the program folder the message catalogues, data-link files
// and settings (every .ini and .udl file there) and the program itself. A file is matched
// by its path after symbolic links and also as the same file on disk (a hard link).
namespace OutputGuard {

// The program folder whose files are protected (the data module sets it at its creation).
void setProgramFolder(const QString& folder);

// Empty when `path` may be written; otherwise the reason, a catalogue text that names the
// protected file or the unusable name.
QString refusal(const QString& path);

// `path` with its symbolic links followed to the file that a write would change (the path
// itself when it is no link; a dangling link gives the path it points to).
QString resolved(const QString& path);

} // namespace OutputGuard
