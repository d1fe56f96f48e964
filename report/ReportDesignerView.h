#pragma once

// The designer's page view: the bands and objects of the shown page drawn as they print
// (with one sample row), the selection with its handles. A click selects (Ctrl adds), a drag
// moves the selection or, on a handle, resizes the object, a drag over empty space selects
// what it covers; in insert mode a click or drag in a band adds an object of the chosen
// kind. Delete removes the selection, the arrow keys move it by one unit, Ctrl with the
// wheel zooms. Every change goes
// through the ReportDesigner, which keeps the undo steps.

#include "Report.h"
#include "ReportDesigner.h"

#include <QGraphicsView>

#include <memory>

class ReportRenderer;

class ReportDesignerView : public QGraphicsView {
    Q_OBJECT
public:
    ReportDesignerView(ReportDesigner* designer, QWidget* parent = nullptr);
    ~ReportDesignerView() override;

    void setSampleData(const ReportData& data, const QString& baseFolder);
    // The kind the next click adds (Unknown: select and move).
    void setInsertKind(ReportObjectKind kind);
    ReportObjectKind insertKind() const { return insertKind_; }

    // Draws the designer's document again.
    void refresh();

signals:
    // The document or the selection changed through the view.
    void changed();
    void selectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Rubber, Insert };
    void rebuild();
    void paintObjects(QPainter* painter) const;
    QRectF handleRect(const QRectF& object) const;

    ReportDesigner* designer_;
    ReportData data_;
    QString baseFolder_;
    std::unique_ptr<ReportRenderer> renderer_;
    ReportObjectKind insertKind_ = ReportObjectKind::Unknown;

    Drag drag_ = Drag::None;
    QPointF pressAt_;
    QPointF dragAt_;
    QString dragObject_;
    class Overlay;
    Overlay* overlay_ = nullptr;
};
