#pragma once

#include "StateList.h"

// The redemption status list: every winner of the current project with whether the prize
// has been redeemed (state "Y").
class TFstatedj : public TStateList {
    Q_OBJECT
public:
    explicit TFstatedj(QWidget* parent = nullptr);
};

extern TFstatedj* Fstatedj;
