#pragma once

#include "ConfirmCode.h"

#include <QString>

class TFmain;

// The main window's project actions: new project, properties, project management and
// data clear. The main window's action handlers run these through their openers.

// New project (Ctrl+N): "ADMIN" only; asks, numbers the key and shows the project panel.
void at_file_itemnewExecute(TFmain* main);
// Project properties: "ADMIN" only; the project panel filled from the current project.
void at_file_itemedtExecute(TFmain* main);
// Project management (Ctrl+O): the dialog TFitemmana; its open button makes the chosen
// project current.
void at_file_itemmagExecute(TFmain* main);
// Data clear: "ADMIN" only; deletes the current project's winners and redemption records.
void at_help_clearExecute(TFmain* main);

// Registers the project actions and the setup dialog against the main window's actions (done
// by the program's start).
void registerProjectActions();

// The caption of the main window's action `name`, or `fallback` when it has none.
QString actionCaption(TFmain* main, const QString& name, const QString& fallback);
