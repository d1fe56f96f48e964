#include "TestSupport.h"

#include "Prompt.h"
#include "Report.h"
#include "Sound.h"
#include "Updata.h"

ReportDocument builtCouponTemplate(const QString& language) {
    ReportDocument doc;
    if (!loadFr3(builtAppDir() + QStringLiteral("rpt_%1/default.fr3").arg(language), &doc, nullptr, false))
        qFatal("the shipped template of %s is missing: build the target appfiles", qPrintable(language));
    return doc;
}

TestProgramFolder::TestProgramFolder() {
    Prompt::setScripted(true);
    Prompt::clearAsked();
    Sound::setRecording(true);
    Sound::clearRecorded();
}

TestProgramFolder::~TestProgramFolder() {
    if (Fdata == data_.get())
        Fdata = nullptr;
    data_.reset();
}

TFdata* TestProgramFolder::start() {
    data_ = std::make_unique<TFdata>(path());
    Fdata = data_.get();
    if (!data_->DataModuleCreate())
        qWarning("the data module could not be created in %s", qPrintable(path()));
    return data_.get();
}
