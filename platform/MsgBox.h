#pragma once

#include "Prompt.h"

#include <QString>
#include <QStringList>

// A message box whose text and caption come from the program's message catalogue: the text
// of `code` filled with `args`, the caption of `captionCode`, the kind by its flags
// (Prompt::Flags). Returns the button pressed.
int MsgBox(const QString& code, const QString& captionCode, int flags, const QStringList& args = {});
