#include "ProgramFolder.h"

#include "Catalogue.h"
#include "Database.h"
#include "MsgCipher.h"
#include "Password.h"
#include "Session.h"
#include "Sql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTest>

QString builtAppDir() {
    return QStringLiteral(MVDJ_APP_DIR) + QLatin1Char('/');
}

ProgramFolder::ProgramFolder() {
    Password::setFastForTests(true);
    for (const char* name : {"djmsg_gb.ini", "djmsg_big5.ini", "mvdj.udl"})
        QFile::copy(builtAppDir() + QLatin1String(name), path() + QLatin1String(name));
}

ProgramFolder::~ProgramFolder() {
    database_.reset();
    catalogue_.reset();
    session_.reset();
    for (const QString& name : {Database::ado, Database::adocj}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QString ProgramFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

QString ProgramFolder::file(const QString& name) const {
    return path() + name;
}

void ProgramFolder::writeFile(const QString& name, const QByteArray& data) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file(name)));
    f.write(data);
}

void ProgramFolder::open() {
    session_ = std::make_unique<Session>(path());
    session_->language = QStringLiteral("gb");
    catalogue_ = std::make_unique<Catalogue>();
    catalogue_->LoadMessages(path(), session_->language, QByteArray(MsgCipher::DefaultKey));
    database_ = std::make_unique<Database>(path());
    const Database::Result opened = database_->open(QStringLiteral("mvdj.udl"));
    QVERIFY2(opened.ok, qPrintable(opened.reason));
}

void ProgramFolder::login(const QString& user, const QString& item) {
    Session* session = Session::current();
    QVERIFY(session);
    QSqlQuery row = Sql::run(
        Database::ado, QStringLiteral("select ur_name, ur_flagdj, ur_flagjk from sys_user where ur_no = ?"),
        {user});
    session->userno = user;
    if (row.next()) {
        session->username = row.value(0).toString().left(20);
        session->flagdj = row.value(1).toBool();
        session->flagjk = row.value(2).toBool();
    }
    session->itemfile = item;
}
