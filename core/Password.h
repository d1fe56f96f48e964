#pragma once

#include <QString>

// User passwords: stored as Argon2id hashes; the typed text is compared exactly
// (case and blanks count). An empty stored value is the empty password.
namespace Password {

QString hash(const QString& password);
bool matches(const QString& stored, const QString& typed);
// Tests use the smallest work factors, so that hashing takes no time.
void setFastForTests(bool fast);

} // namespace Password
