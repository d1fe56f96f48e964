#pragma once

#include "Prompt.h"

#include <QString>
#include <QStringList>

// A message box whose text and caption come from the program's message catalogue: the text
// of `code` filled with `args`, the caption of `captionCode`, the kind by its flags
// (Prompt::Flags). Returns the button pressed.
int MsgBox(const QString& code, const QString& captionCode, int flags, const QStringList& args = {});

// A message naming a list of any length (skipped lines, refused numbers) as its one value.
// A long list would make a box taller than the screen: the box names the first
// kListShown items and how many there are (message "0393"), and holds the whole list
// behind its details button.
int MsgBoxList(const QString& code, const QString& captionCode, int flags, const QStringList& items);

constexpr int kListShown = 20;
