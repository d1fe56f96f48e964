#include "GridUpdatesOff.h"

#include "QueryModel.h"

#include <QWidget>

GridUpdatesOff::GridUpdatesOff(QueryModel* model, QWidget* view) : model_(model), view_(view) {
    view_->setUpdatesEnabled(false);
    model_->disableControls();
}

GridUpdatesOff::~GridUpdatesOff() {
    model_->enableControls();
    view_->setUpdatesEnabled(true);
}
