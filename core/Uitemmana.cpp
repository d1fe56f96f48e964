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

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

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

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFitemmana::TFitemmana(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Fitemmana"));
    setWindowTitle(QStringLiteral("項目管理"));
    setFixedSize(513, 287);

    img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    img->setScaledContents(true);
    img->setPixmap(Pictures::softGradient(QSize(64, 64), QColor(0xEE, 0xF3, 0xFA), QColor(0xC9, 0xD8, 0xEE)));

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 0, 513, 247);
    Panel3->setAutoFillBackground(true);
    QPalette white = Panel3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel3->setPalette(white);

    Query* q = Fdata->qy_itemmana;
    model_ = new ItemListModel(q, this);
    model_->setColumns({QStringLiteral("lt_file"), QStringLiteral("lt_name"), QStringLiteral("lt_title"),
                        QStringLiteral("lt_remark"), QStringLiteral("lt_currflag")});
    cgpsn = new QTableView(Panel3);
    cgpsn->setObjectName(QStringLiteral("cgpsn"));
    cgpsn->setModel(model_);
    cgpsn->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgpsn->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgpsn->setSelectionMode(QAbstractItemView::SingleSelection);
    cgpsn->setSortingEnabled(false);
    cgpsn->horizontalHeader()->setSectionsMovable(false);
    cgpsn->horizontalHeader()->setFixedHeight(21);
    cgpsn->horizontalHeader()->setHighlightSections(false);
    cgpsn->verticalHeader()->setDefaultSectionSize(21);
    cgpsn->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row indicator: a narrow header without numbers.
    cgpsn->verticalHeader()->setFixedWidth(12);
    int column = 0;
    for (int width : {70, 153, 104, 91, 39})
        cgpsn->setColumnWidth(column++, width);
    auto* grid = new QVBoxLayout(Panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(cgpsn);

    btndefy = button(this, "btndefy", QStringLiteral("標誌設置"), QRect(8, 255, 90, 26));
    btndefn = button(this, "btndefn", QStringLiteral("標誌取消"), QRect(102, 255, 90, 26));
    btndel = button(this, "btndel", QStringLiteral("項目刪除"), QRect(196, 255, 90, 26));
    btnopenitem = button(this, "btnopenitem", QStringLiteral("打開(&X)"), QRect(321, 255, 90, 26));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("退出(&C)"), QRect(415, 255, 90, 26));
    BitBtn3->setDefault(true);

    connectGuarded(btndefy, &QPushButton::clicked, this, &TFitemmana::btndefyClick);
    connectGuarded(btndefn, &QPushButton::clicked, this, &TFitemmana::btndefnClick);
    connectGuarded(btndel, &QPushButton::clicked, this, &TFitemmana::btndelClick);
    connectGuarded(btnopenitem, &QPushButton::clicked, this, &TFitemmana::btnopenitemClick);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // The grid's selected row is the list's current row.
    connectGuarded(cgpsn->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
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
    img->setGeometry(rect());
    img->lower();
    const Query* q = Fdata->qy_itemmana;
    if (q->isActive() && q->recNo() >= 0)
        cgpsn->setCurrentIndex(model_->index(q->recNo(), 0));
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
        cgpsn->setCurrentIndex(model_->index(q->recNo(), 0));
}
