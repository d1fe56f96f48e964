#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class Catalogue;
class Database;
class Session;

// A fresh program folder in a temporary directory, with the built message catalogues and the
// default data-link file. `open()` opens the program's database there, loads the catalogue
// and makes the session, as the start does, without the data module: what the tests of the
// rules need.
class ProgramFolder {
public:
    ProgramFolder();
    virtual ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const; // ends with "/"
    QString file(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& data) const;

    // Opens the database (gb catalogue, the data link mvdj.udl); fails the test when it cannot.
    void open();
    Database& database() { return *database_; }
    Catalogue& catalogue() { return *catalogue_; }

    // Logs in as `user` (no dialog) with the project `item` current, in the program's session.
    void login(const QString& user = QStringLiteral("ADMIN"), const QString& item = QString());

private:
    QTemporaryDir dir_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Catalogue> catalogue_;
    std::unique_ptr<Database> database_;
};

// The folder where the build lays out the program (build/app/).
QString builtAppDir();
