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
// Geometry, so that no page, band or object asks for more painting or memory than a real
// coupon sheet: paper sizes, margins and page column positions (millimetres); positions and
// sizes of bands and objects (report units) lie within the largest paper's extent of the
// page; frame and line pens are at most about a centimetre wide.
inline constexpr double PaperMm = 3000;
inline constexpr double ExtentUnits = 12000; // about 3.2 m
inline constexpr double PenWidth = 40;
// A band's Top only orders the bands (the designer stacks them one under another, so many
// tall bands reach far down): any finite place within this is taken.
inline constexpr double BandTop = 1e9;
// A data band's row takes at least this height on a page (report units; the designer's least
// band height), so that rows of a flat band flow over pages instead of piling up on one.
inline constexpr double MinRowHeight = 4;
inline constexpr int PageObjects = 20000; // objects drawn on one laid-out page; bands and objects of a page
inline constexpr qint64 PageImagePixels = 40 << 20; // a page's picture; larger pages are drawn coarser
} // namespace ReportLimits

// Reads a template or picture file as BoundedFile::read does: a regular file of at most
// `maxBytes`, never an open database. False with the reason when it is refused or unread.
bool readReportFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error = nullptr);
