#pragma once

#include <QByteArray>
#include <QString>

// Text of the system's legacy code pages.
namespace TextCodec {

enum class Legacy { Gbk, Big5 };

// The legacy code page of a language code: "big5" -> Big5, anything else -> GBK.
Legacy legacyOf(const QString& language);

// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise the legacy code page.
QString decode(const QByteArray& bytes, Legacy legacy);

bool isValidUtf8(const QByteArray& bytes);

} // namespace TextCodec
