#pragma once

#include "StateList.h"

// The winning status list: every participant of the current project's name list with
// whether they have won (state "Y"), ordered by team, then number (by number after a find).
class TFstatezj : public TStateList {
    Q_OBJECT
public:
    explicit TFstatezj(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The list's statement for the project as its teams stand now.
    void chooseStatement();
};

extern TFstatezj* Fstatezj;
