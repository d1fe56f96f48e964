#include "FieldLink.h"

#include "Catalogue.h"
#include "Errors.h"
#include "Query.h"
#include "TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

void setFieldText(Query* query, const QString& fieldName, const QString& text) {
    QueryField* f = query->field(fieldName);
    if (!f->isNumeric() || f->kind() == FieldKind::Boolean) {
        query->setValue(fieldName, text);
        return;
    }
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        query->setValue(fieldName, QVariant());
        return;
    }
    bool ok = false;
    if (f->kind() == FieldKind::Integer || f->kind() == FieldKind::SmallInt) {
        const qlonglong i = s.toLongLong(&ok);
        if (ok) {
            query->setValue(fieldName, i);
            return;
        }
    } else {
        const double d = s.toDouble(&ok);
        if (ok) {
            query->setValue(fieldName, d);
            return;
        }
    }
    throw AppError(CatalogueText(QStringLiteral("0103"), {s, f->displayLabel()}));
}

FieldLink::FieldLink(Query* query, const QString& fieldName, QWidget* editor)
    : QObject(editor), query_(query), fieldName_(fieldName), editor_(editor) {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        connect(e, &QLineEdit::textEdited, this, &FieldLink::userChanged);
        if (const QueryField* f = query->findField(fieldName); f && f->size() > 0 && !f->isNumeric())
            e->setMaxLength(f->size());
        TextLimit::guard(e);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(editor)) {
        connect(m, &QPlainTextEdit::textChanged, this, [this] {
            if (!showing_)
                userChanged();
        });
    } else if (auto* c = qobject_cast<QCheckBox*>(editor)) {
        connect(c, &QCheckBox::clicked, this, [this] {
            userChanged();
            updateRecord();
        });
    } else if (auto* b = qobject_cast<QComboBox*>(editor)) {
        b->setProperty("dataBound", true);
        if (b->isEditable())
            connect(b, &QComboBox::editTextChanged, this, [this] {
                if (!showing_)
                    userChanged();
            });
        connect(b, &QComboBox::activated, this, [this] {
            userChanged();
            updateRecord();
        });
    }
    editor->installEventFilter(this);
    connect(query, &Query::currentChanged, this, [this] {
        if (!paused_)
            refresh();
    });
    connect(query, &Query::rowsReset, this, [this] {
        if (!paused_)
            refresh();
    });
    connect(query, &Query::rowChanged, this, [this](int row) {
        if (!paused_ && row == query_->recNo() && !modified_)
            refresh();
    });
}

void FieldLink::setPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    if (!paused_)
        refresh();
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::FocusOut && modified_)
        updateRecord();
    return QObject::eventFilter(watched, event);
}

void FieldLink::userChanged() {
    if (showing_)
        return;
    modified_ = true;
    if (query_->isActive() && query_->state() == Query::State::Browse)
        query_->edit();
}

QString FieldLink::editorText() const {
    if (auto* e = qobject_cast<QLineEdit*>(editor_))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(editor_))
        return m->toPlainText();
    if (auto* c = qobject_cast<QCheckBox*>(editor_))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* b = qobject_cast<QComboBox*>(editor_)) {
        if (b->isEditable())
            return b->currentText();
        const QVariant data = b->currentData();
        return data.isValid() ? data.toString() : b->currentText();
    }
    return QString();
}

void FieldLink::updateRecord() {
    if (!modified_ || !editor_)
        return;
    modified_ = false;
    if (!query_->isActive())
        return;
    if (query_->state() == Query::State::Browse)
        query_->edit();
    if (qobject_cast<QCheckBox*>(editor_))
        query_->setValue(fieldName_, qobject_cast<QCheckBox*>(editor_)->isChecked());
    else
        setFieldText(query_, fieldName_, editorText());
}

void FieldLink::refresh() {
    if (!editor_)
        return;
    modified_ = false;
    const QueryField* f = query_->isActive() ? query_->findField(fieldName_) : nullptr;
    const QVariant v = f ? f->value() : QVariant();
    const QString text = v.isNull() ? QString() : v.toString();
    showing_ = true;
    if (auto* e = qobject_cast<QLineEdit*>(editor_)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(editor_)) {
        m->setPlainText(text);
    } else if (auto* c = qobject_cast<QCheckBox*>(editor_)) {
        c->setChecked(f && f->asBoolean());
    } else if (auto* b = qobject_cast<QComboBox*>(editor_)) {
        int index = b->findData(v);
        if (index < 0)
            index = b->findText(text);
        if (b->isEditable()) {
            b->setCurrentIndex(index);
            b->setEditText(text);
        } else {
            b->setCurrentIndex(index);
        }
    }
    showing_ = false;
}
