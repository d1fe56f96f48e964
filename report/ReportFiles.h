#pragma once

// The files of the report engine as files: the bounds of what a template and a run may ask
// for, and the one way templates and the pictures they name are read. No widgets, no painting.

#include <QByteArray>
#include <QString>

// What a template and a run may ask for. Real coupon templates nest about five elements deep,
// print one data band in a few columns and hold texts of a line or two; the bounds lie far
// above that and far below what would exhaust memory or time. Beyond them a template is
// refused when it is read, a run when it is laid out.
namespace ReportLimits {
inline constexpr int Depth = 32;                  // nesting of elements in a template file
inline constexpr qint64 TemplateBytes = 16 << 20; // a template file
inline constexpr qint64 PictureBytes = 32 << 20;  // a picture file a template names
inline constexpr int TextChars = 100000;          // the text of one memo
inline constexpr int RowCount = 1000000;          // RowCount of a band without a dataset
inline constexpr int Columns = 100;               // page columns, columns of a band
inline constexpr int Pages = 1000000;             // laid-out pages of one run
inline constexpr int PrintedBands = 4000000;      // bands printed in one run
} // namespace ReportLimits

// Reads a template or picture file as BoundedFile::read does: a regular file of at most
// `maxBytes`, never an open database. False with the reason when it is refused or unread.
bool readReportFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error = nullptr);
