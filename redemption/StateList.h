#pragma once

#include "ListForm.h"
#include "StateFilter.h"

class QAction;

// The common part of the redemption and winning status lists: read-only lists of the
// current project with a state column ("Y" or NULL). In place of new, edit and delete they
// have three state actions that filter the listed rows in memory (all, state "Y" only,
// state NULL only); the filter stays in force across refresh and find until another state
// action changes it, and the column filter works on top of it. The footer counts the rows
// shown and, under the state column, the "Y" rows among them.
class TStateList : public TListForm {
    Q_OBJECT
public:
    StateFilter stateFilter() const { return filter_; }

public slots:
    void at_allExecute();
    void at_winExecute();
    void at_noExecute();

protected:
    // `winCaption` and `noCaption`: the captions of at_win and at_no in this window.
    TStateList(const QString& name, const QString& winCaption, const QString& noCaption,
               QWidget* parent = nullptr);

    // The footer's summaries: the row count under `countField` and the "Y" count under state.
    void addStateFooter(const QString& countField);
    // Headers centred, the find panel's size; call after the grid columns are declared.
    void finishLayout();

private:
    void setStateFilter(StateFilter filter);
    bool rowShown(int row) const;

    QAction* at_all = nullptr;
    QAction* at_win = nullptr;
    QAction* at_no = nullptr;
    StateFilter filter_ = StateFilter::All;
};
