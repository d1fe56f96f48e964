#include "PhotoEdit.h"

#include "Query.h"
#include "WidgetFactory.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

PhotoEdit::PhotoEdit(QWidget* parent) : QWidget(parent) {
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
    text_ = WidgetFactory::edit(QStringLiteral("text"), QString(), this);
    text_->setReadOnly(true);
    add_ = WidgetFactory::make<QToolButton>(QStringLiteral("add"), this);
    add_->setText(QStringLiteral("+"));
    remove_ = WidgetFactory::make<QToolButton>(QStringLiteral("remove"), this);
    remove_->setText(QStringLiteral("-"));
    for (QToolButton* b : {add_, remove_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(22);
    }
    box->addWidget(text_, 1);
    box->addWidget(add_);
    box->addWidget(remove_);
    setFocusProxy(text_);
    connect(add_, &QToolButton::clicked, this, [this] { emit buttonClicked(0); });
    connect(remove_, &QToolButton::clicked, this, [this] { emit buttonClicked(1); });
    text_->installEventFilter(this);
}

void PhotoEdit::bind(Query* query, const QString& fieldName) {
    query_ = query;
    fieldName_ = fieldName;
    connect(query, &Query::currentChanged, this, &PhotoEdit::refresh);
    connect(query, &Query::rowsReset, this, &PhotoEdit::refresh);
    connect(query, &Query::rowChanged, this, [this](int row) {
        if (row == query_->recNo())
            refresh();
    });
    connect(query, &Query::closed, this, &PhotoEdit::refresh);
}

void PhotoEdit::refresh() {
    const bool has = query_ && query_->isActive() && query_->recNo() >= 0;
    text_->setText(has ? query_->text(fieldName_) : QString());
    text_->setCursorPosition(0);
}

bool PhotoEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::ControlModifier) {
            emit buttonClicked(0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
