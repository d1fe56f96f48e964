#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <utility>

// Small makers of named widgets for panels built in code: each widget gets its object name
// (the name tests and window texts find it by) and its parent. An editor made without a
// parent takes the panel it is added to.
namespace WidgetFactory {

// Any widget, made by its constructor from `args` (the last of them its parent, none for a
// widget without one yet) and named `name`.
template <typename W, typename... Args>
W* make(const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

inline QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    return make<QLabel>(name, text, parent);
}

inline QLineEdit* edit(const QString& name, const QString& text = QString(), QWidget* parent = nullptr) {
    return make<QLineEdit>(name, text, parent);
}

inline QCheckBox* check(const QString& name, const QString& text, bool checked, QWidget* parent) {
    auto* c = make<QCheckBox>(name, text, parent);
    c->setChecked(checked);
    return c;
}

// A button that Enter in the panel does not press unless it has the focus.
inline QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = make<QPushButton>(name, text, parent);
    b->setAutoDefault(false);
    return b;
}

inline QComboBox* combo(const QString& name, QWidget* parent = nullptr) {
    return make<QComboBox>(name, parent);
}

inline QRadioButton* radio(const QString& name, const QString& text, QWidget* parent) {
    return make<QRadioButton>(name, text, parent);
}

inline QGroupBox* group(const QString& name, const QString& title, QWidget* parent) {
    return make<QGroupBox>(name, title, parent);
}

inline QSpinBox* spin(const QString& name, int min, int max, int value, QWidget* parent) {
    auto* s = make<QSpinBox>(name, parent);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

} // namespace WidgetFactory
