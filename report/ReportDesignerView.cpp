#include "ReportDesignerView.h"

#include "ReportRender.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr double kHandle = 6;  // size of the resize handle (report units)
constexpr double kMargin = 12; // space around the page area

QString bandTitle(const ReportBand& band) {
    return band.name.isEmpty() ? band.xml.tag : band.name;
}
} // namespace

// Paints the whole page area: bands, objects, selection and the drag in progress.
class ReportDesignerView::Overlay : public QGraphicsItem {
public:
    explicit Overlay(ReportDesignerView* view) : view_(view) {}
    QRectF boundingRect() const override {
        const QSizeF size = view_->designer_->canvasSize(view_->designer_->page());
        return QRectF(QPointF(-kMargin, -kMargin), size + QSizeF(2 * kMargin, 2 * kMargin));
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        view_->paintObjects(painter);
    }
    void changed() { prepareGeometryChange(); }

private:
    ReportDesignerView* view_;
};

ReportDesignerView::ReportDesignerView(ReportDesigner* designer, QWidget* parent)
    : QGraphicsView(parent), designer_(designer) {
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(QColor(0xC8, 0xC8, 0xC8));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    overlay_ = new Overlay(this);
    scene()->addItem(overlay_);
    rebuild();
}

ReportDesignerView::~ReportDesignerView() = default;

void ReportDesignerView::setSampleData(const ReportData& data, const QString& baseFolder) {
    data_ = data;
    baseFolder_ = baseFolder;
    refresh();
}

void ReportDesignerView::setInsertKind(ReportObjectKind kind) {
    insertKind_ = kind;
    viewport()->setCursor(kind == ReportObjectKind::Unknown ? Qt::ArrowCursor : Qt::CrossCursor);
}

void ReportDesignerView::refresh() {
    rebuild();
}

void ReportDesignerView::rebuild() {
    renderer_ = std::make_unique<ReportRenderer>(designer_->document(), data_, baseFolder_);
    overlay_->changed();
    scene()->setSceneRect(overlay_->boundingRect());
    overlay_->update();
}

QRectF ReportDesignerView::handleRect(const QRectF& object) const {
    return QRectF(object.right() - kHandle / 2, object.bottom() - kHandle / 2, kHandle, kHandle);
}

void ReportDesignerView::paintObjects(QPainter* painter) const {
    const int page = designer_->page();
    if (page < 0)
        return;
    const ReportPage& pg = designer_->document().pages.at(page);
    const QPointF offset = drag_ == Drag::Move ? dragAt_ - pressAt_ : QPointF();
    QFont captionFont = painter->font();
    captionFont.setPixelSize(11);
    for (int b : designer_->bandOrder(page)) {
        const ReportBand& band = pg.bands.at(b);
        const QRectF caption = designer_->bandCaptionRect(page, b);
        const QRectF area = designer_->bandRect(page, b);
        painter->fillRect(caption, b == designer_->currentBand() ? QColor(0xF5, 0xD7, 0x8E)
                                                                 : QColor(0xE4, 0xE4, 0xE4));
        painter->setPen(Qt::black);
        painter->setFont(captionFont);
        QString title = bandTitle(band);
        if (band.kind == ReportBandKind::MasterData && !band.dataSet.isEmpty())
            title += QStringLiteral(": ") + band.dataSet;
        painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->fillRect(area, Qt::white);
        // Column lines of a data band printed side by side.
        painter->setPen(QPen(QColor(0x9A, 0xB8, 0xE0), 0, Qt::DashLine));
        if (band.columns > 1) {
            const double width = band.columnWidth > 0 ? band.columnWidth : area.width() / band.columns;
            for (int c = 1; c < band.columns; ++c) {
                const double x = area.left() + c * (width + band.columnGap);
                if (x < area.right())
                    painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            }
        }
        painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::DotLine));
        painter->drawRect(area);
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject& object = band.objects.at(o);
            const bool selected = designer_->selection().contains(object.name);
            const QPointF origin = area.topLeft() + (selected ? offset : QPointF());
            renderer_->paintObject(*painter, object, origin, data_.rows.isEmpty() ? -1 : 0, 0);
            const QRectF r = object.rect.translated(origin);
            // A memo or barcode whose fields have no sample value shows what it prints in grey.
            const int row = data_.rows.isEmpty() ? -1 : 0;
            QString placeholder;
            if (object.kind == ReportObjectKind::Memo &&
                renderer_->evaluateText(object.text, row, 0).isEmpty())
                placeholder = object.text;
            else if (object.kind == ReportObjectKind::Barcode &&
                     renderer_->barcodeText(object, row, 0).isEmpty())
                placeholder = object.expression.isEmpty() ? object.text : object.expression;
            if (!placeholder.isEmpty()) {
                painter->setPen(Qt::gray);
                painter->setFont(captionFont);
                painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, placeholder);
            }
            painter->setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            if (object.kind != ReportObjectKind::Line)
                painter->drawRect(r);
            if (selected) {
                painter->setPen(QPen(QColor(0x20, 0x60, 0xD0), 0));
                painter->drawRect(r.adjusted(-1, -1, 1, 1));
                painter->fillRect(handleRect(r), QColor(0x20, 0x60, 0xD0));
            }
        }
    }
    if (drag_ == Drag::Rubber || drag_ == Drag::Insert) {
        painter->setPen(QPen(QColor(0x20, 0x60, 0xD0), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(pressAt_, dragAt_).normalized());
    }
    if (drag_ == Drag::Resize) {
        const ReportObjectPos pos = designer_->find(dragObject_);
        const QRectF r = designer_->objectRect(pos);
        painter->setPen(QPen(QColor(0x20, 0x60, 0xD0), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r.topLeft(), dragAt_).normalized());
    }
}

void ReportDesignerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QGraphicsView::mousePressEvent(event);
    setFocus();
    const int page = designer_->page();
    pressAt_ = dragAt_ = mapToScene(event->position().toPoint());
    if (page < 0)
        return;
    if (insertKind_ != ReportObjectKind::Unknown) {
        drag_ = Drag::Insert;
        return;
    }
    // The handle of a selected object resizes it.
    for (const QString& name : designer_->selection()) {
        const QRectF r = designer_->objectRect(designer_->find(name));
        if (handleRect(r).adjusted(-2, -2, 2, 2).contains(pressAt_)) {
            drag_ = Drag::Resize;
            dragObject_ = name;
            return;
        }
    }
    const ReportObjectPos pos = designer_->objectAt(page, pressAt_);
    const bool add = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (pos.isValid()) {
        const QString name =
            designer_->document().pages.at(pos.page).bands.at(pos.band).objects.at(pos.object).name;
        if (!designer_->selection().contains(name) || add)
            designer_->select(name, add);
        drag_ = Drag::Move;
    } else {
        if (!add)
            designer_->clearSelection();
        const int band = designer_->bandAt(page, pressAt_);
        if (band >= 0)
            designer_->setCurrentBand(band);
        drag_ = Drag::Rubber;
    }
    overlay_->update();
    emit selectionChanged();
}

void ReportDesignerView::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None)
        return QGraphicsView::mouseMoveEvent(event);
    dragAt_ = mapToScene(event->position().toPoint());
    overlay_->update();
}

void ReportDesignerView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None)
        return QGraphicsView::mouseReleaseEvent(event);
    dragAt_ = mapToScene(event->position().toPoint());
    const Drag drag = drag_;
    drag_ = Drag::None;
    const int page = designer_->page();
    bool edited = false;
    switch (drag) {
    case Drag::Move: {
        const QPointF delta = dragAt_ - pressAt_;
        if (designer_->selection().size() == 1) {
            // A single object may go to another band.
            const QString name = designer_->selection().first();
            const QRectF r = designer_->objectRect(designer_->find(name));
            if (delta.manhattanLength() >= 1)
                edited = designer_->moveObjectTo(name, r.topLeft() + delta);
        } else {
            edited = designer_->moveSelection(delta);
        }
        break;
    }
    case Drag::Resize: {
        const ReportObjectPos pos = designer_->find(dragObject_);
        const ReportBand* band = designer_->band(pos.page, pos.band);
        if (band) {
            const QRectF r = designer_->objectRect(pos);
            QRectF rect(r.topLeft(), dragAt_);
            const ReportObject* o = designer_->object(dragObject_);
            if (o && o->kind == ReportObjectKind::Line && !o->diagonal) {
                // A straight line stays straight: along its longer side.
                if (std::abs(rect.width()) >= std::abs(rect.height()))
                    rect.setHeight(0);
                else
                    rect.setWidth(0);
            }
            edited = designer_->setObjectRect(dragObject_, rect.translated(0, -band->top));
        }
        break;
    }
    case Drag::Rubber: {
        const QRectF area = QRectF(pressAt_, dragAt_).normalized();
        if (area.width() > 2 || area.height() > 2) {
            designer_->selectIn(page, area);
            emit selectionChanged();
        }
        break;
    }
    case Drag::Insert: {
        const int band = designer_->bandAt(page, pressAt_);
        if (band >= 0) {
            QRectF area = QRectF(pressAt_, dragAt_).normalized();
            if (area.width() < 4 && area.height() < 4)
                area = QRectF(pressAt_, QSizeF(0, 0));
            if (insertKind_ == ReportObjectKind::Line)
                area.setHeight(0);
            area.translate(0, -designer_->bandRect(page, band).top());
            area.moveTop(std::max(0.0, area.top()));
            edited = !designer_->addObject(insertKind_, band, area).isEmpty();
        }
        setInsertKind(ReportObjectKind::Unknown);
        break;
    }
    case Drag::None:
        break;
    }
    rebuild();
    emit selectionChanged();
    if (edited)
        emit changed();
}

void ReportDesignerView::keyPressEvent(QKeyEvent* event) {
    QPointF delta;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (designer_->deleteSelection()) {
            rebuild();
            emit changed();
            emit selectionChanged();
        }
        return;
    case Qt::Key_Left:
        delta = QPointF(-1, 0);
        break;
    case Qt::Key_Right:
        delta = QPointF(1, 0);
        break;
    case Qt::Key_Up:
        delta = QPointF(0, -1);
        break;
    case Qt::Key_Down:
        delta = QPointF(0, 1);
        break;
    case Qt::Key_Escape:
        setInsertKind(ReportObjectKind::Unknown);
        return QGraphicsView::keyPressEvent(event);
    default:
        return QGraphicsView::keyPressEvent(event);
    }
    if (designer_->moveSelection(delta)) {
        rebuild();
        emit changed();
    }
}

void ReportDesignerView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return QGraphicsView::wheelEvent(event);
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    const double scale = transform().m11() * factor;
    if (scale >= 0.25 && scale <= 8)
        setTransform(QTransform::fromScale(scale, scale));
}
