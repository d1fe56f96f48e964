#pragma once

#include <QString>
#include <QStringList>

// Fills a message pattern in the manner of the Windows program's Format: "%s" and "%d"
// take the next argument, "%%" is a percent sign. A pattern asking for more arguments
// than given, or holding an unknown placeholder, throws FormatError. The messages show
// what users typed or stored: each argument goes in as ShownText::value() shows it.
QString Format(const QString& pattern, const QStringList& args);
