#include "Password.h"

#include "Errors.h"

#include <sodium.h>

namespace Password {
namespace {
bool fast = false;

void init() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("The password library cannot be initialised."));
}
} // namespace

void setFastForTests(bool on) {
    fast = on;
}

QString hash(const QString& password) {
    if (password.isEmpty())
        return QString();
    init();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const auto ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), ops, mem) != 0)
        throw AppError(QStringLiteral("Out of memory while hashing a password."));
    return QString::fromLatin1(out);
}

bool needsUpgrade(const QString& stored) {
    return !stored.isEmpty() && !stored.startsWith(QLatin1String("$argon2id$"));
}

bool matches(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!stored.startsWith(QLatin1String("$argon2")))
        return stored == typed; // a password carried over in the clear from an older database
    init();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace Password
