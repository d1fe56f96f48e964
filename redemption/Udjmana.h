#pragma once

#include "ListForm.h"

class QGroupBox;
class QLineEdit;

// The redemption records of the current project: the administrator's tool to add, correct,
// delete, find, paste and export them. A number is accepted when it is a valid winner of
// the project; the number as the winners list holds it is stored, with its level. A record
// gets the project's next running number when it is posted. Unlike the redemption window
// it asks for no verify code; a number already recorded in the project is refused, since
// the project keeps one record per number.
class TFdjmana : public TListForm {
    Q_OBJECT
public:
    explicit TFdjmana(QWidget* parent = nullptr);

public slots:
    // The number check, run when the focus leaves ctenum after its text was edited.
    void ctenumPropertiesValidate();
    // The list pattern's paste with the number check per row; refused cells are dropped and
    // told once at the end.
    void at_PasteExecute() override;

protected:
    void qyAfterInsert() override;
    void qyBeforePost() override;
    // The required number, then no other record of the same number in the project.
    bool CheckRequiredFields() override;
    void beforePaste() override;
    void pasteRowComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* prizeBox(QGroupBox* group, const char* name, const QString& caption, int row);
    void showPrize(const QString& level, const QString& caption, const QString& qty, const QString& remark);
    void clearPrize();
    // The running number of another stored record of `number`, or a null variant.
    QVariant recordedIndex(const QString& number) const;

    QLineEdit* ctenum = nullptr;
    // The prize group: read-only, not bound to the record.
    QLineEdit* ctejxlevel = nullptr;
    QLineEdit* ctejxcaption = nullptr;
    QLineEdit* ctejxqty = nullptr;
    QLineEdit* ctejxrmk = nullptr;
    bool numEdited_ = false;
    int refusedCells_ = 0;
    QStringList recordedCells_;
};

extern TFdjmana* Fdjmana;
