#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>

// The modal host dialog: a caller moves one of its panels into it, shows it modally,
// and takes the panel back. Enter and Down move the focus to the next control, Up to the
// previous one, except in controls that use those keys themselves.
class TFtemp : public QDialog {
    Q_OBJECT
public:
    explicit TFtemp(QWidget* owner);
    ~TFtemp() override;

    // Called when the dialog is asked to close by its close box or Esc; returns whether
    // it may close (a list window's edit panel asks to save first).
    std::function<bool()> onCloseRequest;

    // The host idiom: creates Ftemp owned by `owner`, sizes it to `panel` + `extra`, titles it
    // `caption`, moves the panel in at `at`, shows it modally with the focus on `firstFocus`
    // (when given), gives the panel back to its parent hidden and frees Ftemp. Returns the
    // modal result.
    static int Host(QWidget* owner, QWidget* panel, const QString& caption, QSize extra = QSize(2, 2),
                    QPoint at = QPoint(1, 1), std::function<bool()> onCloseRequest = {},
                    QWidget* firstFocus = nullptr);

    // Whether the focus movement keys leave `w` alone (grids, memos, combo boxes not bound
    // to data, spin boxes, rich-text editors). A combo box bound to data carries the
    // property "dataBound" = true.
    static bool keepsArrowKeys(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

public:
    void done(int result) override;

private:
    bool closingByResult_ = false;
};

extern TFtemp* Ftemp;
