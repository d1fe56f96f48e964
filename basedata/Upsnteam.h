#pragma once

#include "ListForm.h"

// The teams of the current project: the groups of the name list, and the groups a prize
// level may draw from. A new team gets the next key and the next display order; a team
// that is the project's first, that still has names, or that a prize level draws from
// cannot be deleted.
class TFpsnteam : public TListForm {
    Q_OBJECT
public:
    explicit TFpsnteam(QWidget* parent = nullptr);

protected:
    void qyAfterInsert() override;
    bool deleteAllowed() override;
    void beforePaste() override;
    void afterPaste() override;
    QString deleteRightsMsg() const override { return QStringLiteral("0008"); }

private:
    // While pasting: the key of the next pasted team (the project's greatest read once).
    QVariant pasteMax_;
    bool pasting_ = false;
};

extern TFpsnteam* Fpsnteam;
