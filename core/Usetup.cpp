#include "Usetup.h"
#include "Application.h"

#include "DragMove.h"
#include "Errors.h"
#include "Prompt.h"
#include "Sound.h"
#include "TextEffectDialog.h"
#include "Umain.h"
#include "Updata.h"
#include "ui_Usetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>

#include <algorithm>
#include <memory>

// The background picture is a resource of the static library core (registered at global scope).
static void initCoreResources() {
    Q_INIT_RESOURCE(core);
}

TFsetup* Fsetup = nullptr;

namespace {

// The colours of the colour combos, 0x00BBGGRR: the sixteen basic colours and four
// soft ones. A stored colour that is not among them is added to the combo when loaded.
constexpr int kColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                           0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
                           0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

constexpr int kMinFontSize = 3;
constexpr int kMaxFontSize = 180;

QIcon swatch(IniColor color, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect().adjusted(0, 0, -1, -1), color.toColor());
    painter.setPen(Qt::darkGray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

void addColor(QComboBox* combo, IniColor color) {
    combo->addItem(swatch(color, combo->iconSize()), QString(), color.raw());
}

void fillColors(QComboBox* combo) {
    combo->clear();
    for (int raw : kColors)
        addColor(combo, IniColor(raw));
}

void selectColor(QComboBox* combo, IniColor color) {
    int index = combo->findData(color.raw());
    if (index < 0) {
        addColor(combo, color);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

IniColor colorOf(const QComboBox* combo) {
    return IniColor(combo->currentData().toInt());
}

// The name of a stored path without folder and extension ("sound\bell.wav" -> "bell").
QString baseNameOf(const QString& stored) {
    const qsizetype slash =
        std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    const QString name = stored.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

} // namespace

TFsetup::TFsetup(QWidget* owner) : QDialog(owner), ui(new Ui::TFsetup) {
    initCoreResources();
    ui->setupUi(this);
    setFixedSize(629, 389);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor(0xFC, 0xFC, 0xFC));
    setPalette(light);

    ui->edtverify->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QComboBox* colors : {ui->win_note_color, ui->win_lvl_color, ui->win_num_color, ui->win_bg_level,
                              ui->win_bg_nums, ui->win_bg_numd})
        fillColors(colors);
    const Djstp::Win design;
    selectColor(ui->win_bg_level, design.bg_level);
    selectColor(ui->win_bg_nums, design.bg_nums);
    selectColor(ui->win_bg_numd, design.bg_numd);

    connectGuarded(ui->btnok, &QPushButton::clicked, this, &TFsetup::btnokClick);
    connectGuarded(ui->btnsave, &QPushButton::clicked, this, &QDialog::reject);
    // Only the user's choice in a list changes the row's path, not the selection that
    // FillSoundLists makes.
    connectGuarded(ui->sound_cbbnt, &QComboBox::activated, this, &TFsetup::sound_cbbntChange);
    connectGuarded(ui->sound_cbbdj, &QComboBox::activated, this, &TFsetup::sound_cbbdjChange);
    connectGuarded(ui->btn4select, &QPushButton::clicked, this, &TFsetup::btn4selectClick);
    connectGuarded(ui->btn2select, &QPushButton::clicked, this, &TFsetup::btn2selectClick);
    connectGuarded(ui->btn4test, &QPushButton::clicked, this, &TFsetup::btn4testClick);
    connectGuarded(ui->btn4stop, &QPushButton::clicked, this, &TFsetup::btn4stopClick);
    connectGuarded(ui->btn2test, &QPushButton::clicked, this, &TFsetup::btn2testClick);
    connectGuarded(ui->win_note_font, &QPushButton::clicked, this, &TFsetup::win_note_fontClick);
    connectGuarded(ui->win_lvl_font, &QPushButton::clicked, this, &TFsetup::win_lvl_fontClick);
    connectGuarded(ui->win_num_font, &QPushButton::clicked, this, &TFsetup::win_num_fontClick);
    connectGuarded(ui->win_note_eft, &QPushButton::clicked, this, &TFsetup::win_note_eftClick);
    connectGuarded(ui->win_lvl_eft, &QPushButton::clicked, this, &TFsetup::win_lvl_eftClick);
    connectGuarded(ui->win_num_eft, &QPushButton::clicked, this, &TFsetup::win_num_eftClick);

    // The size spin editors and colour combos edit the row's working font.
    connectGuarded(ui->win_note_size, &QSpinBox::valueChanged, this,
                   [this](int size) { notefont.size = size; });
    connectGuarded(ui->win_lvl_size, &QSpinBox::valueChanged, this,
                   [this](int size) { levelfont.size = size; });
    connectGuarded(ui->win_num_size, &QSpinBox::valueChanged, this,
                   [this](int size) { numfont.size = size; });
    connectGuarded(ui->win_note_color, &QComboBox::currentIndexChanged, this,
                   [this] { notefont.color = colorOf(ui->win_note_color); });
    connectGuarded(ui->win_lvl_color, &QComboBox::currentIndexChanged, this,
                   [this] { levelfont.color = colorOf(ui->win_lvl_color); });
    connectGuarded(ui->win_num_color, &QComboBox::currentIndexChanged, this,
                   [this] { numfont.color = colorOf(ui->win_num_color); });

    // The bottom bar drags the dialog.
    enableDragMove(ui->Panel1);
    FormCreate();
}

TFsetup::~TFsetup() {
    stopTest();
    delete ui;
    if (Fsetup == this)
        Fsetup = nullptr;
}

void TFsetup::FormCreate() {
    Fdata->LocalizeForm(this);
    ui->imgwintmp->setGeometry(rect());
    ui->imgwintmp->lower();
    ui->pct->setCurrentWidget(ui->cts1);

    ui->win_num_prefix->clear();
    ui->win_num_prefix->addItems(
        {QString(), Fdata->GetMsg(QStringLiteral("0052")), Fdata->GetMsg(QStringLiteral("0053"))});
    // No item until one is loaded or chosen (a combo box selects its first item by itself).
    ui->win_num_prefix->setCurrentIndex(-1);

    LoadSetup();
}

Djstp::Setup TFsetup::fromControls() const {
    Djstp::Setup s;
    s.speed.speed_notice = ui->speed_notice->value();
    s.speed.speed_sub = ui->speed_sub->value();
    s.number.num_replace_value = ui->num_replace_value->text();
    s.number.num_result_open = ui->num_result_open->isChecked();
    s.number.num_result_start = ui->num_result_start->value();
    s.number.num_result_sum = ui->num_result_sum->value();
    s.sound.sound_dj = ui->sound_edt_dj->text();
    s.sound.sound_nt = ui->sound_edt_nt->text();
    s.verify.value = ui->edtverify->text();
    s.verify.multi = ui->verify_multi->isChecked();
    s.fonts.note_title = ui->win_note_title->text();
    s.fonts.note = notefont;
    s.fonts.level = levelfont;
    s.fonts.num = numfont;
    s.noteEffect = noteeffect;
    s.levelEffect = leveleffect;
    s.numEffect = numeffect;
    s.win.lvl_lv = ui->win_lvl_lv->isChecked();
    s.win.lvl_jp = ui->win_lvl_jp->isChecked();
    s.win.lvl_qty = ui->win_lvl_qty->isChecked();
    s.win.num_qty = ui->win_num_qty->value();
    s.win.num_prefix = ui->win_num_prefix->currentIndex();
    s.win.bg_level = colorOf(ui->win_bg_level);
    s.win.bg_nums = colorOf(ui->win_bg_nums);
    s.win.bg_numd = colorOf(ui->win_bg_numd);
    s.win.bg_trant = ui->win_bg_trant->isChecked();
    s.win.height_note = ui->win_height_note->value();
    s.win.height_level = ui->win_height_level->value();
    s.win.height_num = ui->win_height_num->value();
    s.win.height_img = ui->win_height_img->value();
    s.win.time = ui->win_time1->isChecked() ? 1 : 2;
    s.win.win_gauge = ui->win_gauge->value();
    s.win.win_distance = ui->win_distance->value();
    return s;
}

void TFsetup::toControls(const Djstp::Setup& s) {
    // Spin editors bring a value outside their range to the nearest end; the edit of
    // the masking character keeps only its first character.
    ui->speed_notice->setValue(s.speed.speed_notice);
    ui->speed_sub->setValue(s.speed.speed_sub);
    ui->num_replace_value->setText(s.number.num_replace_value);
    ui->num_result_open->setChecked(s.number.num_result_open);
    ui->num_result_start->setValue(s.number.num_result_start);
    ui->num_result_sum->setValue(s.number.num_result_sum);
    ui->sound_edt_dj->setText(s.sound.sound_dj);
    ui->sound_edt_nt->setText(s.sound.sound_nt);
    ui->edtverify->setText(s.verify.value);
    ui->verify_multi->setChecked(s.verify.multi);
    ui->win_note_title->setText(s.fonts.note_title);
    notefont = s.fonts.note;
    levelfont = s.fonts.level;
    numfont = s.fonts.num;
    noteeffect = s.noteEffect;
    leveleffect = s.levelEffect;
    numeffect = s.numEffect;
    ui->win_lvl_lv->setChecked(s.win.lvl_lv);
    ui->win_lvl_jp->setChecked(s.win.lvl_jp);
    ui->win_lvl_qty->setChecked(s.win.lvl_qty);
    ui->win_num_qty->setValue(s.win.num_qty);
    ui->win_num_prefix->setCurrentIndex(std::clamp(s.win.num_prefix, -1, ui->win_num_prefix->count() - 1));
    selectColor(ui->win_bg_level, s.win.bg_level);
    selectColor(ui->win_bg_nums, s.win.bg_nums);
    selectColor(ui->win_bg_numd, s.win.bg_numd);
    ui->win_bg_trant->setChecked(s.win.bg_trant);
    ui->win_height_note->setValue(s.win.height_note);
    ui->win_height_level->setValue(s.win.height_level);
    ui->win_height_num->setValue(s.win.height_num);
    ui->win_height_img->setValue(s.win.height_img);
    (s.win.time == 1 ? ui->win_time1 : ui->win_time2)->setChecked(true);
    ui->win_gauge->setValue(s.win.win_gauge);
    ui->win_distance->setValue(s.win.win_distance);

    showFont(&notefont, ui->win_note_size, ui->win_note_color);
    showFont(&levelfont, ui->win_lvl_size, ui->win_lvl_color);
    showFont(&numfont, ui->win_num_size, ui->win_num_color);
}

void TFsetup::showFont(IniFont* font, QSpinBox* size, QComboBox* color) {
    // A size outside the editor's range becomes the nearest end of it, in the editor
    // and in the working font alike.
    font->size = std::clamp(font->size, size->minimum(), size->maximum());
    selectColor(color, font->color);
    size->setValue(font->size);
}

void TFsetup::LoadSetup() {
    // A key not stored yet shows what the notice uses without it (Djstp's table), not a
    // design value of this dialog's own: an OK without changes leaves the notice as it was.
    Djstp::Setup s;
    const IniFile ini(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    QString refused;
    {
        const IniFile::Snapshot once(ini);
        s.load(ini, Fdata->language);
        refused = ini.readError();
    }
    toControls(s);
    if (!refused.isEmpty())
        Fdata->MsgBox(QStringLiteral("0371"), QStringLiteral("010"), Prompt::WarningOk,
                      {QDir::toNativeSeparators(ini.path()), refused});
}

void TFsetup::SaveSetup() {
    const Djstp::Setup s = fromControls();
    IniFile ini(Djstp::path(Fdata->apppath), TextCodec::legacyOf(Fdata->language));
    try {
        // One replacement of the whole file: a kill leaves the old settings or the new ones.
        IniFile::Batch batch(ini);
        s.save(ini, Fdata->language);
        batch.commit();
    } catch (const IoError&) {
        throw IoError(Fdata->FormatMsg(QStringLiteral("0147"), {QDir::toNativeSeparators(ini.path())}));
    }
}

void TFsetup::btnokClick() {
    // A failed write ends here through the error box: the dialog stays open.
    SaveSetup();
    accept();
}

void TFsetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FillSoundLists();
}

void TFsetup::FillSoundLists() {
    fillSoundList(ui->sound_cbbnt, ui->sound_edt_nt, QStringLiteral("mp3"));
    fillSoundList(ui->sound_cbbdj, ui->sound_edt_dj, QStringLiteral("wav"));
}

void TFsetup::fillSoundList(QComboBox* list, QLineEdit* edit, const QString& extension) {
    list->clear();
    list->addItem(QString(), QString());
    const QDir folder(Fdata->apppath + QStringLiteral("sound"));
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Files copied from Windows often end in upper case (".MP3").
    for (const QFileInfo& entry : entries)
        if (entry.suffix().compare(extension, Qt::CaseInsensitive) == 0)
            list->addItem(entry.completeBaseName(), entry.fileName());
    // The path's base name selects its item without regard to case, as names on
    // Windows compare; a name the list lacks selects no item, and the edit keeps its path.
    const QString path = edit->text();
    list->setCurrentIndex(path.isEmpty() ? 0 : list->findText(baseNameOf(path), Qt::MatchFixedString));
}

void TFsetup::soundChosen(QComboBox* list, QLineEdit* edit, int index) {
    const QString file = index > 0 ? list->itemData(index).toString() : QString();
    // The name as it is spelt on disk, so that the file is found where case counts.
    edit->setText(file.isEmpty() ? QString() : QStringLiteral("sound\\") + file);
}

void TFsetup::sound_cbbntChange(int index) {
    soundChosen(ui->sound_cbbnt, ui->sound_edt_nt, index);
}

void TFsetup::sound_cbbdjChange(int index) {
    soundChosen(ui->sound_cbbdj, ui->sound_edt_dj, index);
}

void TFsetup::chooseSoundFile(QLineEdit* edit, const QString& filter) {
    const QString file = Prompt::openFileName(QString(), Fdata->apppath + QStringLiteral("sound/"), filter);
    if (file.isEmpty())
        return;
    edit->setText(Fdata->GetRelPath(QLatin1Char('1'), file));
}

void TFsetup::btn4selectClick() {
    chooseSoundFile(ui->sound_edt_nt, QStringLiteral("MP3 File (*.MP3 *.mp3)"));
}

void TFsetup::btn2selectClick() {
    chooseSoundFile(ui->sound_edt_dj,
                    Fdata->GetMsg(QStringLiteral("0148")) + QStringLiteral(" (*.wav *.WAV)"));
}

QString TFsetup::playableSound(const QLineEdit* edit) const {
    if (edit->text().isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0145"), QStringLiteral("010"), Prompt::WarningOk);
        return QString();
    }
    const QString file = Fdata->GetAbsPath(QLatin1Char('1'), edit->text());
    if (!Sound::isPlayable(file)) {
        Fdata->MsgBox(QStringLiteral("0146"), QStringLiteral("010"), Prompt::WarningOk,
                      {QDir::toNativeSeparators(file)});
        return QString();
    }
    return file;
}

void TFsetup::btn4testClick() {
    stopTest();
    const QString file = playableSound(ui->sound_edt_nt);
    if (file.isEmpty())
        return;
    Sound::loop(file);
    testing_ = true;
}

void TFsetup::btn4stopClick() {
    stopTest();
}

void TFsetup::stopTest() {
    if (!testing_)
        return;
    Sound::stop();
    testing_ = false;
}

void TFsetup::btn2testClick() {
    const QString file = playableSound(ui->sound_edt_dj);
    if (!file.isEmpty())
        Sound::playOnce(file);
}

void TFsetup::chooseFont(IniFont* font, QSpinBox* size, QComboBox* color) {
    QFont chosen = font->toFont();
    if (!Prompt::chooseFont(QString(), &chosen))
        return;
    font->setFont(chosen);
    showFont(font, size, color);
}

void TFsetup::win_note_fontClick() {
    chooseFont(&notefont, ui->win_note_size, ui->win_note_color);
}

void TFsetup::win_lvl_fontClick() {
    chooseFont(&levelfont, ui->win_lvl_size, ui->win_lvl_color);
}

void TFsetup::win_num_fontClick() {
    chooseFont(&numfont, ui->win_num_size, ui->win_num_color);
}

void TFsetup::chooseEffect(TextEffectSettings* effect, const IniFont& font) {
    TextEffectSettings copy = *effect;
    // The preview shows the row's font as the notice will: the effect dialog does not edit it.
    const QFont shown = font.toFont();
    if (runTextEffectDialog(this, copy, nullptr, &shown))
        *effect = copy;
}

void TFsetup::win_note_eftClick() {
    chooseEffect(&noteeffect, notefont);
}

void TFsetup::win_lvl_eftClick() {
    chooseEffect(&leveleffect, levelfont);
}

void TFsetup::win_num_eftClick() {
    chooseEffect(&numeffect, numfont);
}

void TFsetup::done(int result) {
    stopTest();
    QDialog::done(result);
}

void at_file_setupExecute(TFmain* main) {
    if (!Fsetup)
        Fsetup = new TFsetup(main);
    // Freed, and Fsetup emptied, whatever happens.
    std::unique_ptr<TFsetup> dialog(Fsetup);
    if (dialog->exec() == QDialog::Accepted)
        main->LoadMainSettings();
}
