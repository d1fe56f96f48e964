#pragma once

#include <QString>

// Why SQLite refused, in the catalogue's words, by SQLite's primary result code (a unique
// key taken, a file locked by another program, a full disk, a damaged file ...). SQLite's own
// English text goes to the log only.
QString DbReasonText(int code);
