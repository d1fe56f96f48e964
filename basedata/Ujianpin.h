#pragma once

#include "ListForm.h"

class PhotoEdit;
class PictureBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QSpinBox;

// The prize levels of the current project: key, level, prize, number of prizes and prizes
// per draw with the draws that follow from them, the names the prize is drawn from (all
// names or one team's), the guest who draws it, a photo and a remark.
class TFjianpin : public TListForm {
    Q_OBJECT
public:
    explicit TFjianpin(QWidget* parent = nullptr);

    // The draw list's description of a value of jx_md: the text of "0046" for "00", a team's
    // name for its key, the value itself when it names no item.
    QString drawListText(const QString& value) const;

public slots:
    void cceqtyPropertiesValidate();
    void cceperPropertiesValidate();
    void cdephotoPropertiesButtonClick(int index);

protected:
    void qyAfterInsert() override;
    void pasteRowComplete() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDrawList();
    void buildEditPanelPicture();
    // Keys of the editors the modal host leaves alone; true when the key is used up.
    bool cceqtyKeyDown(QKeyEvent* key);
    bool cceperKeyDown(QKeyEvent* key);
    bool cicbmdKeyDown(QKeyEvent* key);
    // The spin edits show the row's values (unless a typed value waits for its validation).
    void refreshSpins();
    void showDrawListValue();
    void validated(bool quantity);
    QString photoFile() const;

    QLineEdit* ctejxname = nullptr;
    QSpinBox* cceqty = nullptr;
    QSpinBox* cceper = nullptr;
    QComboBox* cicbmd = nullptr;
    PhotoEdit* cdephoto = nullptr;
    PictureBox* imgjx = nullptr;
    bool spinLoading_ = false;
    bool qtyModified_ = false;
    bool perModified_ = false;
};

extern TFjianpin* Fjianpin;
