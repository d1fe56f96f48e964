#include "Ustatezj.h"

#include "Database.h"
#include "ListGrid.h"
#include "Session.h"
#include "StateZjSql.h"

TFstatezj* Fstatezj = nullptr;

TFstatezj::TFstatezj(QWidget* parent)
    : TStateList(QStringLiteral("Fstatezj"), QStringLiteral("中獎"), QStringLiteral("未中"), parent) {
    bindInstance(&Fstatezj);
    setWindowTitle(QStringLiteral("中獎狀況"));

    setTable(QStringLiteral("state_zj"), {QStringLiteral("pn_file"), QStringLiteral("pn_num")},
             QStringLiteral("pn_file"));
    setStatements(QStringLiteral("select * from state_zj "), QStringLiteral(" order by ct_sort,pn_num"),
                  QStringLiteral(" order by pn_num"));
    addField(QStringLiteral("pn_file"), FieldKind::Text, 20)->setVisible(false);
    addField(QStringLiteral("ct_team"), FieldKind::Text, 20, QStringLiteral("組別"));
    addField(QStringLiteral("pn_num"), FieldKind::Text, 20, QStringLiteral("號碼"));
    addField(QStringLiteral("pn_verify"), FieldKind::Text, 30, QStringLiteral("檢驗號"));
    addField(QStringLiteral("pn_tel"), FieldKind::Text, 20, QStringLiteral("電話"));
    addField(QStringLiteral("pn_remark"), FieldKind::Text, 20, QStringLiteral("摘要"));
    addField(QStringLiteral("state"), FieldKind::Text, 1, QStringLiteral("中獎"));
    addField(QStringLiteral("ct_sort"), FieldKind::Text, 3)->setVisible(false);

    grid()->addColumn(QStringLiteral("pn_num"), 109);
    grid()->addColumn(QStringLiteral("ct_team"), 110);
    grid()->addColumn(QStringLiteral("pn_verify"), 146);
    grid()->addColumn(QStringLiteral("pn_tel"));
    grid()->addColumn(QStringLiteral("pn_remark"));
    grid()->addColumn(QStringLiteral("state"), 48, Qt::AlignCenter);
    addStateFooter(QStringLiteral("pn_num"));

    addFindRow(QStringLiteral("組別:"), QStringLiteral("ct_team"), standardOperators());
    addFindRow(QStringLiteral("號碼:"), QStringLiteral("pn_num"), standardOperators(), QStringLiteral("="));
    addFindRow(QStringLiteral("檢驗號:"), QStringLiteral("pn_verify"), standardOperators());
    addFindRow(QStringLiteral("摘要:"), QStringLiteral("pn_remark"), standardOperators());
    finishLayout();
    FormCreate();
}

void TFstatezj::FormCreate() {
    TStateList::FormCreate();
    chooseStatement();
}

void TFstatezj::FormShow() {
    if (!qy->isActive())
        chooseStatement();
    TStateList::FormShow();
}

void TFstatezj::chooseStatement() {
    const Session* session = Session::current();
    if (!session)
        return;
    const StateZjSql::Statement statement = StateZjSql::forProject(Database::ado, session->itemfile);
    qy->close();
    qy->setSql(statement.sql, statement.params);
}
