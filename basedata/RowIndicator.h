#pragma once

#include <QHeaderView>

class QTableView;

// The row indicator: a narrow column left of the rows marking the focused row.
class RowIndicator : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicator(QTableView* view);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QTableView* view_;
};
