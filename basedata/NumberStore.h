#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Stores built participant numbers as rows of the name list (table psnperson) of one
// project; the user-interface side of the number builder, without widgets.
//
// The project's numbers are read once (load); a number the project already has, in any
// team, is skipped. Numbers compare as the database compares them: letters without regard
// to case. New rows are kept and written in chunks, one transaction per chunk: a chunk is
// written when it holds chunkRows rows, when chunkMsecs have passed since its first row,
// and by flush(). Each call works within one hand-over, so no transaction stays open
// while the event loop runs.
class NumberStore : public QObject {
    Q_OBJECT
public:
    // The characters a participant number holds (pn_num is text(20)).
    static constexpr int kNumberWidth = 20;

    // The ct_index of the team that new rows go to, asked for each new number.
    using TeamOf = std::function<QString()>;

    NumberStore(const QString& project, TeamOf currentTeam, QObject* parent = nullptr);

    // Reads the project's numbers. Throws DbError.
    void load();

    // One built number. Returns false when the project already has it; otherwise keeps its
    // row (project key, number, the team currentTeam() names now) and returns true. May
    // write the chunk: throws DbError as flush() does. Throws AppError, keeping nothing,
    // while there is no project or no team (AddRefusal).
    bool AddNumber(const QString& number);

    // A batch of built numbers, in order, all going to the team currentTeam() names now.
    // Returns how many were new. Throws as AddNumber; the numbers before a failing chunk
    // write are kept.
    int AddNumbers(const QStringList& numbers);

    // Writes the kept rows in order in one transaction. When a row cannot be written, the
    // rows before it are written, it and the rows after it are dropped (and forgotten, so a
    // later number may try again), and DbError is thrown.
    void flush();

    void setChunk(int rows, int msecs);
    int pendingCount() const { return static_cast<int>(pending_.size()); }
    // Rows written so far by this store.
    int storedCount() const { return stored_; }

    // The form a number is compared in (ASCII letters folded, as SQLite's NOCASE does).
    static QString foldKey(const QString& number);

signals:
    // A chunk was written; `count` rows were added to psnperson.
    void stored(int count);

private:
    bool add(const QString& number, const QString& team);

    struct Row {
        QString number;
        QString team;
    };

    QString project_;
    TeamOf currentTeam_;
    QSet<QString> known_;
    QVector<Row> pending_;
    QElapsedTimer since_; // since the first kept row of the chunk
    // Each commit is a disk sync: the time limit, not the row count, usually ends a chunk.
    int chunkRows_ = 50000;
    int chunkMsecs_ = 250;
    int stored_ = 0;
};
