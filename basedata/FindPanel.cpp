#include "FindPanel.h"

#include "WidgetFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindPanel::FindPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panfind"));
    hide();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 10);
    rows_ = new QGridLayout;
    rows_->setHorizontalSpacing(6);
    rows_->setVerticalSpacing(8);
    rows_->setColumnStretch(2, 1);
    box->addLayout(rows_);
    box->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnfindok = WidgetFactory::button(QStringLiteral("btnfindok"), QStringLiteral("查詢(&F)"), this);
    btnfindno = WidgetFactory::button(QStringLiteral("btnfindno"), QStringLiteral("放棄(&C)"), this);
    for (QPushButton* b : {btnfindok, btnfindno})
        buttons->addWidget(b);
    box->addLayout(buttons);
    connect(btnfindok, &QPushButton::clicked, this, &FindPanel::okClicked);
    connect(btnfindno, &QPushButton::clicked, this, &FindPanel::cancelClicked);
}

void FindPanel::setStatement(const QString& selectText, const QString& projectColumn,
                             const QString& orderText) {
    selectText_ = selectText;
    projectColumn_ = projectColumn;
    orderText_ = orderText;
}

void FindPanel::addRow(const QString& caption, const QString& column, const QStringList& operators,
                       const QString& defaultOperator, bool numeric) {
    const int n = static_cast<int>(qryf.size()) + 1;
    if (n > kRows)
        return;
    QLabel* label = WidgetFactory::label(QStringLiteral("labqry%1").arg(n), caption, this);
    auto* op = WidgetFactory::combo(QStringLiteral("qryf%1").arg(n), this);
    for (const QString& o : operators)
        if (FindSql::operators().contains(o))
            op->addItem(o);
    op->setCurrentIndex(op->findText(defaultOperator));
    QLineEdit* value = WidgetFactory::edit(QStringLiteral("qryv%1").arg(n), QString(), this);
    QCheckBox* tick = WidgetFactory::check(QStringLiteral("qryc%1").arg(n), QString(), false, this);
    tick->setCursor(Qt::PointingHandCursor);
    tick->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(value);
    rows_->addWidget(label, n - 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    rows_->addWidget(op, n - 1, 1);
    rows_->addWidget(value, n - 1, 2);
    rows_->addWidget(tick, n - 1, 3);
    qryf << op;
    qryv << value;
    qryc << tick;
    labels_ << label;
    columns_ << column;
    numeric_ << numeric;
    connect(value, &QLineEdit::textChanged, this, [this, n] { tickFollows(n - 1); });
}

FindSql::Statement FindPanel::statement(const QString& project) const {
    QList<FindSql::Condition> ticked;
    for (int i = 0; i < qryc.size(); ++i)
        if (qryc.at(i)->isChecked())
            ticked << FindSql::Condition{columns_.at(i), qryf.at(i)->currentText(), qryv.at(i)->text(),
                                         numeric_.at(i)};
    return FindSql::build(selectText_, ticked, projectColumn_, project, orderText_);
}

void FindPanel::find(const QString& project) {
    emit findRequested(statement(project));
}

void FindPanel::setValue(int n, const QString& text) {
    if (n >= 1 && n <= qryv.size())
        qryv.at(n - 1)->setText(text);
}

void FindPanel::tickFollows(int row) {
    if (row < qryv.size())
        qryc.at(row)->setChecked(!qryv.at(row)->text().trimmed().isEmpty());
}

void FindPanel::setTabOrder() {
    QWidget* previous = nullptr;
    const auto follow = [&previous](QWidget* w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int i = 0; i < qryf.size(); ++i) {
        follow(qryf.at(i));
        follow(qryv.at(i));
    }
    follow(btnfindok);
    follow(btnfindno);
}
