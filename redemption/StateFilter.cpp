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

QString sqlCondition(StateFilter filter) {
    switch (filter) {
    case StateFilter::Won:
        return QStringLiteral("state = 'Y'");
    case StateFilter::Not:
        return QStringLiteral("state is null");
    case StateFilter::All:
        break;
    }
    return QString();
}

} // namespace StateFilters
