#pragma once

#include "Query.h"

#include <QList>
#include <QString>

// The fields of a redemption record (dj_rut) as the redemption window and the records
// window declare them: column, kind, size, label, and the tag (3: required) of the number.
namespace RecordFields {

struct Field {
    QString column;
    FieldKind kind;
    int size;
    QString label;
    int tag;
};

inline const QList<Field>& all() {
    static const QList<Field> fields{
        {QStringLiteral("dr_file"), FieldKind::Text, 20, QString(), 0},
        {QStringLiteral("dr_index"), FieldKind::SmallInt, 0, QStringLiteral("序號"), 0},
        {QStringLiteral("dr_num"), FieldKind::Text, 20, QStringLiteral("兌獎號碼"), 3},
        {QStringLiteral("dr_verify"), FieldKind::Text, 30, QStringLiteral("檢驗碼"), 0},
        {QStringLiteral("dr_level"), FieldKind::Text, 20, QStringLiteral("中獎等級"), 0},
        {QStringLiteral("dr_createname"), FieldKind::Text, 20, QStringLiteral("制表"), 0},
        {QStringLiteral("dr_createdate"), FieldKind::DateTime, 0, QStringLiteral("制表日期"), 0},
        {QStringLiteral("dr_createtime"), FieldKind::Text, 5, QStringLiteral("時間"), 0},
    };
    return fields;
}

} // namespace RecordFields
