#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFstop;
}

// The screen lock: while it is shown nothing else of the program takes input; it closes
// only on the logged-in user's password. It has no close box, and Esc and the system's
// close key are refused.
class TFstop : public QDialog {
    Q_OBJECT
public:
    explicit TFstop(QWidget* parent = nullptr);
    ~TFstop() override;

public slots:
    void btnokClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    bool edtpwKeyDown(int key);
    std::unique_ptr<Ui::TFstop> ui_;
    bool unlocked_ = false;
};

extern TFstop* Fstop;

// F9: the screen lock, shown modally over `owner` and freed afterwards.
void RunScreenLock(QWidget* owner);
