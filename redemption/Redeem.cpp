#include "Redeem.h"

#include "Errors.h"
#include "Query.h"
#include "Sql.h"
#include "VerifyRule.h"

#include <QSqlQuery>

namespace {

const QString winnerSql = QStringLiteral(
    "select jw_num, jw_level from win_rut where jw_file = ? and jw_num = ? and jw_invalid <> ?");
const QString countSql = QStringLiteral("select count(*) from dj_rut where dr_file = ? and dr_num = ?");
const QString verifySql =
    QStringLiteral("select dr_num from dj_rut where dr_file = ? and dr_verify = ? limit 1");
const QString maxSql = QStringLiteral("select max(dr_index) from dj_rut where dr_file = ?");
const QString prizesSql = QStringLiteral("select * from jianpin where jx_file = ? order by jx_index");

const QString invalidFlag = QStringLiteral("Y");

// An empty text that the driver stores as '' and not as NULL.
QString emptyIfNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

Redeem::Redeem(const QString& connection, const QString& itemfile)
    : connection_(connection), itemfile_(itemfile) {}

bool Redeem::findValidWinner(const QString& typed, QString* number, QString* level) const {
    QSqlQuery q = Sql::run(connection_, winnerSql, {itemfile_, typed.trimmed(), invalidFlag});
    if (!q.next())
        return false;
    if (number)
        *number = q.value(0).toString();
    if (level)
        *level = q.value(1).toString();
    return true;
}

int Redeem::redemptionCount(const QString& number) const {
    return Sql::scalar(connection_, countSql, {itemfile_, number}).toInt();
}

QString Redeem::verifyUsedBy(const QString& code) const {
    const QVariant v = Sql::scalar(connection_, verifySql, {itemfile_, emptyIfNull(code.trimmed())});
    if (!v.isValid())
        return QString();
    return emptyIfNull(v.toString());
}

int Redeem::nextRunningNumber() const {
    // An empty maximum (no redemption yet) counts as 0.
    return Sql::scalar(connection_, maxSql, {itemfile_}).toInt() + 1;
}

QStringList Redeem::lookupStatements() {
    return {winnerSql, countSql, verifySql, maxSql, prizesSql};
}

Redeem::NumberCheck Redeem::checkNumber(const QString& typed) const {
    NumberCheck out;
    if (typed.isEmpty())
        return out;
    if (!findValidWinner(typed, &out.number, &out.level)) {
        out.status = NumberStatus::NotFound;
        out.number.clear();
        out.level.clear();
        return out;
    }
    out.status = redemptionCount(out.number) > 0 ? NumberStatus::AlreadyRedeemed : NumberStatus::Found;
    return out;
}

Redeem::Check Redeem::checkRecording(const QString& number, const QString& verify, const QString& verifyvalue,
                                     bool verifymulti) const {
    Check out;
    if (number.isEmpty()) {
        out.refusal = Refusal::NumberEmpty;
    } else if (verify.isEmpty() && verifyvalue == QLatin1String("*")) {
        out.refusal = Refusal::VerifyMissingAll;
    } else if (verify.isEmpty() && verifyCodeRequired(verifyvalue, number)) {
        out.refusal = Refusal::VerifyMissingPrefix;
    } else if (number == verify) {
        out.refusal = Refusal::VerifyEqualsNumber;
    } else if (redemptionCount(number) > 0) {
        out.refusal = Refusal::AlreadyRedeemed;
    } else if (!verifymulti && !verify.isEmpty()) {
        out.usedBy = verifyUsedBy(verify);
        if (!out.usedBy.isNull())
            out.refusal = Refusal::VerifyUsed;
    }
    return out;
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

Redeem::Written Redeem::write(Query* qy, const Input& in) const {
    Written out;
    const QDateTime now = in.now.isValid() ? in.now : QDateTime::currentDateTime();
    bool appended = false;
    try {
        Transaction transaction(connection_);
        QString number;
        QString level;
        if (!findValidWinner(in.number, &number, &level)) {
            out.check.refusal = Refusal::NotAWinner;
            return out;
        }
        if (redemptionCount(number) > 0) {
            out.check.refusal = Refusal::AlreadyRedeemed;
            return out;
        }
        if (!in.verifymulti && !in.verify.isEmpty()) {
            out.check.usedBy = verifyUsedBy(in.verify);
            if (!out.check.usedBy.isNull()) {
                out.check.refusal = Refusal::VerifyUsed;
                return out;
            }
        }

        qy->append();
        appended = true;
        out.row = qy->recNo();
        fillNewRow(qy, in.user, now);
        qy->setValue(QStringLiteral("dr_num"), number);
        qy->setValue(QStringLiteral("dr_verify"), emptyIfNull(in.verify));
        qy->setValue(QStringLiteral("dr_level"), emptyIfNull(level));
        assignRunningNumber(qy);
        qy->post();
        qy->applyBatch();
        transaction.commit();

        out.index = qy->value(QStringLiteral("dr_index")).toInt();
        out.number = number;
        out.level = level;
        out.date = now.date();
        out.time = qy->text(QStringLiteral("dr_createtime"));
        return out;
    } catch (...) {
        // The transaction is rolled back; the unwritten row leaves the cache so that no
        // later write of the batch stores it.
        if (appended)
            qy->dropRow(out.row);
        out.row = -1;
        bool redeemed = false;
        try {
            redeemed = redemptionCount(in.number.trimmed()) > 0;
        } catch (...) {
            // The first failure is the one to report.
        }
        if (redeemed) {
            // The unique index refused it: another program recorded the number first.
            out.check.refusal = Refusal::AlreadyRedeemed;
            return out;
        }
        throw;
    }
}

void Redeem::loadPrizes(Query* jianpin) const {
    jianpin->close();
    jianpin->setSql(prizesSql, {itemfile_});
    jianpin->open();
}

PrizeInfo Redeem::prizeOf(Query* jianpin, const QString& level) {
    PrizeInfo out;
    if (level.isEmpty() || !jianpin->isActive() || !jianpin->locate(QStringLiteral("jx_level"), level))
        return out;
    out.found = true;
    out.level = jianpin->text(QStringLiteral("jx_level"));
    out.caption = jianpin->text(QStringLiteral("jx_caption"));
    out.qty = jianpin->text(QStringLiteral("jx_qty"));
    out.per = jianpin->text(QStringLiteral("jx_per"));
    out.jiabin = jianpin->text(QStringLiteral("jx_jiabin"));
    out.remark = jianpin->text(QStringLiteral("jx_remark"));
    return out;
}
