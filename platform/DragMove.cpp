#include "DragMove.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

class DragMover : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove ||
            !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            return false;
        if (QWindow* window = static_cast<QWidget*>(watched)->window()->windowHandle())
            window->startSystemMove();
        return true;
    }
};

} // namespace

void enableDragMove(QWidget* handle) {
    handle->installEventFilter(new DragMover(handle));
}
