#include "Upsnmd.h"

#include "AddRefusal.h"
#include "Application.h"
#include "BuildPanel.h"
#include "Catalogue.h"
#include "Database.h"
#include "DragMove.h"
#include "EditPanel.h"
#include "Errors.h"
#include "GridScrollBar.h"
#include "ItemActions.h"
#include "ListGrid.h"
#include "MsgBox.h"
#include "NumberStore.h"
#include "PasteParser.h"
#include "PhotoEdit.h"
#include "PhotoTools.h"
#include "PictureBox.h"
#include "Prompt.h"
#include "QueryModel.h"
#include "Session.h"
#include "Sql.h"
#include "Utemp.h"
#include "WidgetFactory.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

TFpsnmd* Fpsnmd = nullptr;

namespace {

const QString kNum = QStringLiteral("pn_num");
const QString kPhotoName = QStringLiteral("pn_photoname");
const QString kPhotoPath = QStringLiteral("pn_photopath");

QString pictureFilter() {
    return Prompt::pictureFilter(QStringLiteral("*.jpg *.jpeg *.png *.bmp *.JPG *.JPEG *.PNG *.BMP"));
}

// The project folder, base of the stored photo folders (no trailing "/").
QString projectFolder() {
    return Session::current()->apppath + Session::current()->itemfile;
}

// Where the pickers of numbered pictures start.
QString numberFolder() {
    return projectFolder() + QStringLiteral("/number/");
}

} // namespace

using WidgetFactory::button;
using WidgetFactory::edit;
using WidgetFactory::label;
using WidgetFactory::spin;

TFpsnmd::TFpsnmd(QWidget* parent) : TListForm(QStringLiteral("Fpsnmd"), parent) {
    bindInstance(&Fpsnmd);
    setWindowTitle(QStringLiteral("名單資料"));

    setTable(QStringLiteral("psnperson"), {QStringLiteral("pn_file"), kNum}, QStringLiteral("pn_file"));
    setStatements(QStringLiteral("select * from psnperson "), QStringLiteral(" order by pn_num"));
    addField(QStringLiteral("pn_file"), FieldKind::Text, 20);
    addField(QStringLiteral("pn_team"), FieldKind::Text, 6);
    addField(kNum, FieldKind::Text, NumberStore::kNumberWidth, QStringLiteral("號碼"), 3);
    addField(QStringLiteral("pn_verify"), FieldKind::Text, 30, QStringLiteral("檢驗號"));
    addField(QStringLiteral("pn_tel"), FieldKind::Text, 20, QStringLiteral("電話"));
    addField(QStringLiteral("pn_lock"), FieldKind::Text, 1, QStringLiteral("鎖定"));
    addField(QStringLiteral("pn_remark"), FieldKind::Text, 20, QStringLiteral("摘要"));
    addField(kPhotoName, FieldKind::Text, 50, QStringLiteral("圖片名稱"));
    addField(kPhotoPath, FieldKind::Text, 200, QStringLiteral("圖片路經"));

    grid()->addColumn(kNum, 112);
    grid()->addColumn(QStringLiteral("pn_verify"), 115);
    grid()->addColumn(QStringLiteral("pn_tel"));
    grid()->addColumn(QStringLiteral("pn_remark"), 99);
    grid()->addColumn(kPhotoName, 99);
    grid()->addColumn(kPhotoPath, 150);
    grid()->centreHeaders();
    grid()->addFooterCount(kNum);

    EditPanel* panel = editPanel();
    panel->setDesignSize(444, 242);
    QLineEdit* ctenum = edit(QStringLiteral("ctenum"));
    panel->addEditor(QStringLiteral("labctenum"), QStringLiteral("名單號碼:"), ctenum, kNum);
    panel->addEditor(QStringLiteral("labcteverify"), QStringLiteral("檢驗號碼:"),
                     edit(QStringLiteral("cteverify")), QStringLiteral("pn_verify"));
    panel->addEditor(QStringLiteral("labctetel"), QStringLiteral("電話:"), edit(QStringLiteral("ctetel")),
                     QStringLiteral("pn_tel"));
    panel->addEditor(QStringLiteral("labcteremark"), QStringLiteral("摘要:"),
                     edit(QStringLiteral("cteremark")), QStringLiteral("pn_remark"));
    auto* cdephoto = WidgetFactory::make<PhotoEdit>(QStringLiteral("cdephoto"));
    panel->addEditor(QStringLiteral("labcdephoto"), QStringLiteral("圖片:"), cdephoto, kPhotoName);
    cdephoto->bind(qy, kPhotoName);
    panel->setFirstEditor(ctenum);

    setFindPanelSize(337, 213);
    addFindRow(QStringLiteral("名單號碼:"), kNum, standardOperators());
    addFindRow(QStringLiteral("檢驗號碼:"), QStringLiteral("pn_verify"), standardOperators());
    addFindRow(QStringLiteral("電話:"), QStringLiteral("pn_tel"), standardOperators());
    addFindRow(QStringLiteral("摘要:"), QStringLiteral("pn_remark"), standardOperators());

    setPasteFields({kNum});
    setPasteNumberField(kNum);

    buildTeamPanel();
    buildEditPanelPicture();
    buildResizePanel();
    panbuild = new TBuildPanel(this);
    panbuild->hide();
    // Built numbers go to the team focused when each is stored.
    panbuild->setCurrentTeam([this] { return focusedTeam(); });
    connect(panbuild, &TBuildPanel::numbersStored, this, &TFpsnmd::rereadNames);

    connect(qy, &Query::currentChanged, this, &TFpsnmd::cgdtvFocusedRecordChanged);
    connectGuarded(cdephoto, &PhotoEdit::buttonClicked, this, &TFpsnmd::cdephotoPropertiesButtonClick);
    panel->installEventFilter(this);

    FormCreate();
    baseSql_ = qy->sql();
    baseParams_ = qy->params();
    qy_psnteam->setSql(QStringLiteral("select * from psnteam where ct_file=? order by ct_sort"),
                       {Session::current() ? Session::current()->itemfile : QString()});
}

// ---------------------------------------------------------------- building

void TFpsnmd::buildTeamPanel() {
    qy_psnteam = new Query(this, QStringLiteral("qy_psnteam"));
    qy_psnteam->setUpdateTable(QStringLiteral("psnteam"),
                               {QStringLiteral("ct_file"), QStringLiteral("ct_index")});
    new QueryField(qy_psnteam, QStringLiteral("ct_file"), FieldKind::Text, 20);
    new QueryField(qy_psnteam, QStringLiteral("ct_team"), FieldKind::Text, 20, QStringLiteral("名單組別"));
    new QueryField(qy_psnteam, QStringLiteral("ct_index"), FieldKind::Text, 6);
    new QueryField(qy_psnteam, QStringLiteral("ct_sort"), FieldKind::Text, 3);
    ds_psnteam = new QueryModel(qy_psnteam, this);
    ds_psnteam->setObjectName(QStringLiteral("ds_psnteam"));
    ds_psnteam->setColumns({QStringLiteral("ct_team")});

    auto* panright = WidgetFactory::make<QWidget>(QStringLiteral("panright"), this);
    panright->setMinimumWidth(185);
    panright->setAutoFillBackground(true);
    QPalette cream = panright->palette();
    cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
    panright->setPalette(cream);
    auto* left = new QVBoxLayout(panright);
    left->setContentsMargins(2, 2, 2, 2);
    left->setSpacing(4);

    auto* cxGridteam = WidgetFactory::make<QWidget>(QStringLiteral("cxGridteam"), panright);
    auto* gridBox = new QVBoxLayout(cxGridteam);
    gridBox->setContentsMargins(0, 0, 0, 0);
    cgdtvteam = WidgetFactory::make<QTableView>(QStringLiteral("cgdtvteam"), cxGridteam);
    cgdtvteam->setModel(ds_psnteam);
    GridScrollBar::fit(cgdtvteam);
    cgdtvteam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cgdtvteam->setSelectionBehavior(QAbstractItemView::SelectRows);
    cgdtvteam->setSelectionMode(QAbstractItemView::SingleSelection);
    cgdtvteam->setSortingEnabled(false);
    cgdtvteam->setTabKeyNavigation(false);
    cgdtvteam->verticalHeader()->hide();
    cgdtvteam->horizontalHeader()->setSectionsMovable(false);
    cgdtvteam->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cgdtvteam->setColumnWidth(0, 158);
    connect(ds_psnteam, &QAbstractItemModel::modelReset, this, [this] { cgdtvteam->setColumnWidth(0, 158); });
    gridBox->addWidget(cgdtvteam);
    left->addWidget(cxGridteam, 1);

    auto* pantools = WidgetFactory::make<QWidget>(QStringLiteral("pantools"), panright);
    auto* tools = new QVBoxLayout(pantools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    btnpbshow = button(QStringLiteral("btnpbshow"), QStringLiteral("自動生成"), pantools);
    QPushButton* btnclear = button(QStringLiteral("btnclear"), QStringLiteral("清除數據"), pantools);
    QPushButton* btnleadnum =
        button(QStringLiteral("btnleadnum"), QStringLiteral("導入抽獎圖片號碼"), pantools);
    QPushButton* btnleaddirect =
        button(QStringLiteral("btnleaddirect"), QStringLiteral("導入抽獎圖片目錄"), pantools);
    btnpicbatch = button(QStringLiteral("btnpicbatch"), QStringLiteral("批量調整圖片大小"), pantools);
    for (QPushButton* b : {btnpbshow, btnclear, btnleadnum, btnleaddirect, btnpicbatch})
        tools->addWidget(b);
    left->addWidget(pantools);
    connectGuarded(btnpbshow, &QPushButton::clicked, this, &TFpsnmd::btnpbshowClick);
    connectGuarded(btnclear, &QPushButton::clicked, this, &TFpsnmd::btnclearClick);
    connectGuarded(btnleadnum, &QPushButton::clicked, this, &TFpsnmd::btnleadnumClick);
    connectGuarded(btnleaddirect, &QPushButton::clicked, this, &TFpsnmd::btnleaddirectClick);
    connectGuarded(btnpicbatch, &QPushButton::clicked, this, &TFpsnmd::btnpicbatchClick);

    img_jp = WidgetFactory::make<PictureBox>(QStringLiteral("img_jp"), panright);
    img_jp->setMinimumHeight(150);
    left->addWidget(img_jp, 1);

    // The team panel on the left, the list on the right, a splitter between them.
    QSplitter* cxSplitter1 = addSidePanel(panright, QStringLiteral("cxSplitter1"));
    cxSplitter1->setCollapsible(0, false);
    cxSplitter1->setSizes({185, 800});

    connect(qy_psnteam, &Query::currentChanged, this, &TFpsnmd::syncTeamView);
    connect(cgdtvteam->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncingTeam_ || !current.isValid() || !qy_psnteam->isActive())
                    return;
                if (current.row() != qy_psnteam->recNo()) {
                    syncingTeam_ = true;
                    qy_psnteam->setRecNo(current.row());
                    syncingTeam_ = false;
                }
                // A move in the team grid lists that team's names, whether or not the window
                // or the grid has the focus (a click into an inactive window, after a box).
                // The grid following the team list's own moves (syncTeamView) lists nothing.
                if (focusedTeam() != appliedTeam_)
                    cgdtvteamFocusedRecordChanged();
            });
}

void TFpsnmd::buildEditPanelPicture() {
    QGroupBox* gb1 = WidgetFactory::group(QStringLiteral("gb1"), QStringLiteral("名單圖片"), editPanel());
    gb1->setFixedWidth(150);
    auto* inside = new QVBoxLayout(gb1);
    inside->setContentsMargins(4, 4, 4, 4);
    imgmd = WidgetFactory::make<PictureBox>(QStringLiteral("imgmd"), gb1);
    inside->addWidget(imgmd);
    editPanel()->addBesideEditors(gb1);
}

void TFpsnmd::buildResizePanel() {
    panimgbatch = WidgetFactory::make<QWidget>(QStringLiteral("panimgbatch"), this);
    panimgbatch->hide();
    auto* box = new QVBoxLayout(panimgbatch);
    box->setContentsMargins(10, 8, 10, 8);

    QGroupBox* source =
        WidgetFactory::group(QStringLiteral("gbimgsrc"), QStringLiteral("圖片選擇:"), panimgbatch);
    auto* sourceBox = new QHBoxLayout(source);
    imgsrb1 = WidgetFactory::radio(QStringLiteral("imgsrb1"), QStringLiteral("當前選擇的圖片"), source);
    imgsrb1->setChecked(true);
    QRadioButton* imgsrb2 =
        WidgetFactory::radio(QStringLiteral("imgsrb2"), QStringLiteral("組別名單所有的圖片"), source);
    sourceBox->addWidget(imgsrb1);
    sourceBox->addWidget(imgsrb2);
    box->addWidget(source);

    QGroupBox* settings =
        WidgetFactory::group(QStringLiteral("gbimgset"), QStringLiteral("調整設置:"), panimgbatch);
    auto* grid = new QGridLayout(settings);
    QRadioButton* imgcrb1 =
        WidgetFactory::radio(QStringLiteral("imgcrb1"), QStringLiteral("調整圖片固定規格"), settings);
    imgcrb1->setChecked(true);
    pic_wth = spin(QStringLiteral("pic_wth"), 10, 1000, 180, settings);
    pic_hgh = spin(QStringLiteral("pic_hgh"), 10, 1000, 150, settings);
    imgcrb2 = WidgetFactory::radio(QStringLiteral("imgcrb2"), QStringLiteral("按原文件調整比例"), settings);
    pic_scale = spin(QStringLiteral("pic_scale"), 10, 100, 50, settings);
    grid->addWidget(imgcrb1, 0, 0);
    grid->addWidget(label(QStringLiteral("labpic_wth"), QStringLiteral("寬度:"), settings), 0, 1);
    grid->addWidget(pic_wth, 0, 2);
    grid->addWidget(label(QStringLiteral("labpic_hgh"), QStringLiteral("高度:"), settings), 0, 3);
    grid->addWidget(pic_hgh, 0, 4);
    grid->addWidget(imgcrb2, 1, 0);
    grid->addWidget(label(QStringLiteral("labpic_scale"), QStringLiteral("比例:"), settings), 1, 1);
    grid->addWidget(pic_scale, 1, 2);
    grid->addWidget(label(QStringLiteral("labpic_pct"), QStringLiteral("%"), settings), 1, 3);
    box->addWidget(settings);

    auto* progress = new QHBoxLayout;
    progress->addWidget(label(QStringLiteral("labpbimg"), QStringLiteral("進度:"), panimgbatch));
    pbimg = WidgetFactory::make<QProgressBar>(QStringLiteral("pbimg"), panimgbatch);
    pbimg->setRange(0, 1);
    pbimg->setValue(0);
    progress->addWidget(pbimg, 1);
    box->addLayout(progress);

    auto* foot = new QHBoxLayout;
    foot->addWidget(
        label(QStringLiteral("labimgnote"), QStringLiteral("注:調整前建議備份圖片文件."), panimgbatch), 1);
    QPushButton* btnimgok = button(QStringLiteral("btnimgok"), QStringLiteral("調整"), panimgbatch);
    QPushButton* btnimgno = button(QStringLiteral("btnimgno"), QStringLiteral("退出"), panimgbatch);
    connectGuarded(btnimgok, &QPushButton::clicked, this, &TFpsnmd::btnimgokClick);
    connectGuarded(btnimgno, &QPushButton::clicked, this, &TFpsnmd::btnimgnoClick);
    foot->addWidget(btnimgok);
    foot->addWidget(btnimgno);
    box->addLayout(foot);
    // The designed size, grown where the fonts need more room: squeezed, the spin boxes cut
    // their digits.
    panimgbatch->setFixedSize(panimgbatch->sizeHint().expandedTo(QSize(423, 244)));
    enableDragMove(panimgbatch);
}

// ---------------------------------------------------------------- teams and the filter

QString TFpsnmd::focusedTeam() const {
    if (!qy_psnteam->isActive() || qy_psnteam->recNo() < 0)
        return QString();
    return qy_psnteam->text(QStringLiteral("ct_index"));
}

QString TFpsnmd::focusedTeamName() const {
    if (!qy_psnteam->isActive() || qy_psnteam->recNo() < 0)
        return QString();
    return qy_psnteam->text(QStringLiteral("ct_team"));
}

void TFpsnmd::setTeamFilter() {
    // The names of one team: the statement in force with the team as its last condition.
    const QString team = focusedTeam();
    const QString condition = QStringLiteral(" and pn_team=?");
    const int order = baseSql_.lastIndexOf(QStringLiteral(" order by "));
    const QString sql = order < 0 ? QString(baseSql_ + condition)
                                  : QString(baseSql_.left(order) + condition + baseSql_.mid(order));
    qy->close();
    qy->setSql(sql, baseParams_ + QVariantList{team});
    qy->open();
    appliedTeam_ = team;
}

void TFpsnmd::syncTeamView() {
    if (syncingTeam_)
        return;
    syncingTeam_ = true;
    const int row = qy_psnteam->recNo();
    cgdtvteam->setCurrentIndex(row >= 0 ? ds_psnteam->index(row, 0) : QModelIndex());
    syncingTeam_ = false;
}

void TFpsnmd::cgdtvteamFocusedRecordChanged() {
    setTeamFilter();
}

void TFpsnmd::FormShow() {
    grid()->focusRows();
    if (!qy_psnteam->isActive())
        qy_psnteam->open();
    if (!qy->isActive() || appliedTeam_ != focusedTeam())
        setTeamFilter();
}

void TFpsnmd::FormClose() {
    // A running build stops before the window goes, so that no number reaches it.
    panbuild->StopBuild();
    TListForm::FormClose();
    qy_psnteam->close();
}

void TFpsnmd::at_RefrechExecute() {
    qy_psnteam->close();
    qy_psnteam->open();
    const QVariantList mark = qy->bookmark();
    setTeamFilter();
    if (!mark.isEmpty())
        qy->gotoBookmark(mark);
}

void TFpsnmd::afterFind() {
    // The find's statement stays in force while the focused team changes.
    baseSql_ = qy->sql();
    baseParams_ = qy->params();
    setTeamFilter();
}

// ---------------------------------------------------------------- rows

QString TFpsnmd::addRefusal() const {
    return AddRefusal::ofTeam(Session::current()->itemfile, focusedTeam());
}

void TFpsnmd::qyAfterInsert() {
    TListForm::qyAfterInsert();
    qy->setValue(QStringLiteral("pn_team"), focusedTeam());
    imgmd->clear();
}

bool TFpsnmd::CheckRequiredFields() {
    if (!TListForm::CheckRequiredFields())
        return false;
    if (qy->recNo() < 0)
        return true;
    const bool inserted = qy->rowStatus(qy->recNo()) == Query::RowStatus::Inserted;
    checkNumberFree(qy->text(kNum), inserted ? QString() : storedNum_);
    return true;
}

void TFpsnmd::pasteRowComplete() {
    checkNumberFree(qy->text(kNum), QString());
}

void TFpsnmd::checkNumberFree(const QString& number, const QString& storedNumber) const {
    if (number.isEmpty())
        return;
    if (!storedNumber.isEmpty() && number.compare(storedNumber, Qt::CaseInsensitive) == 0)
        return;
    const QVariant taken = Sql::scalar(
        Database::ado, QStringLiteral("select count(*) from psnperson where pn_file=? and pn_num=?"),
        {Session::current()->itemfile, number});
    if (taken.toInt() > 0)
        throw AppError(CatalogueText(QStringLiteral("0100"), {number}));
}

void TFpsnmd::writeOrDrop() {
    qy->applyOrCancel();
    if (qy->recNo() >= 0)
        storedNum_ = qy->text(kNum);
}

QString TFpsnmd::photoFileOfRow(int row) const {
    if (!qy->isActive() || row < 0 || row >= qy->recordCount())
        return QString();
    const QString name = qy->value(row, qy->columnIndex(kPhotoName)).toString();
    const QString path = qy->value(row, qy->columnIndex(kPhotoPath)).toString();
    return Session::current()->GetAbsPath(QLatin1Char('2'), path + name);
}

QString TFpsnmd::photoFile() const {
    return photoFileOfRow(qy->recNo());
}

void TFpsnmd::showSidePhoto() {
    // A picture that cannot be read shows as none here; the choosers and the resize report it.
    img_jp->showFileIfAny(photoFile());
}

void TFpsnmd::cgdtvFocusedRecordChanged() {
    if (qy->state() == Query::State::Browse && qy->recNo() >= 0)
        storedNum_ = qy->text(kNum);
    // While the edit panel is shown, and while a long run of changes goes on, the side
    // picture stays.
    if (editPanel()->isVisible() || ds->controlsDisabled())
        return;
    showSidePhoto();
}

bool TFpsnmd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editPanel() && event->type() == QEvent::Show) {
        // Editing a row shows its photo in the panel; a new row starts with none.
        if (qy->state() == Query::State::Browse) {
            imgmd->setPicture(img_jp->picture());
            if (qy->recNo() >= 0)
                storedNum_ = qy->text(kNum);
        }
    } else if (watched == editPanel() && event->type() == QEvent::Hide) {
        img_jp->setPicture(imgmd->picture());
        if (rereadPending_)
            QMetaObject::invokeMethod(this, &TFpsnmd::rereadNames, Qt::QueuedConnection);
    }
    return TListForm::eventFilter(watched, event);
}

void TFpsnmd::afterCancel() {
    imgmd->showFileIfAny(photoFile());
    img_jp->setPicture(imgmd->picture());
}

// ---------------------------------------------------------------- photos

void TFpsnmd::cdephotoPropertiesButtonClick(int index) {
    const QString stored = qy->isActive() ? qy->text(kPhotoPath) : QString();
    const QString start =
        stored.isEmpty() ? numberFolder() : Session::current()->GetAbsPath(QLatin1Char('2'), stored);
    photoButtonClicked(index, {imgmd, kPhotoName, kPhotoPath, start, pictureFilter(), projectFolder(),
                               QStringLiteral("0036")});
}

void TFpsnmd::btnleadnumClick() {
    // On an empty list the picture's number becomes a new name.
    if (!qy->isActive() || (qy->isEmpty() && !mayAddRows()))
        return;
    const QString file = Prompt::openFileName(QString(), numberFolder(), pictureFilter());
    if (file.isEmpty())
        return;
    img_jp->loadFromFile(file);
    if (qy->isEmpty()) {
        appendRow();
    } else {
        storedNum_ = qy->text(kNum);
        qy->edit();
    }
    qy->setValue(kNum, PhotoTools::numberOf(file));
    qy->setValue(kPhotoName, QFileInfo(file).fileName());
    qy->setValue(kPhotoPath, PhotoTools::storedFolderOf(projectFolder(), file));
    try {
        checkNumberFree(qy->text(kNum), qy->state() == Query::State::Insert ? QString() : storedNum_);
    } catch (...) {
        qy->cancel();
        showSidePhoto();
        throw;
    }
    qy->post();
    // Written at once, as every other change of this window.
    writeOrDrop();
}

void TFpsnmd::btnleaddirectClick() {
    if (!qy->isActive() || !mayAddRows())
        return;
    QString folder = Prompt::existingFolder(CatalogueText(QStringLiteral("0018")), numberFolder());
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (MsgBox(QStringLiteral("0035"), QStringLiteral("011"), Prompt::QuestionYesNo) != Prompt::IdYes)
        return;

    // The files are compared with the numbers of the statement in force over all teams (after
    // a find, the found rows).
    QStringList listed;
    {
        QSqlQuery q = Sql::run(Database::ado, baseSql_, baseParams_);
        const int column = q.record().indexOf(kNum);
        while (q.next())
            listed << q.value(column).toString();
    }
    // A file's name gives its number as a pasted cell gives it.
    const QList<PhotoTools::ImportRow> rows = PhotoTools::importRows(
        folder, listed, [this](const QString& num) { return pastedText(kNum, PasteParser::trimCell(num)); });

    // A number that a participant outside those rows has is refused before anything is added.
    QSet<QString> project;
    {
        QSqlQuery q = Sql::run(Database::ado, QStringLiteral("select pn_num from psnperson where pn_file=?"),
                               {Session::current()->itemfile});
        while (q.next())
            project.insert(q.value(0).toString().toLower());
    }
    QStringList taken;
    for (const PhotoTools::ImportRow& row : rows)
        if (project.contains(row.num.toLower()))
            taken << row.num;
    if (!taken.isEmpty())
        throw AppError(CatalogueText(QStringLiteral("0101"), {taken.join(QStringLiteral(", "))}));

    const QString stored = PhotoTools::importFolder(projectFolder(), folder);
    try {
        const GridUpdatesOff off = grid()->updatesOff();
        for (const PhotoTools::ImportRow& row : rows) {
            appendRow();
            qy->setValue(kNum, row.num);
            qy->setValue(kPhotoName, row.photoName);
            qy->setValue(kPhotoPath, stored);
            qy->post();
        }
        qy->applyBatch();
    } catch (...) {
        qy->cancel();
        qy->cancelBatch();
        if (!qy->isEmpty())
            qy->first();
        throw;
    }
    if (!qy->isEmpty())
        qy->first();
}

void TFpsnmd::btnclearClick() {
    if (!qy->isActive())
        return;
    if (!ConfirmCode())
        return;
    if (MsgBox(QStringLiteral("0045"), QStringLiteral("011"), Prompt::WarningYesNoDefNo,
               {focusedTeamName()}) != Prompt::IdYes)
        return;
    // The listed rows: the focused team's names, after a find only the found ones.
    const GridUpdatesOff off = grid()->updatesOff();
    qy->first();
    const int count = qy->recordCount();
    for (int i = 0; i < count; ++i)
        qy->deleteRecord();
    writeOrDrop();
}

// ---------------------------------------------------------------- resize

int TFpsnmd::hostToolPanel(QWidget* panel, QPushButton* button) {
    return TFtemp::Host(this, panel, button->text(), QSize(4, 3), QPoint(0, 0));
}

void TFpsnmd::btnpicbatchClick() {
    pbimg->setRange(0, 1);
    pbimg->setValue(0);
    hostToolPanel(panimgbatch, btnpicbatch);
}

void TFpsnmd::btnpbshowClick() {
    // A running build may be looked at whatever the list shows now.
    if (!panbuild->isBuilding() && !mayAddRows())
        return;
    panbuild->pbbuild->setValue(0);
    hostToolPanel(panbuild, btnpbshow);
}

void TFpsnmd::rereadNames() {
    if (!qy->isActive())
        return;
    if (qy->state() != Query::State::Browse || qy->hasPendingChanges() || ds->controlsDisabled()) {
        rereadPending_ = true;
        return;
    }
    rereadPending_ = false;
    const QVariantList mark = qy->bookmark();
    setTeamFilter();
    if (!mark.isEmpty())
        qy->gotoBookmark(mark);
}

void TFpsnmd::btnimgnoClick() {
    if (Ftemp)
        Ftemp->done(mrNo);
}

void TFpsnmd::btnimgokClick() {
    PhotoTools::ResizeSettings settings;
    settings.byPercent = imgcrb2->isChecked();
    settings.fixed = QSize(pic_wth->value(), pic_hgh->value());
    settings.percent = pic_scale->value();
    // The percentage is of the picture shown beside the list when the resize begins.
    settings.reference = img_jp->picture().size();

    QStringList failures;
    if (imgsrb1->isChecked()) {
        if (qy->isActive() && qy->recNo() >= 0)
            PhotoTools::resizePicture(photoFile(), settings);
    } else if (qy->isActive()) {
        QStringList files;
        for (int row = 0; row < qy->recordCount(); ++row)
            files << photoFileOfRow(row);
        {
            const GridUpdatesOff off = grid()->updatesOff();
            if (!qy->isEmpty())
                qy->first();
            pbimg->setRange(0, qMax(1, static_cast<int>(files.size())));
            pbimg->setValue(0);
            const PhotoTools::BatchResult result =
                PhotoTools::resizePictures(files, settings, [this](int done) {
                    pbimg->setValue(done);
                    pbimg->repaint();
                });
            failures = result.failures;
        }
        if (!qy->isEmpty())
            qy->first();
    }
    showSidePhoto();
    if (!failures.isEmpty())
        throw IoError(failures.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                      CatalogueText(QStringLiteral("0108")));
    MsgBox(QStringLiteral("0058"), QStringLiteral("010"), Prompt::InfoOk);
}
