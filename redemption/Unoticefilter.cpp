#include "Unoticefilter.h"

#include "DragMove.h"
#include "Pictures.h"
#include "Query.h"
#include "Updata.h"
#include "ui_Unoticefilter.h"

#include <QScreen>

TFnoticefilter* Fnoticefilter = nullptr;

namespace {

const QString kAll = QStringLiteral("--");

} // namespace

TFnoticefilter::TFnoticefilter(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFnoticefilter>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->Image3->setPixmap(
        Pictures::softGradient(QSize(64, 64), QColor(0xFF, 0xFB, 0xF0), QColor(0xF3, 0xE2, 0xC0)));
    // The picture drags the dialog.
    enableDragMove(ui_->Image3);
    connect(ui_->btnnf, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->btnexit, &QPushButton::clicked, this, &QDialog::reject);
    // Both lists drop down at most 15 rows, scrolling, in every style (some styles
    // otherwise drop down a menu as tall as the screen).
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    FormCreate();
    connect(ui_->cbcblevel, &QComboBox::currentIndexChanged, this, [this] { ui_->rb1->setChecked(true); });
    connect(ui_->cbcbtime, &QComboBox::currentIndexChanged, this, [this] { ui_->rb2->setChecked(true); });
}

TFnoticefilter::~TFnoticefilter() {
    if (Fnoticefilter == this)
        Fnoticefilter = nullptr;
}

void TFnoticefilter::FormCreate() {
    Fdata->LocalizeForm(this);

    ui_->cbcbtime->clear();
    ui_->cbcbtime->addItem(kAll, kAll);
    Query* tmp = Fdata->qy_tmp;
    tmp->close();
    tmp->setSql(QStringLiteral("select jw_idxtime from win_rut where jw_file=? group by jw_idxtime "
                               "order by jw_idxtime desc"),
                {Fdata->itemfile});
    tmp->open();
    for (int r = 0; r < tmp->recordCount(); ++r) {
        const QString batch = tmp->value(r, 0).toString();
        ui_->cbcbtime->addItem(batch, batch);
    }
    ui_->cbcbtime->setCurrentIndex(0);

    ui_->cbcblevel->clear();
    ui_->cbcblevel->addItem(kAll, kAll);
    Query* prizes = Fdata->qy_jianpin;
    if (prizes->isActive()) {
        const int level = prizes->columnIndex(QStringLiteral("jx_level"));
        const int index = prizes->columnIndex(QStringLiteral("jx_index"));
        for (int r = 0; r < prizes->recordCount(); ++r)
            ui_->cbcblevel->addItem(prizes->value(r, level).toString(), prizes->value(r, index).toString());
    }
    ui_->cbcblevel->setCurrentIndex(0);
    ui_->rb1->setChecked(true);
}

bool TFnoticefilter::byLevel() const {
    return ui_->rb1->isChecked();
}

QString TFnoticefilter::levelValue() const {
    return ui_->cbcblevel->currentData().toString();
}

QString TFnoticefilter::batchValue() const {
    return ui_->cbcbtime->currentData().toString();
}

void TFnoticefilter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen (with its frame, as far as the window manager has told it),
    // not on the main window.
    if (QScreen* screen = this->screen())
        move(pos() + screen->geometry().center() - frameGeometry().center());
}
