#pragma once

#include <QString>

// User passwords: stored as Argon2id hashes; the typed text is compared exactly
// (case and blanks count). An empty stored value is the empty password.
namespace Password {

QString hash(const QString& password);
bool matches(const QString& stored, const QString& typed);
// True for a stored value that is neither empty nor a hash (a password kept in the clear
// by an older database): after a login that matched it, store hash(typed) instead.
bool needsUpgrade(const QString& stored);
// Tests use the smallest work factors, so that hashing takes no time.
void setFastForTests(bool fast);

} // namespace Password
