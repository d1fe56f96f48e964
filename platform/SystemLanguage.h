#pragma once

#include <QString>

// The system's default language identifier, taken from the system locale as Windows numbers it:
// zh_TW is 1028, zh_CN is 2052, zh_HK 3076, zh_SG 4100, zh_MO 5124, anything else 0.
// Tests set the identifier instead of changing the machine's locale.
namespace SystemLanguage {

constexpr int Traditional = 1028;
constexpr int Simplified = 2052;

// The identifier of a locale name such as "zh_TW" or "zh_CN.UTF-8".
int idOfLocale(const QString& localeName);
// The system's identifier, or the one a test has set.
int id();
// Makes id() answer `languageId` (a negative value returns to the system's locale).
void setForTests(int languageId);

// The program's version named by a stored language setting: "big5" for big5 in any letter
// case, "gb" for anything else, so that a damaged or hand-edited setting never names files
// the program does not have.
QString programLanguage(const QString& stored);

} // namespace SystemLanguage
