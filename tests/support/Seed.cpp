#include "Seed.h"

#include "Database.h"
#include "Errors.h"
#include "Password.h"
#include "Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace Seed {

namespace {

void insert(const QString& table, std::initializer_list<Col> keys, Cols more) {
    QStringList names;
    QVariantList values;
    for (const Col& c : keys) {
        names << c.name;
        values << c.value;
    }
    for (const Col& c : more) {
        names << c.name;
        values << c.value;
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    Sql::exec(Database::ado,
              QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
              values);
}

} // namespace

void row(const QString& table, Cols columns) {
    insert(table, {}, columns);
}

void batch(const QString& sql, const QList<QVariantList>& columns) {
    QSqlQuery q(Sql::database(Database::ado));
    if (!q.prepare(sql))
        throw DbError(sql + QStringLiteral(": ") + q.lastError().text());
    for (const QVariantList& c : columns)
        q.addBindValue(c);
    if (!q.execBatch())
        throw DbError(sql + QStringLiteral(": ") + q.lastError().text());
}

void project(const QString& key, Cols more) {
    insert(QStringLiteral("dj_item"), {Col("lt_file", key)}, more);
}

void team(const QString& item, const QString& index, Cols more) {
    insert(QStringLiteral("psnteam"), {Col("ct_file", item), Col("ct_index", index)}, more);
}

void name(const QString& item, const QString& num, Cols more) {
    insert(QStringLiteral("psnperson"), {Col("pn_file", item), Col("pn_num", num)}, more);
}

void prize(const QString& item, const QString& index, Cols more) {
    insert(QStringLiteral("jianpin"), {Col("jx_file", item), Col("jx_index", index)}, more);
}

void winner(const QString& item, const QString& num, Cols more) {
    insert(QStringLiteral("win_rut"), {Col("jw_file", item), Col("jw_num", num)}, more);
}

void record(const QString& item, int index, Cols more) {
    insert(QStringLiteral("dj_rut"), {Col("dr_file", item), Col("dr_index", index)}, more);
}

void user(const QString& no, const QString& name, const QString& password, bool flagdj, bool flagjk,
          bool stopped) {
    insert(QStringLiteral("sys_user"),
           {Col("ur_no", no), Col("ur_name", name), Col("ur_pw", Password::hash(password)),
            Col("ur_flagdj", int(flagdj)), Col("ur_flagjk", int(flagjk)), Col("ur_stop", int(stopped))},
           {});
}

} // namespace Seed
