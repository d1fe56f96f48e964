#include "Projects.h"

#include "Catalogue.h"
#include "Errors.h"
#include "Query.h"
#include "ShownText.h"
#include "Sql.h"

#include <QDir>
#include <QRandomGenerator>

namespace Projects {
namespace {

QString& nextConfirmCode() {
    static QString code;
    return code;
}

} // namespace

QString nextKey(const QStringList& keys, int year) {
    const QString prefix = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    qlonglong highest = 0;
    for (const QString& key : keys) {
        if (!key.startsWith(prefix))
            continue;
        const QString rest = key.mid(prefix.size());
        bool digits = !rest.isEmpty();
        for (QChar c : rest)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            continue;
        bool ok = false;
        const qlonglong n = rest.toLongLong(&ok);
        if (ok && n > highest)
            highest = n;
    }
    return prefix + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

QString nextKey(const QString& connection, const QDate& day) {
    const QString year = QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
    QSqlQuery q = Sql::run(
        connection, QStringLiteral("select lt_file from dj_item where substr(lt_file, 1, 4) = ?"), {year});
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return nextKey(keys, day.year());
}

void create(const QString& connection, const NewProject& p) {
    Transaction transaction(connection);
    Sql::exec(
        connection,
        QStringLiteral("insert into dj_item (lt_file, lt_name, lt_remark, lt_cjport, lt_cjitem, lt_mode) "
                       "values (?, ?, ?, ?, ?, ?)"),
        {p.key, p.name, p.remark, p.cjport, p.cjitem, p.mode});

    // Rows left under a key that is given again (its project was deleted) go first.
    Sql::exec(connection, QStringLiteral("delete from win_rut where jw_file = ?"), {p.key});
    Sql::exec(connection, QStringLiteral("delete from jianpin where jx_file = ?"), {p.key});
    Sql::exec(connection, QStringLiteral("delete from psnteam where ct_file = ?"), {p.key});
    Sql::exec(connection, QStringLiteral("delete from psnperson where pn_file = ?"), {p.key});
    Sql::exec(connection, QStringLiteral("delete from dj_rut where dr_file = ?"), {p.key});

    // With no current project there is nothing to copy; the counts are still set.
    const bool fromCurrent = !p.currentKey.isEmpty();
    if (p.copyPrizes) {
        if (fromCurrent)
            Sql::exec(
                connection,
                QStringLiteral("insert into jianpin (jx_file, jx_index, jx_level, jx_caption, jx_md, "
                               "jx_jiabin, jx_photoname, jx_photopath, jx_qty, jx_per, jx_mod, jx_count) "
                               "select ?, jx_index, jx_level, jx_caption, jx_md, jx_jiabin, jx_photoname, "
                               "jx_photopath, jx_qty, jx_per, jx_mod, jx_count from jianpin "
                               "where jx_file = ? and substr(jx_index, 1, 1) = ? collate nocase"),
                {p.key, p.currentKey, QStringLiteral("A")});
        Sql::exec(connection, QStringLiteral("update dj_item set lt_sumjx = ? where lt_file = ?"),
                  {p.currentSumjx, p.key});
    }
    if (p.copyNames) {
        if (fromCurrent) {
            Sql::exec(connection,
                      QStringLiteral("insert into psnteam (ct_file, ct_team, ct_index, ct_sort, ct_remark) "
                                     "select ?, ct_team, ct_index, ct_sort, ct_remark from psnteam "
                                     "where ct_file = ?"),
                      {p.key, p.currentKey});
            Sql::exec(connection,
                      QStringLiteral("insert into psnperson (pn_file, pn_num, pn_verify, pn_team, pn_tel, "
                                     "pn_remark, pn_photoname, pn_photopath, pn_lock) "
                                     "select ?, pn_num, pn_verify, pn_team, pn_tel, pn_remark, pn_photoname, "
                                     "pn_photopath, ? from psnperson where pn_file = ?"),
                      {p.key, QString(QLatin1String("")), p.currentKey});
        }
        Sql::exec(connection, QStringLiteral("update dj_item set lt_sumpsn = ? where lt_file = ?"),
                  {p.currentSumpsn, p.key});
    } else {
        Sql::exec(
            connection,
            QStringLiteral("insert into psnteam (ct_file, ct_team, ct_index, ct_sort) values (?, ?, ?, ?)"),
            {p.key, QStringLiteral("default"), QStringLiteral("01"), QStringLiteral("01")});
    }
    transaction.commit();
}

void remove(const QString& connection, const QString& key) {
    Transaction transaction(connection);
    Sql::exec(connection, QStringLiteral("delete from jianpin where jx_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from win_rut where jw_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from psnperson where pn_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from psnteam where ct_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from dj_rut where dr_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from dj_item where lt_file = ?"), {key});
    transaction.commit();
}

void clearData(const QString& connection, const QString& key) {
    Transaction transaction(connection);
    Sql::exec(connection, QStringLiteral("delete from win_rut where jw_file = ?"), {key});
    Sql::exec(connection, QStringLiteral("delete from dj_rut where dr_file = ?"), {key});
    transaction.commit();
}

void makeFolders(const QString& apppath, const QString& key) {
    const QString root = QDir::cleanPath(apppath + key);
    const QStringList folders{root, QString(root + QStringLiteral("/jianpin")),
                              QString(root + QStringLiteral("/number")),
                              QString(root + QStringLiteral("/win"))};
    for (const QString& folder : folders) {
        if (QDir(folder).exists())
            continue;
        // Only the last level is made: the folder above exists.
        if (!QDir().mkdir(folder))
            throw IoError(CatalogueText(QStringLiteral("0109"), {QDir::toNativeSeparators(folder)}));
    }
}

QString joinSubtitles(const std::array<std::pair<bool, QString>, 3>& subtitles) {
    QString text;
    for (const auto& [on, subtitle] : subtitles)
        if (on)
            text += QLatin1Char(' ') + ShownText::value(subtitle);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text;
}

QString subtitleTextOf(const Query* q) {
    if (!q->isActive() || q->isEmpty())
        return QString();
    auto pair = [q](int i) {
        const QString n = QString::number(i);
        return std::make_pair(q->field(QStringLiteral("lt_subckb") + n)->asBoolean(),
                              q->text(QStringLiteral("lt_subtitle") + n));
    };
    return joinSubtitles({pair(1), pair(2), pair(3)});
}

QString makeConfirmCode() {
    if (!nextConfirmCode().isEmpty()) {
        const QString code = nextConfirmCode();
        nextConfirmCode().clear();
        return code;
    }
    QString code;
    for (int i = 0; i < 4; ++i)
        code += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::global()->bounded(9)));
    return code;
}

bool confirmCodeMatches(const QString& code, const QString& answer) {
    return answer == code;
}

void setNextConfirmCode(const QString& code) {
    nextConfirmCode() = code;
}

} // namespace Projects
