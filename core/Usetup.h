#pragma once

#include "Djstp.h"
#include "IniValues.h"
#include "TextEffectSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class TFmain;
namespace Ui {
class TFsetup;
}

// The parameter setup dialog: the administrator's settings of djstp.ini (see Djstp.h).
// The first page holds scroll speeds, number masking, the verify rule and the two
// sounds; the second the notice's title, fonts, colours, effects and layout.
//
// The dialog edits copies: the three fonts and three text effects are working values
// of the dialog until OK writes every key; cancel and the close box write nothing.
// The size spin editors and colour combos of a font row show and edit the row's
// working font.
class TFsetup : public QDialog {
    Q_OBJECT
public:
    // FormCreate: window texts, background, the prefix items, then LoadSetup.
    explicit TFsetup(QWidget* owner);
    ~TFsetup() override;

    // Reads every key the dialog holds into its control or working value, with the
    // current value as default. A value outside a control's range is brought to the
    // nearest end of the range.
    void LoadSetup();
    // Writes every key in the file's order, in one replacement of the file; throws IoError
    // naming the file when it cannot be written (the file then stays as it was).
    void SaveSetup();
    // Refills the sound lists from the program folder's sound folder and selects the
    // items of the paths in the rows' edits.
    void FillSoundLists();

    // Working fonts and effects of the number labels, the title and the level headers.
    IniFont numfont;
    IniFont notefont;
    IniFont levelfont;
    TextEffectSettings numeffect;
    TextEffectSettings noteeffect;
    TextEffectSettings leveleffect;

    // True while the notice sound test loops.
    bool testing() const { return testing_; }

public slots:
    void btnokClick();
    void sound_cbbntChange(int index);
    void sound_cbbdjChange(int index);
    void btn4selectClick();
    void btn2selectClick();
    void btn4testClick();
    void btn4stopClick();
    void btn2testClick();
    void win_note_fontClick();
    void win_lvl_fontClick();
    void win_num_fontClick();
    void win_note_eftClick();
    void win_lvl_eftClick();
    void win_num_eftClick();

protected:
    void showEvent(QShowEvent* event) override;

public:
    // Every close (OK, cancel, the close box) stops the sound test.
    void done(int result) override;

private:
    void FormCreate();
    // The dialog's values as the settings file holds them, and back.
    Djstp::Setup fromControls() const;
    void toControls(const Djstp::Setup& s);
    // A font row: its working font into the row's size spin editor and colour combo.
    void showFont(IniFont* font, QSpinBox* size, QComboBox* color);
    void chooseFont(IniFont* font, QSpinBox* size, QComboBox* color);
    void chooseEffect(TextEffectSettings* effect, const IniFont& font);
    void fillSoundList(QComboBox* list, QLineEdit* edit, const QString& extension);
    void soundChosen(QComboBox* list, QLineEdit* edit, int index);
    void chooseSoundFile(QLineEdit* edit, const QString& filter);
    // The file a sound row's edit names, or empty after the refusal has been shown.
    QString playableSound(const QLineEdit* edit) const;
    void stopTest();

    Ui::TFsetup* ui;
    bool testing_ = false;
};

extern TFsetup* Fsetup;

// The main window's setup action: the dialog shown modally; OK reloads the main
// window's settings. The action itself lets only "ADMIN" through.
void at_file_setupExecute(TFmain* main);
