#pragma once

#include <QObject>
#include <QString>

// Who works where: the program folder and the values fixed at the start, the logged-in user
// with the rights, and the current project. The data module makes the program's session;
// rules and their tests make their own.
class Session : public QObject {
    Q_OBJECT
public:
    // `appPath`: the program folder (the executable's folder in the program, a temporary
    // folder in tests).
    explicit Session(const QString& appPath, QObject* parent = nullptr);
    ~Session() override;

    // The program's session: the one made last, while it lives; null while there is none.
    static Session* current();

    // Fixed at the start.
    QString apppath;  // ends with "/"
    QString language; // "gb", "big5"
    QString datefmt;  // "YYYY/MM/DD" with the system's date separator

    // The login.
    QString userno;
    QString username;
    bool flagdj = false; // may redeem
    bool flagjk = false; // may import
    bool isAdmin() const { return userno == QLatin1String("ADMIN"); }

    // The current project (its key).
    QString itemfile;
    // Makes `key` the current project and announces it: the main window opens it.
    void setCurrentProject(const QString& key);

    // Stored paths: mode '1' against the program folder, '2' against the project folder.
    QString GetAbsPath(QChar mode, const QString& path) const;
    QString GetRelPath(QChar mode, const QString& path) const;

signals:
    // The current project has changed to the one in itemfile.
    void currentProjectChanged();
};
