#include "MsgBox.h"

#include "Catalogue.h"

int MsgBox(const QString& code, const QString& captionCode, int flags, const QStringList& args) {
    return Prompt::messageBox(CatalogueText(code, args), CatalogueText(captionCode), flags);
}
