#pragma once

#include "IniFile.h"
#include "Query.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Catalogue;
class Database;
class Session;
class QWidget;

// The data module: the scratch and shared queries and the window-text file, on top of the
// program's database, message catalogue and session, which it makes and holds. Created
// first, it lives until the program ends.
//
// Code that needs only the catalogue, the session or the database reaches them through
// Catalogue.h, MsgBox.h, Session.h and Database.h; the calls below that only pass on to them
// are kept for the windows that use the data module anyway.
class TFdata : public QObject {
    Q_OBJECT
    // Made first: the session's values below refer into the session.
    std::unique_ptr<Session> session_;
    std::unique_ptr<Catalogue> catalogue_;
    std::unique_ptr<Database> database_;

public:
    // `appPath`: the program folder (the executable's folder in the program, a temporary
    // folder in tests).
    explicit TFdata(const QString& appPath, QObject* parent = nullptr);
    ~TFdata() override;

    // The creation steps. Returns false when the program cannot go on (the database
    // could not be opened, or the program folder cannot be written); the reason has
    // been shown then.
    bool DataModuleCreate();

    // The integrity check of the program's database, begun when it was opened, runs while
    // the login window shows; this waits for its answer. A damaged database is refused as
    // at the open: the failure box (its details naming the fault and the file), the
    // connection closed, false returned. True when the file is sound or was just made.
    bool CheckIntegrity();

    // Opens the program's database again, as the start opened it (after the compaction, which
    // closes the program's connection). False with the reason in `error` when it cannot be
    // opened.
    bool ReopenDatabase(QString* error);

    // The failure box of the database open, the reason and the file in its details.
    void showOpenFailure(const QString& reason) const;

    Database& database() { return *database_; }
    Catalogue& catalogue() { return *catalogue_; }
    Session& session() { return *session_; }

    // Connections, by name (those of Database).
    static const QString& ado;
    static const QString& adocj;

    Query* qy_tmp = nullptr;
    Query* qy_itemmana = nullptr;
    Query* qy_dj_item = nullptr;
    Query* qy_user = nullptr;
    Query* qy_win_qry = nullptr;
    Query* qy_state = nullptr;
    Query* qycj = nullptr;
    Query* qy_jianpin = nullptr;

    // The window-text file, open for the whole run.
    IniFile* inilang = nullptr;

    // The session's values (Session).
    QString& userno;
    QString& username;
    QString& language;
    QString& itemfile;
    QString& apppath; // ends with "/"
    QString& datefmt;
    bool& flagdj;
    bool& flagjk;
    bool isAdmin() const;
    void setCurrentProject(const QString& key);
    QString GetAbsPath(QChar mode, const QString& path) const;
    QString GetRelPath(QChar mode, const QString& path) const;

    // The start-up settings file cntdj.ini.
    IniFile& cntdj() { return *cntdj_; }

    // The message catalogue (Catalogue, MsgBox).
    void LoadMessages();
    QString GetMsg(const QString& code) const;
    QString FormatMsg(const QString& code, const QStringList& args) const;
    int MsgBox(const QString& code, const QString& captionCode, int flags,
               const QStringList& args = {}) const;

    // Window texts.
    bool HasFormCaptions(const QString& name) const;
    void ReadFormCaptions(QWidget* window);
    void WriteFormCaptions(QWidget* window);
    void LoadFieldLabels();
    // The localisation step every window runs first when it is created.
    void LocalizeForm(QWidget* window);

    // Opens the current project's query and the per-level counts (project opening).
    void OpenProjectQueries();

private:
    void declareFields();
    QString dataLinkName() const;

    std::unique_ptr<IniFile> cntdj_;
    std::unique_ptr<IniFile> inilangFile_;
};

extern TFdata* Fdata;
