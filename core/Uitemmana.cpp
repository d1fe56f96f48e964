#include "Uitemmana.h"
#include "Application.h"
#include "Pictures.h"

#include "ConfirmCode.h"
#include "Projects.h"
#include "Prompt.h"
#include "Query.h"
#include "QueryModel.h"
#include "TextLimit.h"
#include "Updata.h"
#include "ui_Uitemmana.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TFitemmana* Fitemmana = nullptr;

namespace {

// The project list as the grid shows it: the flag as "Y" when set, nothing when not.
class ItemListModel : public QueryModel {
public:
    using QueryModel::QueryModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const QueryField* f = fieldAt(index.column());
        if (f && f->fieldName() == QLatin1String("lt_currflag") &&
            (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
            const QVariant v = QueryModel::data(index, Qt::EditRole);
            const bool on =
                !v.isNull() && (v.typeId() == QMetaType::QString
                                    ? (v.toString() == QLatin1String("1") ||
                                       v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                                    : v.toBool());
            return on ? QStringLiteral("Y") : QString();
        }
        return QueryModel::data(index, role);
    }
};

} // namespace

TFitemmana::TFitemmana(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFitemmana>()) {
    ui_->setupUi(this);

    ui_->img->setPixmap(
        Pictures::softGradient(QSize(64, 64), QColor(0xEE, 0xF3, 0xFA), QColor(0xC9, 0xD8, 0xEE)));

    Query* q = Fdata->qy_itemmana;
    model_ = new ItemListModel(q, this);
    model_->setColumns({QStringLiteral("lt_file"), QStringLiteral("lt_name"), QStringLiteral("lt_title"),
                        QStringLiteral("lt_remark"), QStringLiteral("lt_currflag")});
    ui_->cgpsn->setModel(model_);
    // The header settings a .ui file cannot hold.
    ui_->cgpsn->horizontalHeader()->setSectionsMovable(false);
    ui_->cgpsn->horizontalHeader()->setFixedHeight(21);
    ui_->cgpsn->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row indicator: a narrow header without numbers.
    ui_->cgpsn->verticalHeader()->setFixedWidth(12);
    int column = 0;
    for (int width : {70, 153, 104, 91, 39})
        ui_->cgpsn->setColumnWidth(column++, width);

    connectGuarded(ui_->btndefy, &QPushButton::clicked, this, &TFitemmana::btndefyClick);
    connectGuarded(ui_->btndefn, &QPushButton::clicked, this, &TFitemmana::btndefnClick);
    connectGuarded(ui_->btndel, &QPushButton::clicked, this, &TFitemmana::btndelClick);
    connectGuarded(ui_->btnopenitem, &QPushButton::clicked, this, &TFitemmana::btnopenitemClick);
    connectGuarded(ui_->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The grid's selected row is the list's current row.
    connectGuarded(ui_->cgpsn->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [q](const QModelIndex& current) {
                       if (current.isValid() && q->isActive())
                           q->setRecNo(current.row());
                   });

    FormCreate();
}

TFitemmana::~TFitemmana() {
    if (Fitemmana == this)
        Fitemmana = nullptr;
}

void TFitemmana::FormCreate() {
    Fdata->LocalizeForm(this);
    ui_->img->setGeometry(rect());
    ui_->img->lower();
    const Query* q = Fdata->qy_itemmana;
    if (q->isActive() && q->recNo() >= 0)
        ui_->cgpsn->setCurrentIndex(model_->index(q->recNo(), 0));
}

bool TFitemmana::selectCurrent() {
    const Query* q = Fdata->qy_itemmana;
    return q->isActive() && !q->isEmpty() && q->recNo() >= 0;
}

void TFitemmana::btnopenitemClick() {
    if (!selectCurrent())
        return;
    const QString key = Fdata->qy_itemmana->text(QStringLiteral("lt_file"));
    if (Fdata->MsgBox(QStringLiteral("0031"), QStringLiteral("011"), Prompt::QuestionYesNo, {key}) !=
        Prompt::IdYes)
        return;
    Fdata->itemfile = TextLimit::left(key, 20);
    accept();
}

void TFitemmana::setFlag(bool on) {
    // An empty list has no flag to set.
    if (!selectCurrent())
        return;
    Query* q = Fdata->qy_itemmana;
    q->edit();
    q->setValue(QStringLiteral("lt_currflag"), on);
    q->post();
    // What was not stored does not stay in the cache to be written by a later save.
    q->applyOrCancel();
}

void TFitemmana::btndefyClick() {
    setFlag(true);
}

void TFitemmana::btndefnClick() {
    setFlag(false);
}

void TFitemmana::btndelClick() {
    Query* q = Fdata->qy_itemmana;
    // The last project is never deleted, and nothing is asked.
    if (!selectCurrent() || q->recordCount() <= 1)
        return;
    if (!ConfirmCode())
        return;
    const QString key = q->text(QStringLiteral("lt_file"));
    if (key == Fdata->itemfile) {
        Fdata->MsgBox(QStringLiteral("0029"), QStringLiteral("010"), Prompt::InfoOk, {key});
        return;
    }
    if (Fdata->MsgBox(QStringLiteral("0030"), QStringLiteral("010"), Prompt::WarningYesNoDefNo, {key}) !=
        Prompt::IdYes)
        return;
    // All six tables or none; the project's folder stays on disk.
    Projects::remove(TFdata::ado, key);
    q->refresh();
    if (q->recNo() >= 0)
        ui_->cgpsn->setCurrentIndex(model_->index(q->recNo(), 0));
}
