#pragma once

#include <QVariant>

// The state filter of the redemption and winning status lists: all rows, only the rows
// whose state is "Y" (redeemed, won), or only the rows whose state is NULL.
enum class StateFilter { All, Won, Not };

namespace StateFilters {

// Whether a row with this state value is listed under the filter.
bool accepts(StateFilter filter, const QVariant& state);

// Whether the footer counts the row under the state column: only a state of exactly "Y".
bool isWon(const QVariant& state);

// The filter as an SQL condition on the column "state" (empty for all rows): the rows it
// lists, as accepts() gives them.
QString sqlCondition(StateFilter filter);

} // namespace StateFilters
