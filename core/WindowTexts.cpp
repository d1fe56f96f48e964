#include "WindowTexts.h"

#include "Errors.h"
#include "IniFile.h"
#include "MsgBox.h"
#include "Query.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace WindowTexts {
namespace {

const QString kFormname = QStringLiteral("Formname");
const QString kCaption = QStringLiteral("Caption");
const QString kCap = QStringLiteral("_cap");
const QString kHint = QStringLiteral("_hint");
const QString kField = QStringLiteral("_field");

bool isImage(const QLabel* label) {
    return !label->pixmap().isNull();
}

// Field labels stored with kinds the file knows: memo and floating-point fields have none.
bool hasFieldKey(const QueryField* f) {
    return f->isPersistent() && f->kind() != FieldKind::Memo && f->kind() != FieldKind::Float;
}

// Tab pages: the widget shown by a page of a QTabWidget, with its index.
bool tabPage(QObject* o, QTabWidget** tabs, int* index) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->parentWidget() || !w->parentWidget()->parentWidget())
        return false;
    auto* t = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
    if (!t)
        return false;
    const int i = t->indexOf(w);
    if (i < 0)
        return false;
    *tabs = t;
    *index = i;
    return true;
}

// Parts that Qt's composite widgets make for themselves: names beginning "qt_" or "_q_"
// (a line edit's clear action), the scroll buttons of a tab strip, the edit of a combo box.
bool isQtPart(const QObject* o) {
    const QString name = o->objectName();
    const QObject* p = o->parent();
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_")) ||
           qobject_cast<const QTabBar*>(p) || qobject_cast<const QComboBox*>(p) ||
           qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QMenuBar*>(p);
}

// The components of a window in order: the window's named descendants, Qt's own excluded.
QList<QObject*> components(QWidget* window) {
    QList<QObject*> out;
    for (QObject* o : window->findChildren<QObject*>()) {
        if (o->objectName().isEmpty() || isQtPart(o))
            continue;
        out << o;
    }
    return out;
}

// Writes texts into the file. One that cannot be written (a full disk, a read-only file or
// folder) is reported, once a run so that a full disk does not put a box before every
// window, and the window goes on with the texts it has.
void writeTexts(IniFile& ini, const QList<IniFile::Entry>& entries) {
    try {
        ini.writeStrings(entries);
    } catch (const IoError& e) {
        static QSet<QString> reported;
        if (reported.contains(ini.path()))
            return;
        reported.insert(ini.path());
        MsgBox(QStringLiteral("0373"), QStringLiteral("010"), Prompt::WarningOk, {e.message()});
    }
}

// The tool tip Qt makes up for an action without one: its text without "&" and "...".
QString automaticToolTip(const QAction* a) {
    QString text = a->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1String("\x01"), QLatin1String("&"));
    text.replace(QLatin1String("..."), QString());
    return text.trimmed();
}

} // namespace

void writeText(IniFile& ini, const QString& section, const QString& key, const QString& value) {
    writeTexts(ini, {{section, key, value}});
}

bool hasFormCaptions(const IniFile& ini, const QString& name) {
    return !ini.readString(kFormname, name).trimmed().isEmpty();
}

namespace {

// The keys a window writes and their design texts, in the order they are written.
QList<IniFile::Entry> designTexts(QWidget* window) {
    const QString section = window->objectName();
    QList<IniFile::Entry> out{{kFormname, section, section}, {kCaption, section, window->windowTitle()}};
    auto add = [&](const QString& key, const QString& value) { out.append({section, key, value}); };
    for (QObject* o : components(window)) {
        const QString n = o->objectName();
        if (auto* a = qobject_cast<QAction*>(o)) {
            add(n + kCap, a->text());
            const QString tip = a->toolTip();
            add(n + kHint, tip == a->text() || tip == automaticToolTip(a) ? QString() : tip);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            if (!isImage(l))
                add(n + kCap, l->text());
            add(n + kHint, l->toolTip());
        } else if (auto* b = qobject_cast<QPushButton*>(o)) {
            add(n + kCap, b->text());
            add(n + kHint, b->toolTip());
        } else if (auto* t = qobject_cast<QToolButton*>(o)) {
            if (t->defaultAction())
                continue;
            add(n + kCap, t->text());
            add(n + kHint, t->toolTip());
        } else if (auto* r = qobject_cast<QRadioButton*>(o)) {
            add(n + kCap, r->text());
        } else if (auto* c = qobject_cast<QCheckBox*>(o)) {
            add(n + kCap, c->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            add(n + kCap, g->title());
        } else if (auto* f = qobject_cast<QueryField*>(o)) {
            if (hasFieldKey(f))
                add(n + kField, f->displayLabel());
        } else {
            QTabWidget* tabs = nullptr;
            int index = -1;
            if (tabPage(o, &tabs, &index))
                add(n + kCap, tabs->tabText(index));
        }
    }
    return out;
}

} // namespace

void writeFormCaptions(IniFile& ini, QWidget* window) {
    // One write: a start interrupted here leaves the window either listed with all its keys
    // or not listed at all.
    writeTexts(ini, designTexts(window));
}

void readFormCaptions(IniFile& ini, QWidget* window) {
    // Keys missing from a listed window (a file written by an interrupted start, or edited by
    // hand) get the design texts, so nothing shows empty; then every key is read as usual,
    // all from one reading of the file.
    const IniFile::Snapshot once(ini);
    QList<IniFile::Entry> missing;
    for (const IniFile::Entry& e : designTexts(window))
        if (!ini.valueExists(e.section, e.key))
            missing.append(e);
    if (!missing.isEmpty())
        writeTexts(ini, missing);
    const QString section = window->objectName();
    window->setWindowTitle(ini.readString(kCaption, section, window->windowTitle()));
    for (QObject* o : components(window)) {
        const QString n = o->objectName();
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setText(ini.readString(section, n + kCap, a->text()));
            const QString hint = ini.readString(section, n + kHint, a->toolTip());
            if (!hint.isEmpty())
                a->setToolTip(hint);
        } else if (auto* l = qobject_cast<QLabel*>(o)) {
            if (isImage(l)) {
                l->setToolTip(ini.readString(section, n + kHint));
            } else {
                l->setText(ini.readString(section, n + kCap, l->text()));
                l->setToolTip(ini.readString(section, n + kHint, l->toolTip()));
            }
        } else if (auto* b = qobject_cast<QPushButton*>(o)) {
            b->setText(ini.readString(section, n + kCap));
            b->setToolTip(ini.readString(section, n + kHint));
        } else if (auto* t = qobject_cast<QToolButton*>(o)) {
            if (t->defaultAction())
                continue;
            t->setText(ini.readString(section, n + kCap));
            t->setToolTip(ini.readString(section, n + kHint));
        } else if (auto* r = qobject_cast<QRadioButton*>(o)) {
            r->setText(ini.readString(section, n + kCap, r->text()));
        } else if (auto* c = qobject_cast<QCheckBox*>(o)) {
            c->setText(ini.readString(section, n + kCap));
        } else if (qobject_cast<QGroupBox*>(o)) {
            // Group-box captions are written for translators but keep their design text.
        } else if (auto* f = qobject_cast<QueryField*>(o)) {
            if (hasFieldKey(f))
                f->setDisplayLabel(ini.readString(section, n + kField));
        } else {
            QTabWidget* tabs = nullptr;
            int index = -1;
            if (tabPage(o, &tabs, &index))
                tabs->setTabText(index, ini.readString(section, n + kCap));
        }
    }
}

void loadFieldLabels(IniFile& ini, QObject* owner) {
    const QString section = QStringLiteral("Fdata");
    const QList<QueryField*> fields = owner->findChildren<QueryField*>();
    const IniFile::Snapshot once(ini);
    if (!hasFormCaptions(ini, section)) {
        QList<IniFile::Entry> entries{{kFormname, section, section}, {kCaption, section, section}};
        for (QueryField* f : fields)
            if (hasFieldKey(f))
                entries.append({section, f->objectName() + kField, f->displayLabel()});
        writeTexts(ini, entries);
        return;
    }
    for (QueryField* f : fields)
        if (hasFieldKey(f))
            f->setDisplayLabel(ini.readString(section, f->objectName() + kField, f->rawDisplayLabel()));
}

} // namespace WindowTexts
