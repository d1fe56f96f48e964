#include "TestSupport.h"

#include "Prompt.h"
#include "Report.h"
#include "Sound.h"
#include "Updata.h"

#include <csignal>
#include <sys/resource.h>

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

FileSizeLimit::FileSizeLimit(qint64 bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("getrlimit failed");
    saved_ = limit.rlim_cur;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("setrlimit failed");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(saved_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}
