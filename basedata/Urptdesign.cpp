#include "Urptdesign.h"

#include "Application.h"
#include "CaptionTitle.h"
#include "Prompt.h"
#include "ReportDesignerView.h"
#include "ReportRender.h"
#include "Updata.h"
#include "ui_Urptdesign.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>

TFrptdesign* Frptdesign = nullptr;

namespace {

ReportFont toReportFont(const QFont& font, const ReportFont& base) {
    ReportFont f = base;
    f.name = font.family();
    f.sizePt = font.pointSizeF() > 0 ? font.pointSizeF() : base.sizePt;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return f;
}

QFont toQFont(const ReportFont& f) {
    QFont font(f.name);
    font.setPointSizeF(f.sizePt);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

} // namespace

TFrptdesign::TFrptdesign(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::RptdesignForm>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    view_ = new ReportDesignerView(&designer_, ui_->pnlview);
    view_->setObjectName(QStringLiteral("pbdesign"));
    ui_->layoutView->addWidget(view_);
    ui_->layoutBody->setStretch(0, 1);

    ui_->cbbbartype->addItems(reportBarcodeTypes());
    for (int angle : {0, 90, 180, 270})
        ui_->cbbrotation->addItem(QString::number(angle), angle);

    connectGuarded(ui_->btnsave, &QPushButton::clicked, this, &TFrptdesign::btnsaveClick);
    connectGuarded(ui_->btnundo, &QPushButton::clicked, this, &TFrptdesign::btnundoClick);
    connectGuarded(ui_->btnaddband, &QPushButton::clicked, this, &TFrptdesign::btnaddbandClick);
    connectGuarded(ui_->btndelete, &QPushButton::clicked, this, &TFrptdesign::btndeleteClick);
    connectGuarded(ui_->btnfont, &QPushButton::clicked, this, &TFrptdesign::btnfontClick);
    connectGuarded(ui_->btnapply, &QPushButton::clicked, this, &TFrptdesign::btnapplyClick);
    connectGuarded(ui_->btnpicfile, &QPushButton::clicked, this, &TFrptdesign::btnpicfileClick);
    connectGuarded(ui_->btndelband, &QPushButton::clicked, this, &TFrptdesign::btndelbandClick);
    connectGuarded(ui_->btninsfield, &QPushButton::clicked, this, &TFrptdesign::btninsfieldClick);
    connect(ui_->btnclose, &QPushButton::clicked, this, &TFrptdesign::reject);
    const QList<QPair<QPushButton*, ReportObjectKind>> inserts = {
        {ui_->btnmemo, ReportObjectKind::Memo},
        {ui_->btnbarcode, ReportObjectKind::Barcode},
        {ui_->btnpicture, ReportObjectKind::Picture},
        {ui_->btnline, ReportObjectKind::Line},
    };
    for (const auto& [button, kind] : inserts) {
        const ReportObjectKind k = kind;
        connect(button, &QPushButton::clicked, this, [this, k] {
            view_->setInsertKind(k);
            view_->setFocus();
        });
    }
    for (QDoubleSpinBox* spin : {ui_->spnleft, ui_->spntop, ui_->spnwidth, ui_->spnheight})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TFrptdesign::objectRectEdited);
    for (QCheckBox* box : {ui_->chkleft, ui_->chktop, ui_->chkright, ui_->chkbottom})
        connect(box, &QCheckBox::clicked, this, &TFrptdesign::frameEdited);
    connect(ui_->spnframewidth, &QDoubleSpinBox::valueChanged, this, &TFrptdesign::frameEdited);
    connect(ui_->spnbandheight, &QDoubleSpinBox::valueChanged, this, &TFrptdesign::bandEdited);
    connect(ui_->spncolwidth, &QDoubleSpinBox::valueChanged, this, &TFrptdesign::bandEdited);
    connect(ui_->spncolgap, &QDoubleSpinBox::valueChanged, this, &TFrptdesign::bandEdited);
    connect(ui_->spncolumns, &QSpinBox::valueChanged, this, &TFrptdesign::bandEdited);
    connectGuarded(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
                   &TFrptdesign::btnsaveClick);
    connectGuarded(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
                   &TFrptdesign::btnundoClick);
    connect(view_, &ReportDesignerView::changed, this, &TFrptdesign::fillPanels);
    connect(view_, &ReportDesignerView::selectionChanged, this, &TFrptdesign::fillPanels);

    caption_ = windowTitle();
    Fdata->LocalizeForm(this);
    caption_ = windowTitle();
    // The band kinds offered, named by the window's texts like its other captions.
    const QList<QPair<ReportBandKind, QAction*>> bandKinds = {
        {ReportBandKind::ReportTitle, ui_->actbandtitle},
        {ReportBandKind::PageHeader, ui_->actbandheader},
        {ReportBandKind::MasterData, ui_->actbanddata},
        {ReportBandKind::ReportSummary, ui_->actbandsummary},
        {ReportBandKind::PageFooter, ui_->actbandfooter},
    };
    for (const auto& [kind, action] : bandKinds)
        ui_->cbbbandkind->addItem(action->text(), static_cast<int>(kind));
    ui_->cbbbandkind->setCurrentIndex(2);

    // The data fields templates print, named by the window's texts, to insert into a memo.
    const QList<QPair<QAction*, const char*>> fields = {{ui_->actfieldnum, "pn_num"},
                                                        {ui_->actfieldverify, "pn_verify"},
                                                        {ui_->actfieldteam, "pn_team"},
                                                        {ui_->actfieldtel, "pn_tel"},
                                                        {ui_->actfieldremark, "pn_remark"}};
    for (const auto& [action, field] : fields)
        ui_->cbbfield->addItem(QStringLiteral("%1 (%2)").arg(action->text(), QLatin1String(field)),
                               QString::fromLatin1(field));

    // The wheel over the scrolling side panel scrolls it: a spin or combo box there takes the
    // wheel only once it has the focus (a click or Tab), never from a pointer passing over it.
    for (QWidget* box : ui_->pnlside->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(box) && !qobject_cast<QComboBox*>(box))
            continue;
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    }

    // The side panel scrolls, never its width: the window fits a 1366 x 768 screen.
    ui_->scrollside->setMinimumWidth(ui_->pnlside->minimumSizeHint().width() +
                                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);
    fitScreen();
}

bool TFrptdesign::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched->isWidgetType() &&
        !static_cast<QWidget*>(watched)->hasFocus()) {
        QCoreApplication::sendEvent(ui_->scrollside->viewport(), event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrptdesign::fitScreen() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Room for the window manager's frame and title bar.
    const QRect room = screen->availableGeometry().adjusted(0, 0, -16, -40);
    resize(size().boundedTo(room.size()));
    move(room.center() - rect().center());
}

TFrptdesign::~TFrptdesign() {
    if (Frptdesign == this)
        Frptdesign = nullptr;
}

void TFrptdesign::open(const QString& file, const ReportDocument& doc, const ReportData& sample) {
    file_ = file;
    designer_.reset(doc);
    setWindowTitle(caption_ + QStringLiteral(" - ") + QFileInfo(file).completeBaseName());
    view_->setSampleData(sample, QFileInfo(file).absolutePath());
    refresh();
}

QString TFrptdesign::selectedName() const {
    return designer_.selection().size() == 1 ? designer_.selection().first() : QString();
}

void TFrptdesign::refresh() {
    view_->refresh();
    fillPanels();
}

void TFrptdesign::fillPanels() {
    filling_ = true;
    const QString name = selectedName();
    const ReportObject* o = name.isEmpty() ? nullptr : designer_.object(name);
    ui_->grpobject->setEnabled(o != nullptr);
    ui_->lblname->setText(o ? o->name : QString());
    if (o) {
        ui_->spnleft->setValue(o->rect.left());
        ui_->spntop->setValue(o->rect.top());
        ui_->spnwidth->setValue(o->rect.width());
        ui_->spnheight->setValue(o->rect.height());
        ui_->edttext->setPlainText(o->text);
        ui_->edttext->setEnabled(o->kind == ReportObjectKind::Memo);
        const bool memo = o->kind == ReportObjectKind::Memo;
        const bool bar = o->kind == ReportObjectKind::Barcode;
        ui_->edtexpr->setText(bar ? o->expression : QString());
        ui_->cbbbartype->setCurrentIndex(ui_->cbbbartype->findText(o->barType));
        ui_->cbbrotation->setCurrentIndex(ui_->cbbrotation->findData(90 * reportQuarterTurns(o->rotation)));
        ui_->chkshowtext->setChecked(o->showText);
        for (QWidget* w : QList<QWidget*>{ui_->edtexpr, ui_->cbbbartype, ui_->chkshowtext})
            w->setEnabled(bar);
        ui_->cbbrotation->setEnabled(memo || bar);
        ui_->cbbfield->setEnabled(memo);
        ui_->btninsfield->setEnabled(memo);
        ui_->btnpicfile->setEnabled(o->kind == ReportObjectKind::Picture);
        ui_->btnapply->setEnabled(o->kind == ReportObjectKind::Memo || bar);
        const bool line = o->kind == ReportObjectKind::Line;
        ui_->chkleft->setChecked(o->frame.left);
        ui_->chktop->setChecked(o->frame.top);
        ui_->chkright->setChecked(o->frame.right);
        ui_->chkbottom->setChecked(o->frame.bottom);
        for (QCheckBox* box : {ui_->chkleft, ui_->chktop, ui_->chkright, ui_->chkbottom})
            box->setEnabled(!line);
        ui_->spnframewidth->setValue(o->frame.width);
    }
    const ReportBand* band = designer_.band(designer_.page(), designer_.currentBand());
    ui_->grpband->setEnabled(band != nullptr);
    ui_->lblband->setText(band ? band->name : QString());
    if (band) {
        ui_->spnbandheight->setValue(band->height);
        const bool data = band->kind == ReportBandKind::MasterData;
        ui_->spncolumns->setValue(band->columns);
        ui_->spncolwidth->setValue(band->columnWidth);
        ui_->spncolgap->setValue(band->columnGap);
        for (QWidget* w : QList<QWidget*>{ui_->spncolumns, ui_->spncolwidth, ui_->spncolgap})
            w->setEnabled(data);
    }
    ui_->btnundo->setEnabled(designer_.canUndo());
    ui_->btndelete->setEnabled(!designer_.selection().isEmpty());
    ui_->btnfont->setEnabled(!designer_.selection().isEmpty());
    filling_ = false;
}

bool TFrptdesign::btnsaveClick() {
    QString error;
    bool saved = false;
    try {
        saved = designer_.save(file_, &error);
    } catch (const std::exception&) { // memory running out is a failed save like any other
        saved = false;
    }
    if (!saved) {
        if (error.isEmpty())
            Fdata->MsgBox(QStringLiteral("0210"), QStringLiteral("010"), Prompt::WarningOk,
                          {QDir::toNativeSeparators(file_)});
        else
            Fdata->MsgBox(QStringLiteral("0412"), QStringLiteral("010"), Prompt::WarningOk,
                          {QDir::toNativeSeparators(file_), error});
        return false;
    }
    return true;
}

void TFrptdesign::btnundoClick() {
    if (designer_.undo())
        refresh();
}

void TFrptdesign::btnaddbandClick() {
    const auto kind = static_cast<ReportBandKind>(ui_->cbbbandkind->currentData().toInt());
    if (designer_.addBand(kind) >= 0)
        refresh();
}

void TFrptdesign::btndeleteClick() {
    if (designer_.deleteSelection())
        refresh();
}

void TFrptdesign::btndelbandClick() {
    if (designer_.deleteBand(designer_.currentBand()))
        refresh();
}

void TFrptdesign::btnfontClick() {
    const ReportObject* o = designer_.object(designer_.selection().value(0));
    if (!o)
        return;
    QFont font = toQFont(o->font);
    if (!Prompt::chooseFont(ui_->btnfont->text(), &font))
        return;
    if (designer_.setFont(toReportFont(font, o->font)))
        refresh();
}

void TFrptdesign::btnapplyClick() {
    const QString name = selectedName();
    const ReportObject* o = designer_.object(name);
    if (!o)
        return;
    bool edited = false;
    if (o->kind == ReportObjectKind::Memo) {
        QString refusal;
        edited = designer_.setMemoText(name, ui_->edttext->toPlainText(), &refusal);
        if (!refusal.isEmpty()) {
            Fdata->MsgBox(QStringLiteral("0414"), QStringLiteral("010"), Prompt::WarningOk, {refusal});
            return;
        }
        edited |= designer_.setRotation(name, ui_->cbbrotation->currentData().toInt());
    } else if (o->kind == ReportObjectKind::Barcode) {
        edited = designer_.setBarcode(name, ui_->edtexpr->text(), ui_->cbbbartype->currentText());
        edited |=
            designer_.setBarcodeOptions(name, ui_->chkshowtext->isChecked(),
                                        ui_->cbbrotation->currentData().toInt(), o->zoom > 0 ? o->zoom : 1);
    }
    if (edited)
        refresh();
}

void TFrptdesign::btninsfieldClick() {
    // The field goes into the text at the cursor, as if typed; Apply puts it into the memo.
    ui_->edttext->insertPlainText(
        QStringLiteral("[frddesign.\"%1\"]").arg(ui_->cbbfield->currentData().toString()));
    ui_->edttext->setFocus();
}

void TFrptdesign::btnpicfileClick() {
    const QString name = selectedName();
    const ReportObject* o = designer_.object(name);
    if (!o || o->kind != ReportObjectKind::Picture)
        return;
    const QString chosen = Prompt::openFileName(captionTitle(ui_->btnpicfile->text()), QString(),
                                                Fdata->GetMsg(QStringLiteral("0218")));
    if (chosen.isEmpty())
        return;
    QByteArray bytes;
    QString why;
    if (readReportFile(chosen, ReportLimits::PictureBytes, &bytes, &why) && QImage::fromData(bytes).isNull())
        why = Fdata->GetMsg(QStringLiteral("0312"));
    if (!why.isEmpty()) {
        Fdata->MsgBox(QStringLiteral("0311"), QStringLiteral("010"), Prompt::WarningOk,
                      {QDir::toNativeSeparators(chosen), why});
        return;
    }
    // The picture goes into the template, so that it prints wherever the template is used.
    if (designer_.setPicture(name, QString(), bytes, &why))
        refresh();
    else if (!why.isEmpty())
        Fdata->MsgBox(QStringLiteral("0413"), QStringLiteral("010"), Prompt::WarningOk,
                      {QDir::toNativeSeparators(chosen), why});
}

void TFrptdesign::objectRectEdited() {
    if (filling_)
        return;
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    const QRectF rect(ui_->spnleft->value(), ui_->spntop->value(), ui_->spnwidth->value(),
                      ui_->spnheight->value());
    designer_.setObjectRect(name, rect);
    refresh();
}

void TFrptdesign::frameEdited() {
    if (filling_)
        return;
    const ReportObject* o = designer_.object(selectedName());
    if (!o)
        return;
    ReportFrame frame = o->frame;
    if (o->kind != ReportObjectKind::Line) {
        frame.left = ui_->chkleft->isChecked();
        frame.top = ui_->chktop->isChecked();
        frame.right = ui_->chkright->isChecked();
        frame.bottom = ui_->chkbottom->isChecked();
    }
    frame.width = ui_->spnframewidth->value();
    designer_.setFrame(frame);
    refresh();
}

void TFrptdesign::bandEdited() {
    if (filling_)
        return;
    const int band = designer_.currentBand();
    const ReportBand* b = designer_.band(designer_.page(), band);
    if (!b)
        return;
    if (ui_->spnbandheight->value() != b->height)
        designer_.setBandHeight(band, ui_->spnbandheight->value());
    if (b->kind == ReportBandKind::MasterData)
        designer_.setBandColumns(band, ui_->spncolumns->value(), ui_->spncolwidth->value(),
                                 ui_->spncolgap->value());
    refresh();
}

void TFrptdesign::reject() {
    if (designer_.isModified()) {
        const int answer =
            Fdata->MsgBox(QStringLiteral("0211"), QStringLiteral("011"), Prompt::QuestionYesNoCancel);
        if (answer == Prompt::IdCancel)
            return;
        if (answer == Prompt::IdYes && !btnsaveClick())
            return;
    }
    QDialog::reject();
}
