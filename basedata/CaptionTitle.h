#pragma once

#include <QString>

// A button's caption as the title of the window it opens (a file chooser): without its
// mnemonic ("(&P)" or a lone "&"; "&&" stands for "&") and without the dots at its end.
QString captionTitle(QString caption);
