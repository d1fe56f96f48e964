#include "Updata.h"

#include "Catalogue.h"
#include "Database.h"
#include "Errors.h"
#include "MsgBox.h"
#include "OutputGuard.h"
#include "Prompt.h"
#include "Session.h"
#include "SystemLanguage.h"
#include "TextLimit.h"
#include "WindowTexts.h"

#include <QDir>
#include <QWidget>

TFdata* Fdata = nullptr;

const QString& TFdata::ado = Database::ado;
const QString& TFdata::adocj = Database::adocj;

namespace {

struct FieldDecl {
    const char* name;
    FieldKind kind;
    int size;
    const char* label;
};

void declare(Query* q, std::initializer_list<FieldDecl> decls) {
    for (const FieldDecl& d : decls)
        new QueryField(q, QString::fromLatin1(d.name), d.kind, d.size, QString::fromUtf8(d.label));
}

constexpr FieldKind T = FieldKind::Text;
constexpr FieldKind I = FieldKind::Integer;
constexpr FieldKind S = FieldKind::SmallInt;
constexpr FieldKind D = FieldKind::DateTime;
constexpr FieldKind B = FieldKind::Boolean;
constexpr FieldKind M = FieldKind::Memo;

} // namespace

TFdata::TFdata(const QString& appPath, QObject* parent)
    : QObject(parent), session_(std::make_unique<Session>(appPath)),
      catalogue_(std::make_unique<Catalogue>()), database_(std::make_unique<Database>(session_->apppath)),
      userno{session_->userno}, username{session_->username}, language{session_->language},
      itemfile{session_->itemfile}, apppath{session_->apppath}, datefmt{session_->datefmt},
      flagdj{session_->flagdj}, flagjk{session_->flagjk} {
    setObjectName(QStringLiteral("Fdata"));
    // Exports and copies never write over the catalogues, data links and settings here.
    OutputGuard::setProgramFolder(apppath);

    qy_tmp = new Query(this, QStringLiteral("qy_tmp"));
    qy_itemmana = new Query(this, QStringLiteral("qy_itemmana"));
    qy_dj_item = new Query(this, QStringLiteral("qy_dj_item"));
    qy_user = new Query(this, QStringLiteral("qy_user"));
    qy_win_qry = new Query(this, QStringLiteral("qy_win_qry"));
    qy_state = new Query(this, QStringLiteral("qy_state"));
    qycj = new Query(this, QStringLiteral("qycj"), adocj);
    qy_jianpin = new Query(this, QStringLiteral("qy_jianpin"));
    declareFields();
}

TFdata::~TFdata() {
    if (Fdata == this)
        Fdata = nullptr;
}

void TFdata::declareFields() {
    qy_itemmana->setSql(QStringLiteral("select * from dj_item order by lt_file desc"));
    qy_itemmana->setUpdateTable(QStringLiteral("dj_item"), {QStringLiteral("lt_file")});
    declare(qy_itemmana, {{"lt_file", T, 20, "項目文件"},
                          {"lt_name", T, 50, "項目名稱"},
                          {"lt_title", T, 50, "項目標題"},
                          {"lt_mode", T, 10, ""},
                          {"lt_sumpsn", I, 0, ""},
                          {"lt_sumwin", I, 0, ""},
                          {"lt_createname", T, 20, "制表人員"},
                          {"lt_createdate", D, 0, "制表日期"},
                          {"lt_currflag", B, 0, "標誌"},
                          {"lt_sumjx", I, 0, ""},
                          {"lt_remark", T, 50, "摘要"},
                          {"lt_cjport", T, 200, ""},
                          {"lt_cjitem", T, 10, ""}});

    qy_dj_item->setUpdateTable(QStringLiteral("dj_item"), {QStringLiteral("lt_file")});
    declare(qy_dj_item, {{"lt_file", T, 20, "項目文件"},
                         {"lt_name", T, 50, "項目名稱"},
                         {"lt_title", T, 50, "項目標題"},
                         {"lt_cjport", T, 200, ""},
                         {"lt_cjitem", T, 10, ""},
                         {"lt_mode", T, 10, ""},
                         {"lt_sumpsn", I, 0, ""},
                         {"lt_sumjx", I, 0, ""},
                         {"lt_sumwin", I, 0, ""},
                         {"lt_createname", T, 20, "制表人員"},
                         {"lt_createdate", D, 0, "制表日期"},
                         {"lt_currflag", B, 0, "標誌"},
                         {"lt_remark", T, 50, ""},
                         {"lt_subtitle1", M, 0, ""},
                         {"lt_subtitle2", M, 0, ""},
                         {"lt_subtitle3", M, 0, ""},
                         {"lt_subckb1", B, 0, ""},
                         {"lt_subckb2", B, 0, ""},
                         {"lt_subckb3", B, 0, ""}});

    qy_user->setSql(QStringLiteral("select * from sys_user order by ur_no"));
    qy_user->setUpdateTable(QStringLiteral("sys_user"), {QStringLiteral("ur_no")});
    declare(qy_user, {{"ur_no", T, 20, "賬號"},
                      {"ur_name", T, 50, "姓名"},
                      {"ur_pw", T, 20, "密碼"},
                      {"ur_remark", T, 50, "摘要"},
                      {"ur_flagdj", B, 0, "兌獎"},
                      {"ur_flagjk", B, 0, "接口"},
                      {"ur_stop", B, 0, "停用"}});

    declare(qy_win_qry, {{"jw_file", T, 20, ""},
                         {"jw_num", T, 20, "號碼"},
                         {"jw_level", T, 20, "獎項等級"},
                         {"pn_verify", T, 30, "校驗"},
                         {"jw_idxtime", S, 0, "批次"},
                         {"jw_idxsort", S, 0, "次序"},
                         {"jw_createdate", D, 0, "抽取時間"},
                         {"jw_invalid", T, 1, "無效"},
                         {"jw_lvidx", T, 4, ""},
                         {"pn_photoname", T, 50, ""},
                         {"pn_photopath", T, 200, ""}});

    qy_state->setMaxRecords(10000);
    declare(qy_state, {{"jx_file", T, 20, ""},
                       {"jx_level", T, 20, "獎項等級"},
                       {"jx_index", T, 4, ""},
                       {"jx_qty", S, 0, "數量"}});
    auto* countwin = new QueryField(qy_state, QStringLiteral("cntwin"), I, 0, QStringLiteral("中獎"));
    countwin->setObjectName(QStringLiteral("qy_statecountwin"));
    auto* countdj = new QueryField(qy_state, QStringLiteral("cntdj"), I, 0, QStringLiteral("已兌"));
    countdj->setObjectName(QStringLiteral("qy_statecountdj"));

    qy_jianpin->setUpdateTable(QStringLiteral("jianpin"),
                               {QStringLiteral("jx_file"), QStringLiteral("jx_index")});
    declare(qy_jianpin, {{"jx_file", T, 20, ""},
                         {"jx_index", T, 4, "編號"},
                         {"jx_level", T, 20, "獎項等級"},
                         {"jx_md", T, 6, "名單組別"},
                         {"jx_caption", T, 50, "獎品名稱"},
                         {"jx_jiabin", T, 80, "嘉賓"},
                         {"jx_qty", S, 0, "獎品數量"},
                         {"jx_per", S, 0, "每次抽取"},
                         {"jx_mod", S, 0, "余數"},
                         {"jx_count", S, 0, "抽取次數"},
                         {"jx_lock", T, 1, "鎖定"},
                         {"jx_remark", T, 50, ""}});
}

bool TFdata::DataModuleCreate() {
    // The start-up settings cntdj.ini, with its four defaults when missing.
    cntdj_ = std::make_unique<IniFile>(apppath + QStringLiteral("cntdj.ini"));
    if (!cntdj_->exists()) {
        try {
            cntdj_->writeString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("gb"));
            cntdj_->writeString(QStringLiteral("Setup"), QStringLiteral("UDLDJ"), QStringLiteral("mvdj.udl"));
            cntdj_->writeString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("ADMIN"));
            cntdj_->writeString(QStringLiteral("Login"), QStringLiteral("Account"), QStringLiteral("1"));
        } catch (const IoError& e) {
            Prompt::messageBox(QStringLiteral("The program folder %1 cannot be written:\n%2")
                                   .arg(QDir::toNativeSeparators(apppath), e.message()),
                               QStringLiteral("System tip"), Prompt::WarningOk);
            return false;
        }
    }

    // The language, which names the catalogue and the window-text file.
    language = SystemLanguage::programLanguage(
        cntdj_->readString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("gb")));
    cntdj_->setLegacy(TextCodec::legacyOf(language));

    // The database.
    const Database::Result opened = database_->open(dataLinkName());
    if (!opened.ok) {
        showOpenFailure(opened.reason);
        return false;
    }

    // The message catalogue.
    LoadMessages();

    // The window-text file, open for the whole run.
    inilangFile_ = std::make_unique<IniFile>(
        apppath + QStringLiteral("djpk_") + language + QStringLiteral(".ini"), TextCodec::legacyOf(language));
    inilang = inilangFile_.get();

    // The data module's own field labels.
    try {
        LoadFieldLabels();
    } catch (const IoError& e) {
        MsgBox(QStringLiteral("0110"), QStringLiteral("010"), Prompt::WarningOk,
               {QDir::toNativeSeparators(apppath), e.message()});
        return false;
    }
    return true;
}

QString TFdata::dataLinkName() const {
    return TextLimit::left(
        cntdj_->readString(QStringLiteral("Setup"), QStringLiteral("UDLDJ"), QStringLiteral("mvdj.udl")), 30);
}

void TFdata::showOpenFailure(const QString& reason) const {
    QString details = reason;
    const QString& file = database_->file();
    if (!file.isEmpty() && !details.contains(file))
        details += QStringLiteral("\n\n") + QDir::toNativeSeparators(file);
    Prompt::messageBox(QStringLiteral("Open the basic database failure!"), QStringLiteral("System tip"),
                       Prompt::WarningOk, details);
}

bool TFdata::CheckIntegrity() {
    const Database::Result checked = database_->checkIntegrity();
    if (!checked.ok)
        showOpenFailure(checked.reason);
    return checked.ok;
}

bool TFdata::ReopenDatabase(QString* error) {
    const Database::Result opened = database_->reopen();
    if (!opened.ok)
        *error = opened.reason;
    return opened.ok;
}

bool TFdata::isAdmin() const {
    return session_->isAdmin();
}

void TFdata::setCurrentProject(const QString& key) {
    session_->setCurrentProject(key);
}

QString TFdata::GetAbsPath(QChar mode, const QString& path) const {
    return session_->GetAbsPath(mode, path);
}

QString TFdata::GetRelPath(QChar mode, const QString& path) const {
    return session_->GetRelPath(mode, path);
}

void TFdata::LoadMessages() {
    catalogue_->LoadMessages(apppath, language, Catalogue::keyOf(*cntdj_));
}

QString TFdata::GetMsg(const QString& code) const {
    return catalogue_->GetMsg(code);
}

QString TFdata::FormatMsg(const QString& code, const QStringList& args) const {
    return catalogue_->FormatMsg(code, args);
}

int TFdata::MsgBox(const QString& code, const QString& captionCode, int flags,
                   const QStringList& args) const {
    return ::MsgBox(code, captionCode, flags, args);
}

bool TFdata::HasFormCaptions(const QString& name) const {
    return WindowTexts::hasFormCaptions(*inilang, name);
}

void TFdata::ReadFormCaptions(QWidget* window) {
    WindowTexts::readFormCaptions(*inilang, window);
}

void TFdata::WriteFormCaptions(QWidget* window) {
    WindowTexts::writeFormCaptions(*inilang, window);
}

void TFdata::LoadFieldLabels() {
    WindowTexts::loadFieldLabels(*inilang, this);
}

void TFdata::LocalizeForm(QWidget* window) {
    if (!inilang)
        return;
    if (HasFormCaptions(window->objectName()))
        ReadFormCaptions(window);
    else
        WriteFormCaptions(window);
}

void TFdata::OpenProjectQueries() {
    qy_dj_item->close();
    qy_dj_item->setSql(QStringLiteral("select * from dj_item where lt_file = ?"), {itemfile});
    qy_dj_item->open();
    qy_state->close();
    qy_state->setSql(QStringLiteral("select * from state_jx where jx_file = ? order by jx_index"),
                     {itemfile});
    qy_state->open();
}
