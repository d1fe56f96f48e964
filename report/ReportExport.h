#pragma once

// Exports and printing of a laid-out report. No widgets. Each function returns false with a
// reason in `error` when the file cannot be written, and false with an empty reason when the
// report's progress observer cancelled the run (see ReportRenderer::setProgress).

#include "ReportRender.h"

#include <QString>

class QPrinter;

// An export is refused, with the reason, over a file the program needs or under a name no
// file system holds (OutputGuard). Every file is written whole or not at all (AtomicFile): an
// earlier file of the name stays as it was until the new one is complete.
namespace ReportExport {

// One PDF page per report page, vector text and barcodes.
bool toPdf(const ReportRenderer& report, const QString& path, QString* error = nullptr);
// Every page as a picture at `dpi`; `format` is "png" or "tiff". One page is written to
// `path`; several are written to "<base>_0001.<ext>", "<base>_0002.<ext>", ... beside it.
// TIFF pages are LZW-compressed. The pages are one set: they are written aside and take
// their names only when all are complete, and then what an earlier export to `path` left and
// this one does not replace is removed (its page files, see imagePageFiles, and `path` itself
// after a run of several pages). A cancelled or failed run leaves the earlier set as it was.
bool toImages(const ReportRenderer& report, const QString& path, const QByteArray& format, int dpi = 150,
              QString* error = nullptr);
// The page files of several pages exported to `path` that exist beside it ("<base>_0001.<ext>"
// and on, four digits or more; `format` gives the extension when `path` has none), sorted:
// those an image export to `path` replaces or removes.
QStringList imagePageFiles(const QString& path, const QByteArray& format);
// The memo texts of every printed band as one line, fields separated by `separator`
// (quoted when they hold the separator, a quote or a line break). UTF-8 with BOM.
bool toCsv(const ReportRenderer& report, const QString& path, QChar separator = QLatin1Char(';'),
           QString* error = nullptr);
// The memo texts of every printed band as one line, fields separated by a tab; pages
// separated by a form feed. UTF-8.
bool toText(const ReportRenderer& report, const QString& path, QString* error = nullptr);

// Prints pages `from`..`to` (1-based, 0 = all) on `printer`.
bool print(const ReportRenderer& report, QPrinter& printer, int from = 0, int to = 0,
           QString* error = nullptr);

// Selects the installed printer named `name` on `printer`; false (printer unchanged) when
// there is none of that name.
bool selectPrinterByName(QPrinter& printer, const QString& name);

} // namespace ReportExport
