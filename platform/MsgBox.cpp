#include "MsgBox.h"

#include "Catalogue.h"

int MsgBox(const QString& code, const QString& captionCode, int flags, const QStringList& args) {
    return Prompt::messageBox(CatalogueText(code, args), CatalogueText(captionCode), flags);
}

int MsgBoxList(const QString& code, const QString& captionCode, int flags, const QStringList& items) {
    const QString separator = QStringLiteral(", ");
    if (items.size() <= kListShown)
        return MsgBox(code, captionCode, flags, {items.join(separator)});
    const QString shown = CatalogueText(
        QStringLiteral("0393"), {items.mid(0, kListShown).join(separator), QString::number(items.size())});
    return Prompt::messageBox(CatalogueText(code, {shown}), CatalogueText(captionCode), flags,
                              items.join(separator));
}
