#include "Redeem.h"

#include "Database.h"
#include "Errors.h"
#include "Query.h"
#include "Sql.h"
#include "VerifyRule.h"

#include <QThread>

namespace {

const QString winnerSql = QStringLiteral(
    "select jw_num, jw_level from win_rut where jw_file = ? and jw_num = ? and jw_invalid <> ?");
const QString countSql = QStringLiteral("select count(*) from dj_rut where dr_file = ? and dr_num = ?");
const QString verifySql =
    QStringLiteral("select dr_num from dj_rut where dr_file = ? and dr_verify = ? limit 1");
const QString maxSql = QStringLiteral("select max(dr_index) from dj_rut where dr_file = ?");
// The level is compared exactly; the index on the level (without letter case) finds the candidates.
const QString prizeSql = QStringLiteral(
    "select jx_level, jx_caption, jx_qty, jx_per, jx_jiabin, jx_remark from jianpin where jx_file = ? and "
    "jx_level = ? and jx_level = ? collate binary order by jx_index limit 1");
const QString prizesSql = QStringLiteral("select * from jianpin where jx_file = ? order by jx_index");
const QString insertSql =
    QStringLiteral("insert into dj_rut (dr_file, dr_index, dr_num, dr_verify, dr_level, dr_createname, "
                   "dr_createdate, dr_createtime) values (?, ?, ?, ?, ?, ?, ?, ?)");

const QString invalidFlag = QStringLiteral("Y");

// An empty text that the driver stores as '' and not as NULL.
QString emptyIfNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

struct Redeem::Statements {
    explicit Statements(const QString& connection)
        : winner(connection, winnerSql), count(connection, countSql), verify(connection, verifySql),
          max(connection, maxSql), prize(connection, prizeSql), insert(connection, insertSql) {}
    Sql::Prepared winner;
    Sql::Prepared count;
    Sql::Prepared verify;
    Sql::Prepared max;
    Sql::Prepared prize;
    Sql::Prepared insert;
};

Redeem::Redeem(const QString& connection, const QString& itemfile)
    : connection_(connection), itemfile_(itemfile) {}

Redeem::~Redeem() = default;

Redeem::Statements& Redeem::statements() const {
    if (!statements_)
        statements_ = std::make_unique<Statements>(connection_);
    return *statements_;
}

Redeem::Winner Redeem::validWinner(const QString& typed) const {
    Winner out;
    const QVariantList row = statements().winner.row({itemfile_, typed.trimmed(), invalidFlag});
    if (row.isEmpty())
        return out;
    out.found = true;
    out.number = row.at(0).toString();
    out.level = row.at(1).toString();
    return out;
}

bool Redeem::findValidWinner(const QString& typed, QString* number, QString* level) const {
    const Winner w = validWinner(typed);
    if (number)
        *number = w.number;
    if (level)
        *level = w.level;
    return w.found;
}

int Redeem::redemptionCount(const QString& number) const {
    return statements().count.scalar({itemfile_, number}).toInt();
}

QString Redeem::verifyUsedBy(const QString& code) const {
    const QVariant v = statements().verify.scalar({itemfile_, emptyIfNull(code.trimmed())});
    if (!v.isValid())
        return QString();
    return emptyIfNull(v.toString());
}

int Redeem::nextRunningNumber() const {
    // An empty maximum (no redemption yet) counts as 0.
    return statements().max.scalar({itemfile_}).toInt() + 1;
}

PrizeInfo Redeem::prizeOfLevel(const QString& level) const {
    PrizeInfo out;
    if (level.isEmpty())
        return out;
    const QVariantList row = statements().prize.row({itemfile_, level, level});
    if (row.isEmpty())
        return out;
    out.found = true;
    out.level = row.at(0).toString();
    out.caption = row.at(1).toString();
    out.qty = row.at(2).toString();
    out.per = row.at(3).toString();
    out.jiabin = row.at(4).toString();
    out.remark = row.at(5).toString();
    return out;
}

QStringList Redeem::lookupStatements() {
    return {winnerSql, countSql, verifySql, maxSql, prizeSql, prizesSql};
}

Redeem::NumberCheck Redeem::checkNumber(const QString& typed) const {
    NumberCheck out;
    if (typed.isEmpty())
        return out;
    if (typed.trimmed().size() > numberWidth) { // the look-up drops blanks around the number
        out.status = NumberStatus::TooLong;
        return out;
    }
    const Winner w = validWinner(typed);
    if (!w.found) {
        out.status = NumberStatus::NotFound;
        return out;
    }
    out.number = w.number;
    out.level = w.level;
    out.status = redemptionCount(out.number) > 0 ? NumberStatus::AlreadyRedeemed : NumberStatus::Found;
    return out;
}

Redeem::Refusal Redeem::verifyMissing(const QString& number, const QString& verify,
                                      const QString& verifyvalue) {
    if (!verify.isEmpty())
        return Refusal::None;
    if (verifyvalue == QLatin1String("*"))
        return Refusal::VerifyMissingAll;
    if (verifyCodeRequired(verifyvalue, number))
        return Refusal::VerifyMissingPrefix;
    return Refusal::None;
}

Redeem::Check Redeem::checkTyped(const QString& number, const QString& verify, const QString& verifyvalue) {
    Check out;
    if (number.isEmpty())
        out.refusal = Refusal::NumberEmpty;
    else if (number.trimmed().size() > numberWidth)
        out.refusal = Refusal::NumberTooLong;
    else if (verify.size() > verifyWidth)
        out.refusal = Refusal::VerifyTooLong;
    else if (const Refusal missing = verifyMissing(number, verify, verifyvalue); missing != Refusal::None)
        out.refusal = missing;
    else if (number == verify)
        out.refusal = Refusal::VerifyEqualsNumber;
    return out;
}

Redeem::Check Redeem::checkStored(const QString& number, const QString& verify, bool verifymulti) const {
    Check out;
    if (redemptionCount(number) > 0) {
        out.refusal = Refusal::AlreadyRedeemed;
    } else if (!verifymulti && !verify.isEmpty()) {
        out.usedBy = verifyUsedBy(verify);
        if (!out.usedBy.isNull())
            out.refusal = Refusal::VerifyUsed;
    }
    return out;
}

Redeem::Check Redeem::checkRecording(const QString& number, const QString& verify, const QString& verifyvalue,
                                     bool verifymulti) const {
    const Check typed = checkTyped(number, verify, verifyvalue);
    return typed.refusal != Refusal::None ? typed : checkStored(number, verify, verifymulti);
}

void Redeem::fillNewRow(Query* qy, const QString& user, const QDateTime& now) const {
    qy->setValue(QStringLiteral("dr_file"), itemfile_);
    qy->setValue(QStringLiteral("dr_createname"), emptyIfNull(user));
    qy->setValue(QStringLiteral("dr_createdate"), Sql::toDb(now.date()));
    qy->setValue(QStringLiteral("dr_createtime"), now.time().toString(QStringLiteral("HH:mm")));
    qy->setValue(QStringLiteral("dr_index"), QVariant());
}

void Redeem::assignRunningNumber(Query* qy) const {
    if (qy->value(QStringLiteral("dr_index")).isNull())
        qy->setValue(QStringLiteral("dr_index"), nextRunningNumber());
}

Redeem::Written Redeem::write(const Input& in) const {
    Written out;
    const QDateTime now = in.now.isValid() ? in.now : QDateTime::currentDateTime();
    try {
        Transaction transaction(connection_);
        // Under the write lock: a restore that replaced the file before it is seen here; a
        // write into the replaced file would be shown as done and never be read.
        if (Database::fileReplaced(connection_)) {
            out.check.refusal = Refusal::DatabaseReplaced;
            return out;
        }
        const Winner winner = validWinner(in.number);
        if (!winner.found) {
            out.check.refusal = Refusal::NotAWinner;
            return out;
        }
        out.check = checkStored(winner.number, in.verify, in.verifymulti);
        if (out.check.refusal != Refusal::None)
            return out;
        out.index = nextRunningNumber();
        out.number = winner.number;
        out.verify = emptyIfNull(in.verify);
        out.level = emptyIfNull(winner.level);
        out.user = emptyIfNull(in.user);
        out.date = now.date();
        out.time = now.time().toString(QStringLiteral("HH:mm"));
        statements().insert.exec({itemfile_, out.index, out.number, out.verify, out.level, out.user,
                                  Sql::toDb(out.date), out.time});
        transaction.commit();
        return out;
    } catch (...) {
        bool redeemed = false;
        try {
            redeemed = redemptionCount(in.number.trimmed()) > 0;
        } catch (...) {
            // The first failure is the one to report.
        }
        if (redeemed) {
            // The unique index refused it: another program recorded the number first.
            Written refused;
            refused.check.refusal = Refusal::AlreadyRedeemed;
            return refused;
        }
        throw;
    }
}

Redeem::Recording::Recording(const Redeem& redeem) : redeem_(redeem) {}

Redeem::Recording::~Recording() = default;

Redeem::Written Redeem::Recording::write(const Input& in) {
    durability_ = std::make_unique<Sql::DeferredSync>(redeem_.connection());
    const Written written = redeem_.write(in);
    sinceWrite_.start();
    number_ = written.number;
    return written;
}

void Redeem::Recording::syncToDisk() {
    if (durability_)
        durability_->sync();
}

bool Redeem::Recording::readBack() {
    const qint64 pauseLeft = readBackPauseNs - sinceWrite_.nsecsElapsed();
    if (pauseLeft > 0)
        QThread::usleep(static_cast<unsigned long>(pauseLeft / 1000));
    // A file replaced after the write holds no record of it.
    return !Database::fileReplaced(redeem_.connection()) && redeem_.isStored(number_);
}

QVariantMap Redeem::columns(const Written& written, const QString& itemfile) {
    return {{QStringLiteral("dr_file"), itemfile},
            {QStringLiteral("dr_index"), written.index},
            {QStringLiteral("dr_num"), written.number},
            {QStringLiteral("dr_verify"), written.verify},
            {QStringLiteral("dr_level"), written.level},
            {QStringLiteral("dr_createname"), written.user},
            {QStringLiteral("dr_createdate"), Sql::toDb(written.date)},
            {QStringLiteral("dr_createtime"), written.time}};
}

void Redeem::loadPrizes(Query* jianpin) const {
    jianpin->close();
    jianpin->setSql(prizesSql, {itemfile_});
    jianpin->open();
}
