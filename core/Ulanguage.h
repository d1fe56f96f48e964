#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFlanguage;
}

// The language choice: the character version ("gb" or "big5") used from the next start,
// kept in [Setup] Language of cntdj.ini. The running program keeps its language.
class TFlanguage : public QDialog {
    Q_OBJECT
public:
    explicit TFlanguage(QWidget* owner);
    ~TFlanguage() override;

public slots:
    void FormShow();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    std::unique_ptr<Ui::TFlanguage> ui_;
};

extern TFlanguage* Flanguage;

// The main window's language action: the dialog, modal, freed afterwards.
void RunLanguageDialog(QWidget* owner);
