#pragma once

#include <QByteArray>
#include <QString>

// The cipher of the message catalogue files. A value is a string of hex digit
// pairs: the first pair is the start offset, each further pair one text byte.
namespace MsgCipher {

// The default catalogue key; the setting [Setup] CatalogueKey of cntdj.ini overrides it.
inline const char* const DefaultKey = "tulip5063";

// Deciphers one value. Returns false (and leaves `out` empty) for a value that is
// not well formed: a non-hex character, a lone start pair, or an odd digit count.
bool decrypt(const QString& src, const QByteArray& key, QByteArray* out);

// The inverse of decrypt: enciphers bytes (none of them 0) with the given start offset.
QString encrypt(const QByteArray& bytes, const QByteArray& key, unsigned char startOffset);

} // namespace MsgCipher
