#include "StateFilter.h"

namespace StateFilters {

bool isWon(const QVariant& state) {
    return !state.isNull() && state.toString() == QLatin1String("Y");
}

bool accepts(StateFilter filter, const QVariant& state) {
    switch (filter) {
    case StateFilter::Won:
        return isWon(state);
    case StateFilter::Not:
        return state.isNull();
    case StateFilter::All:
        break;
    }
    return true;
}

} // namespace StateFilters
