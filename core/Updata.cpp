#include "Updata.h"

#include "Application.h"
#include "DataLink.h"
#include "Errors.h"
#include "Format.h"
#include "IdleCheckpoint.h"
#include "MsgCipher.h"
#include "Paths.h"
#include "PlatformText.h"
#include "Prompt.h"
#include "Schema.h"
#include "Sql.h"
#include "TextLimit.h"
#include "WindowTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QWidget>

#include <atomic>

TFdata* Fdata = nullptr;

QString CatalogueText(const QString& code, const QStringList& args) {
    if (Fdata)
        return args.isEmpty() ? Fdata->GetMsg(code) : Fdata->FormatMsg(code, args);
    return QStringList(QStringList{code} + args).join(QLatin1Char(' '));
}

const QString TFdata::ado = QStringLiteral("ado");
const QString TFdata::adocj = QStringLiteral("adocj");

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

// The system's date separator: the first character of the short date format that is neither
// a letter nor a blank ("yyyy/M/d" gives "/"). A format without one ("d MMM yyyy" of the C
// locale) gives "-".
QChar dateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('-');
}

} // namespace

TFdata::TFdata(const QString& appPath, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Fdata"));
    apppath = QDir::cleanPath(appPath);
    if (!apppath.endsWith(QLatin1Char('/')))
        apppath += QLatin1Char('/');

    qy_tmp = new Query(this, QStringLiteral("qy_tmp"));
    qy_msg = new Query(this, QStringLiteral("qy_msg"));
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
    PlatformText::setLookup({});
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

    declare(qy_msg, {{"msg_index", T, 10, ""}, {"msg_destion", T, 255, ""}});
}

bool TFdata::DataModuleCreate() {
    // 1, 2: the program folder and the date pattern.
    const QChar sep = dateSeparator();
    datefmt =
        QString(QStringLiteral("YYYY") + sep + QStringLiteral("MM") + sep + QStringLiteral("DD")).left(30);

    // 3: cntdj.ini with its four defaults when missing.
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

    // 4: language and data-link file name.
    language = TextLimit::left(
        cntdj_->readString(QStringLiteral("Setup"), QStringLiteral("Language"), QStringLiteral("gb")), 5);
    cntdj_->setLegacy(TextCodec::legacyOf(language));

    // 5: the database.
    QString why;
    if (!openDatabase(&why)) {
        showOpenFailure(why);
        return false;
    }

    // 6: the message catalogue.
    try {
        LoadMessages();
    } catch (const DbError& e) {
        // A database that holds the program's tables but cannot be read.
        showOpenFailure(e.message());
        QSqlDatabase::database(ado, false).close();
        return false;
    }

    // 7: the window-text file, open for the whole run.
    inilangFile_ = std::make_unique<IniFile>(
        apppath + QStringLiteral("djpk_") + language + QStringLiteral(".ini"), TextCodec::legacyOf(language));
    inilang = inilangFile_.get();

    // 8: the data module's own field labels.
    try {
        LoadFieldLabels();
    } catch (const IoError& e) {
        MsgBox(QStringLiteral("0110"), QStringLiteral("010"), Prompt::WarningOk,
               {QDir::toNativeSeparators(apppath), e.message()});
        return false;
    }
    return true;
}

void TFdata::showOpenFailure(const QString& reason) const {
    QString details = reason;
    if (!dbFile_.isEmpty() && !details.contains(dbFile_))
        details += QStringLiteral("\n\n") + QDir::toNativeSeparators(dbFile_);
    Prompt::messageBox(QStringLiteral("Open the basic database failure!"), QStringLiteral("System tip"),
                       Prompt::WarningOk, details);
}

bool TFdata::openDatabase(QString* error) {
    checkpoint_.reset();
    if (!openDatabaseFile(error))
        return false;
    // The log is copied into the database while the program is idle, not inside a write.
    try {
        checkpoint_ = std::make_unique<IdleCheckpoint>(ado, nullptr);
    } catch (const AppError& e) {
        *error = e.message();
        QSqlDatabase::database(ado, false).close();
        return false;
    }
    return true;
}

bool TFdata::openDatabaseFile(QString* error) {
    dbFile_.clear();
    const QString udl = TextLimit::left(
        cntdj_->readString(QStringLiteral("Setup"), QStringLiteral("UDLDJ"), QStringLiteral("mvdj.udl")), 30);
    DataLink link;
    if (!DataLink::read(apppath + udl, &link, error))
        return false;
    if (!link.isSqlite()) {
        *error = QStringLiteral("the program's database must be a SQLite file (Provider=SQLite), not %1")
                     .arg(link.provider);
        return false;
    }
    if (link.dataSource.trimmed().isEmpty()) {
        *error = QStringLiteral("the data-link file %1 names no Data Source").arg(udl);
        return false;
    }
    const QString file = Paths::absolute(apppath, link.dataSource.trimmed());
    dbFile_ = file;
    // Only a missing or empty file becomes a new database. Any other file is looked at
    // through a read-only connection first, so that a file that is not the program's
    // database is left exactly as it was.
    const QFileInfo info(file);
    const bool fresh = !info.exists() || (info.isFile() && info.size() == 0);
    try {
        if (fresh) {
            Sql::openSqlite(ado, file);
            Schema::createDefault(ado);
            return true;
        }
        // Without a -wal file everything is in the file itself: it is read without a lock
        // and without making -wal and -shm files beside another program's database.
        if (QFileInfo::exists(file + QStringLiteral("-wal")))
            Sql::openSqlitePlain(ado, file, true);
        else
            Sql::openSqliteImmutable(ado, file);
        const Schema::Verdict verdict = Schema::inspect(ado);
        QSqlDatabase::database(ado, false).close();
        if (verdict.kind == Schema::Verdict::Refused) {
            *error = verdict.reason;
            return false;
        }
        if (verdict.kind == Schema::Verdict::Older) {
            // The steps write, so the file is checked before them.
            Sql::openSqlitePlain(ado, file, true);
            const QString problems = Schema::quickCheck(ado);
            QSqlDatabase::database(ado, false).close();
            if (!problems.isEmpty()) {
                *error = QStringLiteral("the database is damaged: %1").arg(problems);
                return false;
            }
            Sql::openSqlitePlain(ado, file, false);
            Schema::upgrade(ado, verdict.version);
            Sql::useWal(ado);
            return true;
        }
        Sql::openSqlite(ado, file);
    } catch (const AppError& e) {
        *error = e.message();
        QSqlDatabase::database(ado, false).close();
        return false;
    }
    // The check reads the whole file: it runs on its own connection while the login window
    // shows, and CheckIntegrity() waits for it before anything is written.
    integrity_ = std::async(std::launch::async, [file] {
        static std::atomic<int> serial{0};
        const QString name = QStringLiteral("ado_check%1").arg(++serial);
        QString problems;
        try {
            Sql::openSqlitePlain(name, file, true);
            problems = Schema::quickCheck(name);
        } catch (const AppError& e) {
            problems = e.message();
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        return problems;
    });
    return true;
}

void TFdata::setIntegrityForTests(const QString& problems) {
    std::promise<QString> answer;
    answer.set_value(problems);
    integrity_ = answer.get_future();
}

bool TFdata::CheckIntegrity() {
    if (!integrity_.valid())
        return true;
    const QString problems = integrity_.get();
    if (problems.isEmpty())
        return true;
    showOpenFailure(QStringLiteral("the database is damaged: %1").arg(problems));
    QSqlDatabase::database(ado, false).close();
    return false;
}

QString TFdata::GetAbsPath(QChar mode, const QString& path) const {
    if (mode == QLatin1Char('1'))
        return Paths::absolute(apppath, path);
    if (mode == QLatin1Char('2'))
        return Paths::absolute(apppath + itemfile, path);
    return path;
}

QString TFdata::GetRelPath(QChar mode, const QString& path) const {
    if (mode == QLatin1Char('1'))
        return Paths::relative(apppath, path);
    if (mode == QLatin1Char('2'))
        return Paths::relative(apppath + itemfile, path);
    return path;
}

QByteArray TFdata::catalogueKey() const {
    const QString key =
        cntdj_ ? cntdj_->readString(QStringLiteral("Setup"), QStringLiteral("CatalogueKey")) : QString();
    return key.isEmpty() ? QByteArray(MsgCipher::DefaultKey) : key.toLatin1();
}

bool TFdata::DecryptStr(const QString& src, const QByteArray& key, QByteArray* out) {
    return MsgCipher::decrypt(src, key, out);
}

void TFdata::LoadMessages() {
    qy_msg->close();
    qy_msg->setSql(QStringLiteral("select * from sys_msg where msg_index='-1'"));
    qy_msg->open();
    const IniFile file(apppath + QStringLiteral("djmsg_") + language + QStringLiteral(".ini"),
                       TextCodec::legacyOf(language));
    const QByteArray key = catalogueKey();
    auto load = [&](const QString& section, const QString& code) {
        const QString value = file.readString(section, code);
        if (value.isEmpty())
            return;
        QByteArray bytes;
        if (!DecryptStr(value, key, &bytes)) {
            qWarning("message %s: the value is not well formed; skipped", qPrintable(code));
            return;
        }
        qy_msg->append();
        qy_msg->setValue(QStringLiteral("msg_index"), code);
        qy_msg->setValue(QStringLiteral("msg_destion"),
                         TextCodec::decode(bytes, TextCodec::legacyOf(language)));
        qy_msg->post();
    };
    for (int i = 1; i <= 20; ++i)
        load(QStringLiteral("dialogue"), QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    // The given texts end at "0300"; the program's own texts follow them.
    for (int i = 1; i <= 999; ++i)
        load(QStringLiteral("msg"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    // The platform layer's own texts (its dialogs' labels, its file errors) come from here too.
    PlatformText::setLookup([this](const QString& code) { return GetMsg(code); });
}

QString TFdata::GetMsg(const QString& code) const {
    if (!qy_msg->isActive())
        return code;
    const int ci = qy_msg->columnIndex(QStringLiteral("msg_index"));
    const int ct = qy_msg->columnIndex(QStringLiteral("msg_destion"));
    for (int r = 0; r < qy_msg->recordCount(); ++r)
        if (qy_msg->value(r, ci).toString() == code)
            return qy_msg->value(r, ct).toString();
    return code;
}

QString TFdata::FormatMsg(const QString& code, const QStringList& args) const {
    return Format(GetMsg(code), args);
}

int TFdata::MsgBox(const QString& code, const QString& captionCode, int flags,
                   const QStringList& args) const {
    const QString text = args.isEmpty() ? GetMsg(code) : FormatMsg(code, args);
    return Prompt::messageBox(text, GetMsg(captionCode), flags);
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

void TFdata::setCurrentProject(const QString& key) {
    itemfile = key;
    emit currentProjectChanged();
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

bool TFdata::ReopenDatabase(QString* error) {
    return openDatabase(error);
}
