#pragma once

#include "ProgramFolder.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

class TFdata;
struct ReportDocument;

// A fresh program folder (ProgramFolder) for the tests of windows: boxes are scripted and
// sounds recorded. `start()` runs the data module's creation there and installs it as Fdata.
class TestProgramFolder : public ProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder() override;

    // Creates the data module in the folder; fails the test when the creation fails.
    TFdata* start();
    TFdata* data() const { return data_.get(); }

private:
    std::unique_ptr<TFdata> data_;
};

// The object named `name` among the descendants of `parent`: a control, an action, a query, as
// tests reach the parts of a window. A missing one stops the run, naming what was sought.
template <typename T>
T* named(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(parent->objectName()), T::staticMetaObject.className(),
               qPrintable(name));
    return found;
}

template <typename T>
T* named(const QObject* parent, const char* name) {
    return named<T>(parent, QString::fromLatin1(name));
}

// The coupon template the build lays out for the language ("gb" or "big5"); the test stops
// when it is missing.
ReportDocument builtCouponTemplate(const QString& language = QStringLiteral("gb"));

// While it lives, no file of the process may grow beyond `bytes` (a write past it fails as on a
// full disk); the limit and the signal it raises are restored at its end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    quint64 saved_ = 0;
    void (*oldHandler_)(int) = nullptr;
};
