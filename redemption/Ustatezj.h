#pragma once

#include "StateList.h"

// The winning status list: every participant of the current project's name list with
// whether they have won (state "Y"), ordered by team, then number (by number after a find).
class TFstatezj : public TStateList {
    Q_OBJECT
public:
    explicit TFstatezj(QWidget* parent = nullptr);
};

extern TFstatezj* Fstatezj;
