#pragma once

#include <QString>

// Stored paths keep the Windows program's form ("\" as separator) so that its data
// stays valid; on disk we use the native form ("/").
namespace Paths {

// "\" -> "/".
QString toNative(const QString& stored);
// "/" -> "\".
QString toStored(const QString& native);
// A stored path is absolute when it holds ":" or begins with "/".
bool isAbsolute(const QString& path);
// Puts `base` (native, absolute) in front of a relative stored path; an absolute path stays.
QString absolute(const QString& base, const QString& path);
// Removes `base` from the front of `path` (exact, case-sensitive) and gives the rest in
// stored form; any other path is returned unchanged.
QString relative(const QString& base, const QString& path);

} // namespace Paths
