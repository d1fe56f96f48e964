#pragma once

#include <QString>

// Where new rows may go. A list window adds rows (new, paste, the number builder, the photo
// imports) only into an open project, and the name list only into a team: a row stored
// without them shows in no list and can be neither chosen nor cleared.
namespace AddRefusal {

// The catalogue code of the message refusing new rows of `project`; empty when they may be
// added.
QString ofProject(const QString& project);

// As ofProject, and for the names of `team` (a ct_index): refused without a team.
QString ofTeam(const QString& project, const QString& team);

} // namespace AddRefusal
