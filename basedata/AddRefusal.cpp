#include "AddRefusal.h"

namespace AddRefusal {

QString ofProject(const QString& project) {
    return project.trimmed().isEmpty() ? QStringLiteral("0390") : QString();
}

QString ofTeam(const QString& project, const QString& team) {
    const QString refusal = ofProject(project);
    if (!refusal.isEmpty())
        return refusal;
    return team.trimmed().isEmpty() ? QStringLiteral("0391") : QString();
}

} // namespace AddRefusal
