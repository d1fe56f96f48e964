#include "ChildForm.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

TChildForm::TChildForm(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

TChildForm::~TChildForm() {
    if (clearInstance_)
        clearInstance_();
}

QMdiSubWindow* TChildForm::subWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TChildForm::CloseForm() {
    close();
}

void TChildForm::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (!canCloseForm()) {
        event->ignore();
        return;
    }
    closed_ = true;
    // The close contract: announce it (the main window frees this window's tab), let the
    // window close its own things, empty the global pointer; the window frees itself
    // (WA_DeleteOnClose).
    emit closing(this);
    FormClose();
    if (clearInstance_)
        clearInstance_();
    // Closed directly rather than through its frame: the frame goes too.
    if (QMdiSubWindow* sub = subWindow()) {
        sub->hide();
        sub->deleteLater();
    }
    event->accept();
}
