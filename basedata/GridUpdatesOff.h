#pragma once

class QWidget;
class QueryModel;

// Stops a grid following its query while a long run of changes goes on; the grid shows the
// rows again however the scope is left.
class GridUpdatesOff {
public:
    GridUpdatesOff(QueryModel* model, QWidget* view);
    ~GridUpdatesOff();
    GridUpdatesOff(const GridUpdatesOff&) = delete;
    GridUpdatesOff& operator=(const GridUpdatesOff&) = delete;

private:
    QueryModel* model_;
    QWidget* view_;
};
