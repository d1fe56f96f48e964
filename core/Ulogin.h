#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFlogin;
}

// The login dialog: user, password and project; the gate of every run. Cancelling it
// (its button, Esc, its close box) ends the program.
class TFlogin : public QDialog {
    Q_OBJECT
public:
    explicit TFlogin(QWidget* parent = nullptr);
    ~TFlogin() override;

    // True once the dialog has ended the program (cancel or a version switch): the main
    // window has been freed then and the program's start must not run the message loop.
    bool endedProgram() const { return endedProgram_; }

public slots:
    void FormShow();
    void btnokClick();
    void BtnCancelClick();
    void rbl1Click() {}
    void rbl2Click() {}

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    // Shows a refusal and puts the focus where the user corrects it.
    void refuse(const QString& code, QWidget* focus);
    bool ckbuserKeyDown(int key);
    bool ctepwKeyDown(int key);

    std::unique_ptr<Ui::TFlogin> ui_;
    bool endedProgram_ = false;
    bool shown_ = false;
};

extern TFlogin* Flogin;
