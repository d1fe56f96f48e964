#pragma once

#include <QString>

class IniFile;
class QObject;
class QWidget;

// The window-text file djpk_<language>.ini: every window writes its design texts into
// it the first time it is created, all in one write, and reads them from it afterwards.
//
// How Qt classes stand for the component classes of the file's table (order of the
// table; each object with a name writes the keys of its class):
//   QAction                          action         _cap, _hint (text, tool tip)   read default: current
//   QLabel without a picture         label          _cap, _hint                    read default: current
//   QLabel showing a picture         image          _hint                          read default: empty
//   QPushButton                      bitmap button  _cap, _hint                    read default: empty
//   QToolButton without an action    speed button   _cap, _hint                    read default: empty
//   QRadioButton                     radio button   _cap                           read default: current
//   QCheckBox                        check box      _cap                           read default: empty
//   page of a QTabWidget             tab sheet      _cap (the page's tab text)     read default: empty
//   QGroupBox                        group box      _cap                           written, not applied
//   persistent QueryField            data field     _field (display label)         read default: empty
//                                                   (the column name then shows)
// Memo and floating-point fields, edits, combo boxes, panels, grids, menus and
// tool buttons that show an action get no keys: their texts come from the code or
// from the action; nor do the parts Qt's composite widgets make for themselves (names
// beginning "qt_" or "_q_", a tab bar's scroll buttons). An action's hint is written
// empty while it is the tool tip Qt derives from the caption.
namespace WindowTexts {

bool hasFormCaptions(const IniFile& ini, const QString& name);
// Writes one text; a file that cannot be written is reported as the windows' texts are.
void writeText(IniFile& ini, const QString& section, const QString& key, const QString& value);
void writeFormCaptions(IniFile& ini, QWidget* window);
// A listed window's missing keys are first written from its design texts.
void readFormCaptions(IniFile& ini, QWidget* window);

// The data module's own field labels, section "Fdata"; `owner` holds its queries.
void loadFieldLabels(IniFile& ini, QObject* owner);

} // namespace WindowTexts
