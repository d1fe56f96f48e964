#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// Small makers of named widgets for panels built in code: each widget gets its object name
// (the name tests and window texts find it by) and its parent. An editor made without a
// parent takes the panel it is added to.
namespace WidgetFactory {

// Any widget made by its (parent) constructor.
template <typename W>
W* make(const QString& name, QWidget* parent = nullptr) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

inline QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

inline QLineEdit* edit(const QString& name, const QString& text = QString(), QWidget* parent = nullptr) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

inline QCheckBox* check(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

// A button that Enter in the panel does not press unless it has the focus.
inline QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

inline QComboBox* combo(const QString& name, QWidget* parent = nullptr) {
    return make<QComboBox>(name, parent);
}

inline QRadioButton* radio(const QString& name, const QString& text, QWidget* parent) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

inline QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

inline QSpinBox* spin(const QString& name, int min, int max, int value, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

} // namespace WidgetFactory
