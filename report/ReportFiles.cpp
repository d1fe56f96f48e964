#include "ReportFiles.h"

#include "BoundedFile.h"

bool readReportFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) {
    return BoundedFile::read(path, maxBytes, bytes, error);
}
