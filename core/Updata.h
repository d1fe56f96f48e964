#pragma once

#include "IniFile.h"
#include "Query.h"

#include <QObject>

class IdleCheckpoint;
#include <QString>

#include <future>
#include <memory>

class QWidget;

// The data module: the database connections, the scratch and shared queries, the
// message catalogue, the window-text file, the path helpers and the login state.
// Created first, it lives until the program ends.
class TFdata : public QObject {
    Q_OBJECT
public:
    // `appPath`: the program folder (the executable's folder in the program, a
    // temporary folder in tests).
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

    // Tests: the answer of the integrity check, as if it had found `problems` ("" = sound).
    void setIntegrityForTests(const QString& problems);

    // The failure box of the database open, the reason and the file in its details.
    void showOpenFailure(const QString& reason) const;

    // Connections, by name.
    static const QString ado;   // the program's database
    static const QString adocj; // the lucky-draw database, opened by the import

    Query* qy_tmp = nullptr;
    Query* qy_msg = nullptr;
    Query* qy_itemmana = nullptr;
    Query* qy_dj_item = nullptr;
    Query* qy_user = nullptr;
    Query* qy_win_qry = nullptr;
    Query* qy_state = nullptr;
    Query* qycj = nullptr;
    Query* qy_jianpin = nullptr;

    // The window-text file, open for the whole run.
    IniFile* inilang = nullptr;

    // Login state and the values fixed at start-up.
    QString userno;
    QString username;
    QString language;
    QString itemfile;
    QString apppath; // ends with "/"
    QString datefmt;
    bool flagdj = false;
    bool flagjk = false;

    bool isAdmin() const { return userno == QLatin1String("ADMIN"); }

    // The start-up settings file cntdj.ini.
    IniFile& cntdj() { return *cntdj_; }

    // Stored paths: mode '1' against the program folder, '2' against the project folder.
    QString GetAbsPath(QChar mode, const QString& path) const;
    QString GetRelPath(QChar mode, const QString& path) const;

    // Message catalogue.
    void LoadMessages();
    QString GetMsg(const QString& code) const;
    // GetMsg(code) filled with the arguments (FormatError for a pattern asking for more).
    QString FormatMsg(const QString& code, const QStringList& args) const;
    // A message box with text and caption from the catalogue.
    int MsgBox(const QString& code, const QString& captionCode, int flags,
               const QStringList& args = {}) const;
    static bool DecryptStr(const QString& src, const QByteArray& key, QByteArray* out);
    QByteArray catalogueKey() const;

    // Window texts.
    bool HasFormCaptions(const QString& name) const;
    void ReadFormCaptions(QWidget* window);
    void WriteFormCaptions(QWidget* window);
    void LoadFieldLabels();
    // The localisation step every window runs first when it is created.
    void LocalizeForm(QWidget* window);

    // Opens the current project's query and the per-level counts (project opening).
    void OpenProjectQueries();

    // Makes `key` the current project (itemfile) and announces it: the main window opens it.
    void setCurrentProject(const QString& key);

    // Opens the program's database again, as the start opened it (after the compaction
    // replaced the file). False with the reason in `error` when it cannot be opened.
    bool ReopenDatabase(QString* error);

signals:
    // The current project has changed to the one in itemfile.
    void currentProjectChanged();

private:
    void declareFields();
    bool openDatabase(QString* error);
    bool openDatabaseFile(QString* error);

    QString dbFile_;
    std::future<QString> integrity_; // the problems the quick check found, "" when none
    std::unique_ptr<IdleCheckpoint> checkpoint_;
    std::unique_ptr<IniFile> cntdj_;
    std::unique_ptr<IniFile> inilangFile_;
};

extern TFdata* Fdata;

// The catalogue's text of `code` filled with `args`, for code that also runs without the data
// module (rules tested on their own): then the code followed by the values.
QString CatalogueText(const QString& code, const QStringList& args = {});
