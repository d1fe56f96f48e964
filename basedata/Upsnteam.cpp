#include "Upsnteam.h"

#include "Database.h"
#include "EditPanel.h"
#include "ListGrid.h"
#include "MsgBox.h"
#include "Prompt.h"
#include "Session.h"
#include "Sql.h"
#include "TeamKeys.h"
#include "WidgetFactory.h"

TFpsnteam* Fpsnteam = nullptr;

using WidgetFactory::edit;

TFpsnteam::TFpsnteam(QWidget* parent) : TListForm(QStringLiteral("Fpsnteam"), parent) {
    bindInstance(&Fpsnteam);
    setWindowTitle(QStringLiteral("名單組別"));

    setTable(QStringLiteral("psnteam"), {QStringLiteral("ct_file"), QStringLiteral("ct_index")},
             QStringLiteral("ct_file"));
    setStatements(QStringLiteral("select * from psnteam "), QStringLiteral(" order by ct_sort"));
    addField(QStringLiteral("ct_file"), FieldKind::Text, 20);
    addField(QStringLiteral("ct_index"), FieldKind::Text, 6);
    addField(QStringLiteral("ct_sort"), FieldKind::Text, 3, QStringLiteral("組別序號"));
    addField(QStringLiteral("ct_team"), FieldKind::Text, 20, QStringLiteral("組別名稱"), 3);
    addField(QStringLiteral("ct_remark"), FieldKind::Text, 80, QStringLiteral("摘要"));

    grid()->addColumn(QStringLiteral("ct_sort"), 85, Qt::AlignCenter);
    grid()->addColumn(QStringLiteral("ct_team"), 262);
    grid()->addColumn(QStringLiteral("ct_remark"), 262);
    grid()->addFooterCount(QStringLiteral("ct_sort"));

    EditPanel* panel = editPanel();
    panel->setDesignSize(336, 194);
    QLineEdit* ctesort = edit(QStringLiteral("ctesort"));
    ctesort->setAlignment(Qt::AlignCenter);
    panel->addEditor(QStringLiteral("labctesort"), QStringLiteral("組別序號:"), ctesort,
                     QStringLiteral("ct_sort"));
    panel->addEditor(QStringLiteral("labctename"), QStringLiteral("組別名稱:"),
                     edit(QStringLiteral("ctename")), QStringLiteral("ct_team"));
    panel->addEditor(QStringLiteral("labctermk"), QStringLiteral("摘要:"), edit(QStringLiteral("ctermk")),
                     QStringLiteral("ct_remark"));
    panel->setFirstEditor(ctesort);

    setFindPanelSize(324, 177);
    const QStringList operators = standardOperators() << QStringLiteral("Not Like");
    addFindRow(QStringLiteral("組別:"), QStringLiteral("ct_team"), operators);
    addFindRow(QStringLiteral("摘要:"), QStringLiteral("ct_remark"), operators);

    setPasteFields({QStringLiteral("ct_team")});
    FormCreate();
}

void TFpsnteam::qyAfterInsert() {
    TListForm::qyAfterInsert();
    // The key after the project's greatest numeric key; keys that are not numbers are passed
    // over, and keys go on past "99" with as many digits as they need.
    // A paste reads the greatest key once and counts up from it.
    const QVariant max =
        pasting_ ? pasteMax_
                 : Sql::scalar(Database::ado, TeamKeys::maxNumericKeySql(), {Session::current()->itemfile});
    const QString key = TeamKeys::nextKey(max);
    qy->setValue(QStringLiteral("ct_index"), key);
    if (pasting_)
        pasteMax_ = key.toLongLong();
    // The display order after the listed rows; the new row is already one of them.
    qy->setValue(QStringLiteral("ct_sort"), TeamKeys::sortText(qy->recordCount()));
}

void TFpsnteam::beforePaste() {
    pasteMax_ = Sql::scalar(Database::ado, TeamKeys::maxNumericKeySql(), {Session::current()->itemfile});
    pasting_ = true;
}

void TFpsnteam::afterPaste() {
    pasting_ = false;
}

bool TFpsnteam::deleteAllowed() {
    const QString key = qy->text(QStringLiteral("ct_index"));
    if (key == QLatin1String("01")) {
        MsgBox(QStringLiteral("0044"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    const QVariant names = Sql::scalar(
        Database::ado, QStringLiteral("select count(*) as tc from psnperson where pn_file=? and pn_team=?"),
        {Session::current()->itemfile, key});
    if (names.toInt() > 0) {
        MsgBox(QStringLiteral("0042"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    const QVariant levels = Sql::scalar(
        Database::ado, QStringLiteral("select count(*) as tc from jianpin where jx_file=? and jx_md=?"),
        {Session::current()->itemfile, key});
    if (levels.toInt() > 0) {
        MsgBox(QStringLiteral("0043"), QStringLiteral("010"), Prompt::WarningOk);
        return false;
    }
    return true;
}
