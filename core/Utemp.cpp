#include "Utemp.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

TFtemp* Ftemp = nullptr;

TFtemp::TFtemp(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Ftemp"));
    setWindowTitle(QStringLiteral("Ftemp"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0)); // cream
    setPalette(p);
    qApp->installEventFilter(this);
}

TFtemp::~TFtemp() {
    if (Ftemp == this)
        Ftemp = nullptr;
}

bool TFtemp::keepsArrowKeys(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QPlainTextEdit*>(p) ||
            qobject_cast<const QTextEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
        if (auto* combo = qobject_cast<const QComboBox*>(p))
            return !combo->property("dataBound").toBool();
        if (p->isWindow())
            break;
    }
    return false;
}

// Key preview: the dialog sees every key of its controls first; the key still reaches the control.
bool TFtemp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only the control that has the focus; not the parents a key it ignored travels on to.
    if (!w || w->window() != this || w != QApplication::focusWidget())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    const bool back = key == Qt::Key_Up;
    if ((forward || back) && !keepsArrowKeys(w) &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // A focused button takes Enter as its click, whether or not it is a default button,
        // and the key goes no further: the focus stays where the click left it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
        focusNextPrevChild(forward);
    }
    return false;
}

void TFtemp::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves the focus (see eventFilter); it never presses a default button here.
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFtemp::reject() {
    // The close box (through QDialog::closeEvent) and Esc come here; buttons that end the
    // dialog with a result call done() and are not asked again.
    if (onCloseRequest && !closingByResult_) {
        if (!onCloseRequest())
            return;
    }
    closingByResult_ = true;
    QDialog::reject();
}

void TFtemp::done(int result) {
    closingByResult_ = true;
    QDialog::done(result);
}

int TFtemp::Host(QWidget* owner, QWidget* panel, const QString& caption, QSize extra, QPoint at,
                 std::function<bool()> onCloseRequest, QWidget* firstFocus) {
    if (!Ftemp)
        Ftemp = new TFtemp(owner);
    TFtemp* host = Ftemp;
    QWidget* home = panel->parentWidget();
    const QPoint homePos = panel->pos();
    host->setWindowTitle(caption);
    host->onCloseRequest = std::move(onCloseRequest);
    panel->setParent(host);
    panel->move(at);
    panel->show();
    host->setFixedSize(panel->width() + extra.width(), panel->height() + extra.height());
    // The dialog shows with this focus, not with the first control of the tab chain nor
    // with the button the panel was left by last time.
    if (firstFocus && panel->isAncestorOf(firstFocus))
        firstFocus->setFocus(Qt::OtherFocusReason);
    int result = QDialog::Rejected;
    try {
        result = host->exec();
    } catch (...) {
        panel->hide();
        panel->setParent(home);
        panel->move(homePos);
        delete host;
        throw;
    }
    panel->hide();
    panel->setParent(home);
    panel->move(homePos);
    delete host;
    return result;
}
