#pragma once

#include "ListForm.h"

class CalcEdit;
class EditorCheck;
class QComboBox;
class QKeyEvent;
class QLineEdit;

// The winners of the current project (win_rut): one row per winning number with its
// prize level, draw batch, order within the batch, remark, creator, date and invalid
// flag. Winners come by pasting a draw's results (each paste forms a new batch), by the
// edit panel, or by the import from the lucky-draw program. The level editor accepts
// only a prize level of the project and the number editor only a number of its name
// list; each shows the value as stored. A number is a winner at most once per project.
class TFdjwin : public TListForm {
    Q_OBJECT
public:
    explicit TFdjwin(QWidget* parent = nullptr);

    // The pattern's required fields, then: the level is a prize level of the project
    // ("0070"), the number is in its name list ("0071") and no other winner of the
    // project holds it ("0096").
    bool CheckRequiredFields() override;

    // The editors' validation: the refusal's text, or an empty text when accepted.
    QString ctejxlevelPropertiesValidate(const QString& typed);
    QString ctejwnumPropertiesValidate(const QString& typed);

    // Keys of the edit panel; true when the key is used up.
    bool cceidxtimeKeyDown(QKeyEvent* key);
    bool cceidxsortKeyDown(QKeyEvent* key);
    bool cicbinvalidKeyDown(QKeyEvent* key);

public slots:
    // The pattern's refresh, then the project's prize levels are read again.
    void at_RefrechExecute() override;
    // The pattern's paste; a line without a number is refused and the paste goes on, and one
    // message at the end names the refused lines ("0112").
    void at_PasteExecute() override;

protected:
    void FormShow() override;
    void qyAfterInsert() override;
    void beforePaste() override;
    void pasteRowComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPrizes();
    void focusInPanel(QWidget* editor);
    // Whether another winner row of the project holds the number.
    bool numberTaken(const QString& number) const;

    QLineEdit* ctejxlevel = nullptr;
    QLineEdit* ctejwnum = nullptr;
    CalcEdit* cceidxtime = nullptr;
    CalcEdit* cceidxsort = nullptr;
    QComboBox* cicbinvalid = nullptr;
    QLineEdit* ctermk = nullptr;
    EditorCheck* levelCheck_ = nullptr;
    EditorCheck* numberCheck_ = nullptr;
    int pasteBatch_ = 0;
    int pasteOrder_ = 0;
    QStringList refusedLines_;
};

extern TFdjwin* Fdjwin;
