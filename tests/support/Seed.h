#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>

// The rows tests put into the program's database: projects, teams, names, prizes, winners,
// redemption records and users. Each function writes the key columns it names and the
// further columns given, as they stand; a failing insert fails hard (DbError).
namespace Seed {

// A further column and its value; a text literal is taken as UTF-8.
struct Col {
    Col(const char* column, const QVariant& v) : name(QString::fromLatin1(column)), value(v) {}
    Col(const char* column, const char* text)
        : name(QString::fromLatin1(column)), value(QString::fromUtf8(text)) {}
    Col(const char* column, int number) : name(QString::fromLatin1(column)), value(number) {}
    QString name;
    QVariant value;
};
using Cols = std::initializer_list<Col>;

// One row of `table` with the columns given.
void row(const QString& table, Cols columns);

// Many rows at once: the insert statement `sql` run as one prepared batch over `columns`,
// one list of values for each "?" in order.
void batch(const QString& sql, const QList<QVariantList>& columns);

// dj_item: the project `key`.
void project(const QString& key, Cols more = {});
// psnteam: the team `index` of project `item`.
void team(const QString& item, const QString& index, Cols more = {});
// psnperson: the name `num` of project `item`.
void name(const QString& item, const QString& num, Cols more = {});
// jianpin: the prize `index` of project `item`.
void prize(const QString& item, const QString& index, Cols more = {});
// win_rut: the winner `num` of project `item`.
void winner(const QString& item, const QString& num, Cols more = {});
// dj_rut: the redemption record `index` of project `item`.
void record(const QString& item, int index, Cols more = {});
// sys_user: the user `no` with the password `password` (stored hashed).
void user(const QString& no, const QString& name, const QString& password, bool flagdj, bool flagjk,
          bool stopped = false);

} // namespace Seed
