#include "TestSupport.h"

#include "Password.h"
#include "Prompt.h"
#include "Report.h"
#include "Sound.h"
#include "Sql.h"
#include "Updata.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>

QString builtAppDir() {
    return QStringLiteral(MVDJ_APP_DIR) + QLatin1Char('/');
}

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
    Password::setFastForTests(true);
    for (const char* name : {"djmsg_gb.ini", "djmsg_big5.ini", "mvdj.udl"})
        QFile::copy(builtAppDir() + QLatin1String(name), path() + QLatin1String(name));
}

TestProgramFolder::~TestProgramFolder() {
    if (Fdata == data_.get())
        Fdata = nullptr;
    data_.reset();
    for (const QString& name : {TFdata::ado, TFdata::adocj}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QString TestProgramFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

QString TestProgramFolder::file(const QString& name) const {
    return path() + name;
}

void TestProgramFolder::writeFile(const QString& name, const QByteArray& data) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file(name)));
    f.write(data);
}

TFdata* TestProgramFolder::start() {
    data_ = std::make_unique<TFdata>(path());
    Fdata = data_.get();
    if (!data_->DataModuleCreate())
        qWarning("the data module could not be created in %s", qPrintable(path()));
    return data_.get();
}

void TestProgramFolder::login(const QString& user, const QString& item) {
    TFdata* d = data_.get();
    QSqlQuery row = Sql::run(
        TFdata::ado, QStringLiteral("select ur_name, ur_flagdj, ur_flagjk from sys_user where ur_no = ?"),
        {user});
    d->userno = user;
    if (row.next()) {
        d->username = row.value(0).toString().left(20);
        d->flagdj = row.value(1).toBool();
        d->flagjk = row.value(2).toBool();
    }
    d->itemfile = item;
}
