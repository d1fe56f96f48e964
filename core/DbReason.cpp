#include "DbReason.h"

#include "Catalogue.h"

#include <sqlite3.h>

QString DbReasonText(int code) {
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        return CatalogueText(QStringLiteral("0242"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return CatalogueText(QStringLiteral("0243"));
    case SQLITE_FULL:
        return CatalogueText(QStringLiteral("0244"));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return CatalogueText(QStringLiteral("0245"));
    case SQLITE_CANTOPEN:
        return CatalogueText(QStringLiteral("0246"));
    case SQLITE_IOERR:
        return CatalogueText(QStringLiteral("0247"));
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return CatalogueText(QStringLiteral("0248"));
    default:
        return CatalogueText(QStringLiteral("0249"), {QString::number(code & 0xff)});
    }
}
