#pragma once

#include <QHeaderView>

// The column headers of a grid; with column filtering on, each header shows a filter
// button at its right end whose click asks for the column's filter.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterButtons(bool on);
    bool filterButtons() const { return buttons_; }
    // Column filtering on or off; switched off, the grid's filter proxy (the header's model)
    // lists every row again.
    void setFiltering(bool on);
    // The column filter's popup under a column's header: (All), (Blanks), (NonBlanks) and
    // the texts of the column among the rows the other columns' conditions let through;
    // a click sets the column's condition.
    void showFilterPopup(int logicalIndex);
    // The button's rectangle of a section, in the header's coordinates.
    QRect buttonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex, const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool buttons_ = false;
    bool pressedOnButton_ = false;
};
