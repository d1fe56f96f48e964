#include "Ustatedj.h"

#include "ListGrid.h"

TFstatedj* Fstatedj = nullptr;

TFstatedj::TFstatedj(QWidget* parent)
    : TStateList(QStringLiteral("Fstatedj"), QStringLiteral("已兌"), QStringLiteral("未兌"), parent) {
    bindInstance(&Fstatedj);
    setWindowTitle(QStringLiteral("兌獎狀況"));

    setTable(QStringLiteral("state_dj"), {QStringLiteral("jw_file"), QStringLiteral("jw_num")},
             QStringLiteral("jw_file"));
    setStatements(QStringLiteral("select * from state_dj "),
                  QStringLiteral(" order by jw_idxtime,jw_idxsort,jw_num"));
    addField(QStringLiteral("jw_file"), FieldKind::Text, 20)->setVisible(false);
    addField(QStringLiteral("jw_level"), FieldKind::Text, 20, QStringLiteral("獎項等級"));
    addField(QStringLiteral("jw_num"), FieldKind::Text, 20, QStringLiteral("中獎號碼"));
    addField(QStringLiteral("jw_idxtime"), FieldKind::SmallInt, 0, QStringLiteral("批次"));
    addField(QStringLiteral("jw_idxsort"), FieldKind::SmallInt, 0, QStringLiteral("次序"));
    addField(QStringLiteral("jw_createname"), FieldKind::Text, 20, QStringLiteral("制表"));
    addField(QStringLiteral("jw_remark"), FieldKind::Text, 50, QStringLiteral("摘要"));
    addField(QStringLiteral("jw_invalid"), FieldKind::Text, 1, QStringLiteral("無效"));
    addField(QStringLiteral("state"), FieldKind::Text, 1, QStringLiteral("已兌"));

    grid()->addColumn(QStringLiteral("jw_level"), 118);
    grid()->addColumn(QStringLiteral("jw_num"), 115);
    grid()->addColumn(QStringLiteral("jw_idxtime"), 75);
    grid()->addColumn(QStringLiteral("jw_idxsort"));
    grid()->addColumn(QStringLiteral("jw_createname"));
    grid()->addColumn(QStringLiteral("jw_remark"), 142);
    grid()->addColumn(QStringLiteral("jw_invalid"), 50, Qt::AlignCenter);
    grid()->addColumn(QStringLiteral("state"), 50, Qt::AlignCenter);
    addStateFooter(QStringLiteral("jw_level"));

    // The batch is compared as a number.
    const QStringList batchOperators{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">="),
                                     QStringLiteral("<=")};
    addFindRow(QStringLiteral("獎項等級:"), QStringLiteral("jx_level"), standardOperators());
    addFindRow(QStringLiteral("中獎號碼:"), QStringLiteral("jw_num"), standardOperators(),
               QStringLiteral("="));
    addFindRow(QStringLiteral("中獎批次:"), QStringLiteral("jw_idxtime"), batchOperators, QStringLiteral("="),
               true);
    addFindRow(QStringLiteral("摘要:"), QStringLiteral("jw_remark"), standardOperators());
    finishLayout();
    FormCreate();
}
