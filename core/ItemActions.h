#pragma once

#include "ConfirmCode.h"

#include <QString>

class TFmain;

// The main window's project actions: new project, properties, project management and
// data clear, registered as the openers of their actions (their rights are the action
// table's).

// New project (Ctrl+N): asks, numbers the key and shows the project panel.
void at_file_itemnewExecute(TFmain* main);
// Project properties: the project panel filled from the current project.
void at_file_itemedtExecute(TFmain* main);
// Project management (Ctrl+O): the dialog TFitemmana; its open button makes the chosen
// project current.
void at_file_itemmagExecute(TFmain* main);
// Data clear: deletes the current project's winners and redemption records.
void at_help_clearExecute(TFmain* main);

// The caption of the main window's action `name`, or `fallback` when it has none.
QString actionCaption(TFmain* main, const QString& name, const QString& fallback);
