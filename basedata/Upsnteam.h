#pragma once

#include "ListForm.h"

class QLineEdit;

// The teams of the current project: the groups of the name list, and the groups a prize
// level may draw from. A new team gets the next key and the next display order; a team
// that is the project's first, that still has names, or that a prize level draws from
// cannot be deleted.
class TFpsnteam : public TListForm {
    Q_OBJECT
public:
    explicit TFpsnteam(QWidget* parent = nullptr);

    QLineEdit* ctesort = nullptr;
    QLineEdit* ctename = nullptr;
    QLineEdit* ctermk = nullptr;

protected:
    void qyAfterInsert() override;
    bool deleteAllowed() override;
    QString deleteRightsMsg() const override { return QStringLiteral("0008"); }
};

extern TFpsnteam* Fpsnteam;
