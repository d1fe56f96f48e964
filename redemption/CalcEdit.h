#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPointer>

class QLabel;

// A number box with a drop-down calculator: it takes whole numbers only; its button or
// showCalculator() drops the calculator down under it, which starts from the box's number
// and, with "=" or Enter, puts its result into the box as if typed (Esc leaves the box
// as it was).
class CalcEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget* parent = nullptr);

    void showCalculator();
    // The calculator while it is dropped down, else null.
    QWidget* calculator() const;

private:
    QPointer<QWidget> popup_;
};

// The calculator of a CalcEdit: digits, the four operations, clear, and "=" that ends it.
class CalcPopup : public QFrame {
    Q_OBJECT
public:
    CalcPopup(CalcEdit* edit, qlonglong start);

    // Feeds one key of the calculator: "0"-"9", "+", "-", "*", "/", "C", "=".
    void press(const QString& key);
    QString display() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply();
    void showValue(qlonglong value);

    CalcEdit* edit_;
    QLabel* display_;
    qlonglong accumulator_ = 0;
    qlonglong entry_ = 0;
    QChar pending_;
    bool entering_ = false;
    bool error_ = false;
};
