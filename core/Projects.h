#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

class Query;

// The rules of the project lifecycle that need no window: key numbering, creating,
// deleting and clearing a project in the database, the project folders, the joined
// subtitle line and the confirmation code of destructive actions.
namespace Projects {

// The next key of a year: "YYYY" followed by the year's highest running number + 1,
// at least three digits ("2024001", "2024008", "20241000"). `keys` are keys of that
// year; the running number is the numeric value of everything after the year, so a
// year with 999 projects goes on with "1000", "1001" and so on, and a key given is
// always one that no project holds. Keys whose rest is not a number are passed over.
QString nextKey(const QStringList& keys, int year);
// The same, from the keys stored on the connection, for the year of `day`.
QString nextKey(const QString& connection, const QDate& day);

// A new project as the project panel describes it.
struct NewProject {
    QString key;
    QString name;
    QString remark;
    QString cjport;
    QString cjitem;
    QString mode; // "1" number draw, "2" photo draw
    bool copyPrizes = false;
    bool copyNames = false;
    // The project current when "new" was chosen (empty: none) and its counts.
    QString currentKey;
    int currentSumjx = 0;
    int currentSumpsn = 0;
};

// Creates a project in one transaction: its dj_item row; the deletion of any rows
// still filed under its key in the five project tables; with copyPrizes the current
// project's prizes whose key begins with "A" and its prize count; with copyNames its
// teams and names (the names unlocked) and its name count, else the one team "default".
// Throws DbError after rolling everything back.
void create(const QString& connection, const NewProject& project);

// Deletes a project's rows from jianpin, win_rut, psnperson, psnteam, dj_rut and its
// dj_item row, in one transaction. Throws DbError after rolling back.
void remove(const QString& connection, const QString& key);

// Deletes a project's winners and redemption records in one transaction; teams, names,
// prizes and the project row stay. Throws DbError after rolling back.
void clearData(const QString& connection, const QString& key);

// Makes the project folder `apppath` + key and its subfolders jianpin, number and win,
// each only when missing. Throws IoError when a folder cannot be made.
void makeFolders(const QString& apppath, const QString& key);

// The subtitle line: " " + text for each switched-on subtitle in order; then every
// carriage return becomes a blank and every line feed goes.
QString joinSubtitles(const std::array<std::pair<bool, QString>, 3>& subtitles);
// The subtitle line of the current project's row in `qy_dj_item` (empty without a row).
QString subtitleTextOf(const Query* qy_dj_item);

// A confirmation code: four digits, each drawn uniformly from 0 to 8.
QString makeConfirmCode();
// The answer is right when it is exactly the code (blanks count).
bool confirmCodeMatches(const QString& code, const QString& answer);
// Tests: the next makeConfirmCode() gives `code`.
void setNextConfirmCode(const QString& code);

} // namespace Projects
