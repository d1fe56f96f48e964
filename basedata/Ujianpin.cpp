#include "Ujianpin.h"

#include "Application.h"
#include "Catalogue.h"
#include "Database.h"
#include "EditPanel.h"
#include "ListGrid.h"
#include "PhotoEdit.h"
#include "PhotoTools.h"
#include "PictureBox.h"
#include "PrizeRules.h"
#include "Prompt.h"
#include "Session.h"
#include "Sql.h"
#include "WidgetFactory.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>

TFjianpin* Fjianpin = nullptr;

namespace {

const QString kQty = QStringLiteral("jx_qty");
const QString kPer = QStringLiteral("jx_per");
const QString kMd = QStringLiteral("jx_md");
const QString kPhotoName = QStringLiteral("jx_photoname");
const QString kPhotoPath = QStringLiteral("jx_photopath");

QSpinBox* spin(const QString& name, int minimum) {
    auto* s = WidgetFactory::make<QSpinBox>(name);
    // Small integers; a value below 1 (typed or stored) is raised to 1 when it is validated.
    s->setRange(minimum, 32767);
    s->setKeyboardTracking(true);
    return s;
}

} // namespace

using WidgetFactory::edit;

TFjianpin::TFjianpin(QWidget* parent) : TListForm(QStringLiteral("Fjianpin"), parent) {
    bindInstance(&Fjianpin);
    setWindowTitle(QStringLiteral("獎項資料"));

    setTable(QStringLiteral("jianpin"), {QStringLiteral("jx_file"), QStringLiteral("jx_index")},
             QStringLiteral("jx_file"));
    setStatements(QStringLiteral("select * from jianpin "), QStringLiteral(" order by jx_index"));
    addField(QStringLiteral("jx_file"), FieldKind::Text, 20);
    addField(QStringLiteral("jx_index"), FieldKind::Text, 4, QStringLiteral("編號"), 3);
    addField(QStringLiteral("jx_level"), FieldKind::Text, 20, QStringLiteral("獎項等級"), 3);
    addField(kMd, FieldKind::Text, 6, QStringLiteral("抽獎名單"));
    addField(QStringLiteral("jx_caption"), FieldKind::Text, 50, QStringLiteral("獎品名稱"));
    addField(QStringLiteral("jx_jiabin"), FieldKind::Text, 80, QStringLiteral("抽取嘉賓"));
    addField(kQty, FieldKind::SmallInt, 0, QStringLiteral("獎品數量"), 3);
    addField(kPer, FieldKind::SmallInt, 0, QStringLiteral("每次抽取"), 3);
    addField(QStringLiteral("jx_mod"), FieldKind::SmallInt);
    addField(QStringLiteral("jx_count"), FieldKind::SmallInt);
    addField(QStringLiteral("jx_lock"), FieldKind::Text, 1, QStringLiteral("鎖定"));
    addField(QStringLiteral("jx_remark"), FieldKind::Text, 50, QStringLiteral("摘要"));
    addField(kPhotoName, FieldKind::Text, 50, QStringLiteral("獎品圖片"));
    addField(kPhotoPath, FieldKind::Text, 200);

    for (const char* column : {"jx_index", "jx_level", "jx_caption", "jx_md", "jx_jiabin", "jx_qty", "jx_per",
                               "jx_photoname", "jx_remark"})
        grid()->addColumn(QString::fromLatin1(column));
    grid()->addFooterCount(QStringLiteral("jx_level"));
    grid()->addFooterSum(kQty);
    // The draw list column shows the descriptions; its filter, sorting and export see them too.
    grid()->setDisplayText(kMd, [this](const QVariant& v) { return drawListText(v.toString()); });

    EditPanel* panel = editPanel();
    QLineEdit* ctejxcode = edit(QStringLiteral("ctejxcode"));
    panel->addEditor(QStringLiteral("labctejxcode"), QStringLiteral("編號:"), ctejxcode,
                     QStringLiteral("jx_index"));
    panel->addEditor(QStringLiteral("labctejxlevel"), QStringLiteral("獎項等級:"),
                     edit(QStringLiteral("ctejxlevel")), QStringLiteral("jx_level"));
    ctejxname = edit(QStringLiteral("ctejxname"));
    panel->addEditor(QStringLiteral("labctejxname"), QStringLiteral("獎品名稱:"), ctejxname,
                     QStringLiteral("jx_caption"));
    cceqty = spin(QStringLiteral("cceqty"), -32768);
    panel->addEditor(QStringLiteral("labcceqty"), QStringLiteral("獎品數量:"), cceqty, kQty);
    cceper = spin(QStringLiteral("cceper"), 1);
    panel->addEditor(QStringLiteral("labcceper"), QStringLiteral("每次抽取:"), cceper, kPer);
    cicbmd = WidgetFactory::combo(QStringLiteral("cicbmd"));
    cicbmd->setMaxVisibleItems(20);
    buildDrawList();
    panel->addEditor(QStringLiteral("labcicbmd"), QStringLiteral("抽獎名單:"), cicbmd, kMd);
    cdephoto = WidgetFactory::make<PhotoEdit>(QStringLiteral("cdephoto"));
    panel->addEditor(QStringLiteral("labcdephoto"), QStringLiteral("獎品圖片:"), cdephoto, kPhotoName);
    cdephoto->bind(qy, kPhotoName);
    panel->addEditor(QStringLiteral("labctejiabin"), QStringLiteral("抽取嘉賓:"),
                     edit(QStringLiteral("ctejiabin")), QStringLiteral("jx_jiabin"));
    panel->addEditor(QStringLiteral("labctermk"), QStringLiteral("摘要:"), edit(QStringLiteral("ctermk")),
                     QStringLiteral("jx_remark"));
    panel->setFirstEditor(ctejxcode);
    panel->setDesignSize(480, 330);
    buildEditPanelPicture();

    setFindPanelSize(324, 177);
    addFindRow(QStringLiteral("獎項等級:"), QStringLiteral("jx_level"), standardOperators());
    addFindRow(QStringLiteral("獎品名稱:"), QStringLiteral("jx_caption"), standardOperators());
    addFindRow(QStringLiteral("抽取嘉賓:"), QStringLiteral("jx_jiabin"), standardOperators());

    setPasteFields(
        {QStringLiteral("jx_index"), QStringLiteral("jx_level"), QStringLiteral("jx_caption"), kQty, kPer});

    // The spin edits follow the row; a typed value is validated when the editor is left.
    for (QSpinBox* s : {cceqty, cceper}) {
        connect(s, &QSpinBox::valueChanged, this, [this, s] {
            if (spinLoading_)
                return;
            (s == cceqty ? qtyModified_ : perModified_) = true;
        });
        s->installEventFilter(this);
    }
    connect(cceqty, &QSpinBox::editingFinished, this, [this] {
        if (qtyModified_)
            cceqtyPropertiesValidate();
    });
    connect(cceper, &QSpinBox::editingFinished, this, [this] {
        if (perModified_)
            cceperPropertiesValidate();
    });
    cicbmd->installEventFilter(this);
    auto rowShown = [this] {
        qtyModified_ = perModified_ = false;
        refreshSpins();
        showDrawListValue();
    };
    connect(qy, &Query::currentChanged, this, rowShown);
    connect(qy, &Query::rowsReset, this, rowShown);
    connect(qy, &Query::rowChanged, this, [this](int row) {
        if (row != qy->recNo())
            return;
        refreshSpins();
        showDrawListValue();
    });
    connect(cicbmd, &QComboBox::currentIndexChanged, this, &TFjianpin::showDrawListValue);
    connectGuarded(cdephoto, &PhotoEdit::buttonClicked, this, &TFjianpin::cdephotoPropertiesButtonClick);
    panel->installEventFilter(this);

    FormCreate();
}

// ---------------------------------------------------------------- building

void TFjianpin::buildDrawList() {
    cicbmd->clear();
    cicbmd->addItem(CatalogueText(QStringLiteral("0046")), QStringLiteral("00"));
    QSqlQuery q =
        Sql::run(Database::ado,
                 QStringLiteral("select ct_index,ct_team from psnteam where ct_file=? order by ct_sort"),
                 {Session::current()->itemfile});
    while (q.next())
        cicbmd->addItem(q.value(1).toString(), q.value(0).toString());
}

void TFjianpin::buildEditPanelPicture() {
    QGroupBox* gbjx = WidgetFactory::group(QStringLiteral("gbjx"), QStringLiteral("獎項圖片"), editPanel());
    gbjx->setFixedWidth(160);
    auto* inside = new QVBoxLayout(gbjx);
    inside->setContentsMargins(4, 4, 4, 4);
    imgjx = WidgetFactory::make<PictureBox>(QStringLiteral("imgjx"), gbjx);
    inside->addWidget(imgjx);
    editPanel()->addBesideEditors(gbjx);
}

QString TFjianpin::drawListText(const QString& value) const {
    const int index = cicbmd->findData(value);
    return index < 0 ? value : cicbmd->itemText(index);
}

// ---------------------------------------------------------------- rows

void TFjianpin::qyAfterInsert() {
    TListForm::qyAfterInsert();
    qy->setValue(kQty, 1);
    qy->setValue(kPer, 1);
    qy->setValue(QStringLiteral("jx_count"), 1);
    qy->setValue(kMd, QStringLiteral("00"));
    imgjx->clear();
    // The project's stored prize rows + 1; not compared with the keys stored.
    const QVariant stored =
        Sql::scalar(Database::ado, PrizeRules::countSql(), {Session::current()->itemfile});
    qy->setValue(QStringLiteral("jx_index"), PrizeRules::nextKey(stored.toLongLong()));
}

void TFjianpin::pasteRowComplete() {
    const QueryField* qty = qy->field(kQty);
    const QueryField* per = qy->field(kPer);
    const PrizeRules::Pasted p =
        PrizeRules::pasted(qty->value(), per->value(), qty->displayLabel(), per->displayLabel());
    qy->setValue(QStringLiteral("jx_count"), p.draws.count);
    qy->setValue(QStringLiteral("jx_mod"), p.draws.mod);
    // A pasted prize draws from all names.
    qy->setValue(kMd, QStringLiteral("00"));
}

void TFjianpin::refreshSpins() {
    spinLoading_ = true;
    const bool has = qy->isActive() && qy->recNo() >= 0;
    if (!qtyModified_)
        cceqty->setValue(has ? qy->field(kQty)->asInteger() : 0);
    if (!perModified_)
        cceper->setValue(has ? qy->field(kPer)->asInteger() : 0);
    spinLoading_ = false;
}

void TFjianpin::showDrawListValue() {
    // A value that names no item (a deleted team) is shown as it is.
    const bool has = qy->isActive() && qy->recNo() >= 0;
    cicbmd->setPlaceholderText(has && cicbmd->currentIndex() < 0 ? qy->text(kMd) : QString());
}

void TFjianpin::validated(bool quantity) {
    QSpinBox* editor = quantity ? cceqty : cceper;
    const PrizeRules::Counts c =
        PrizeRules::edited(editor->value(), qy->field(quantity ? kPer : kQty)->value(), quantity);
    qtyModified_ = perModified_ = false;
    if (!qy->isActive())
        return;
    if (qy->state() == Query::State::Browse)
        qy->edit();
    // A stored per-draw count of 0 or empty (from an import) is raised to 1 with the quantity.
    if (quantity)
        qy->setValue(kQty, c.qty);
    qy->setValue(kPer, c.per);
    qy->setValue(QStringLiteral("jx_count"), c.draws.count);
    qy->setValue(QStringLiteral("jx_mod"), c.draws.mod);
    refreshSpins();
}

void TFjianpin::cceqtyPropertiesValidate() {
    validated(true);
}

void TFjianpin::cceperPropertiesValidate() {
    validated(false);
}

// ---------------------------------------------------------------- photo

QString TFjianpin::photoFile() const {
    if (!qy->isActive() || qy->recNo() < 0)
        return QString();
    return Session::current()->GetAbsPath(QLatin1Char('2'), qy->text(kPhotoPath) + qy->text(kPhotoName));
}

void TFjianpin::cdephotoPropertiesButtonClick(int index) {
    photoButtonClicked(
        index, {imgjx, kPhotoName, kPhotoPath, Session::current()->apppath + QStringLiteral("jianpin/"),
                QStringLiteral("All (*.jpg *.jpeg)"),
                Session::current()->apppath + Session::current()->itemfile, QStringLiteral("0026")});
}

// ---------------------------------------------------------------- keys

bool TFjianpin::cceqtyKeyDown(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
        ctejxname->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        cceper->setFocus();
        return true;
    default:
        return false;
    }
}

bool TFjianpin::cceperKeyDown(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
        cceqty->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        cicbmd->setFocus();
        return true;
    default:
        return false;
    }
}

bool TFjianpin::cicbmdKeyDown(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
        cceper->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cdephoto->setFocus();
        return false; // the key still reaches the list
    case Qt::Key_PageDown:
        cicbmd->showPopup();
        return true;
    case Qt::Key_Down:
        cdephoto->setFocus();
        return true;
    default:
        return false;
    }
}

bool TFjianpin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (watched == cceqty && cceqtyKeyDown(key))
                return true;
            if (watched == cceper && cceperKeyDown(key))
                return true;
            if (watched == cicbmd && cicbmdKeyDown(key))
                return true;
        }
    } else if (watched == editPanel() && event->type() == QEvent::Show) {
        // Editing shows the row's photo; a new row starts with none.
        if (qy->state() == Query::State::Browse)
            imgjx->showFileIfAny(photoFile());
    }
    return TListForm::eventFilter(watched, event);
}
