#pragma once

#include "ProgramFolder.h"

#include <QString>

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

// The coupon template the build lays out for the language ("gb" or "big5"); the test stops
// when it is missing.
ReportDocument builtCouponTemplate(const QString& language = QStringLiteral("gb"));
