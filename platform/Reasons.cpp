#include "Reasons.h"

#include "Catalogue.h"
#include "Errors.h"

#include <cerrno>
#include <new>

namespace Reasons {

QString ofFile(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CatalogueText(QStringLiteral("0244"));
    case EACCES:
    case EPERM:
        return CatalogueText(QStringLiteral("0260"));
    case EROFS:
        return CatalogueText(QStringLiteral("0261"));
    case ENOENT:
    case ENOTDIR:
        return CatalogueText(QStringLiteral("0262"));
    case ENAMETOOLONG:
        return CatalogueText(QStringLiteral("0263"));
    case ENOMEM:
        return CatalogueText(QStringLiteral("0265"));
    default:
        return CatalogueText(QStringLiteral("0264"), {QString::number(error)});
    }
}

QString ofException(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->message();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return CatalogueText(QStringLiteral("0265"));
    return CatalogueText(QStringLiteral("0269"), {QString::fromLocal8Bit(e.what())});
}

} // namespace Reasons
