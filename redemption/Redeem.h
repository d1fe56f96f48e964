#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class Query;

// The prize of a level as the redemption window's six prize boxes show it.
struct PrizeInfo {
    bool found = false;
    QString level;
    QString caption;
    QString qty;
    QString per;
    QString jiabin;
    QString remark;
};

namespace Sql {
class DeferredSync;
class Prepared;
} // namespace Sql

// The rules of redemption, without widgets, for the redemption window and the records
// window alike: which winner a number is, the prize of a level, the checks before
// recording, and the write of one redemption record (dj_rut) of a project. Every look-up
// is one statement on an index, with every value bound, prepared once per Redeem and run
// again for each number. Refusals are answers, not exceptions.
//
// A number is redeemed at most once per project, also with two copies of the program
// on one database: the write takes the database's write lock first (BEGIN IMMEDIATE),
// checks under it, numbers the row and writes it in that same transaction; the unique
// index on (dr_file, dr_num) refuses anything that still slips through.
class Redeem {
public:
    Redeem(const QString& connection, const QString& itemfile);
    ~Redeem();
    Redeem(const Redeem&) = delete;
    Redeem& operator=(const Redeem&) = delete;

    // The longest winner number (win_rut.jw_num) and verify code (dj_rut.dr_verify) stored.
    // Longer input is refused as a whole: looked up cut, it could be another winner.
    static constexpr int numberWidth = 20;
    static constexpr int verifyWidth = 30;

    const QString& connection() const { return connection_; }
    const QString& itemfile() const { return itemfile_; }

    // --- look-ups ---

    // A valid winner of the project (jw_invalid <> 'Y'; NULL is refused too) found by the
    // trimmed number, ignoring letter case: its number as stored and its level.
    struct Winner {
        bool found = false;
        QString number;
        QString level;
    };
    Winner validWinner(const QString& typed) const;
    // The same, for callers that want only parts of it; false when there is none.
    bool findValidWinner(const QString& typed, QString* number, QString* level) const;
    // How many redemptions of the project hold the number.
    int redemptionCount(const QString& number) const;
    // The number of one earlier redemption of the project that used the verify code
    // (trimmed), or a null text when none did.
    QString verifyUsedBy(const QString& code) const;
    // The project's highest running number + 1 (1 for the first redemption).
    int nextRunningNumber() const;
    // The first prize of the project (in key order) whose jx_level equals the level
    // exactly; an empty level finds none.
    PrizeInfo prizeOfLevel(const QString& level) const;

    // The statements above, for checking their query plans.
    static QStringList lookupStatements();

    // --- the number check, when the focus leaves the number box ---
    enum class NumberStatus {
        Empty,           // nothing typed: the box and the level are emptied
        TooLong,         // longer than numberWidth: refused without a look-up
        NotFound,        // not a valid winner of the project ("0072", the text as typed)
        Found,           // a valid winner not yet redeemed ("0092")
        AlreadyRedeemed, // a valid winner already redeemed ("0074"); number and level are kept
    };
    struct NumberCheck {
        NumberStatus status = NumberStatus::Empty;
        QString number; // as stored
        QString level;  // the winner's jw_level
    };
    NumberCheck checkNumber(const QString& typed) const;

    // --- the checks before recording, in their order; the first that fails answers ---
    enum class Refusal {
        None,
        NumberEmpty,         // the number box is empty
        NumberTooLong,       // the number is longer than numberWidth
        VerifyTooLong,       // the code is longer than verifyWidth
        VerifyMissingAll,    // "0075": the rule "*" asks every number for a code
        VerifyMissingPrefix, // "0077": the number begins with an item of the rule
        VerifyEqualsNumber,  // "0093": the code is the number itself
        AlreadyRedeemed,     // "0074"
        VerifyUsed,          // "0076": the code served an earlier redemption (usedBy)
        NotAWinner,          // "0072": the number is no valid winner (at the write only)
        DatabaseReplaced,    // the database file was deleted or replaced since it was opened
                             // (at the write only): nothing can be recorded until a restart
    };
    struct Check {
        Refusal refusal = Refusal::None;
        QString usedBy; // VerifyUsed: dr_num of the earlier redemption
    };
    // Whether the verify rule asks this number for a code that the verify box lacks:
    // VerifyMissingAll, VerifyMissingPrefix or None.
    static Refusal verifyMissing(const QString& number, const QString& verify, const QString& verifyvalue);
    // The checks that need no database (empty or too long a number, missing or too long a
    // code, code equal to the number).
    static Check checkTyped(const QString& number, const QString& verify, const QString& verifyvalue);
    // Every check, those of the database included. `verify` is the verify box's text as typed.
    Check checkRecording(const QString& number, const QString& verify, const QString& verifyvalue,
                         bool verifymulti) const;

    // --- recording ---
    struct Input {
        QString number; // the number box's text (the stored form after the number check)
        QString verify; // the verify box's text as typed; empty when none
        QString user;   // the logged-in user's name
        bool verifymulti = false;
        QDateTime now; // the moment of the redemption; the current one when invalid
    };
    // The record as written (when check.refusal is None).
    struct Written {
        Check check;    // refusal found under the write lock; None when written
        int index = 0;  // dr_index
        QString number; // dr_num
        QString verify; // dr_verify
        QString level;  // dr_level
        QString user;   // dr_createname
        QDate date;     // dr_createdate
        QString time;   // dr_createtime, "HH:NN"
    };
    // Checks under the write lock that the database file is still the one its name points
    // at (DatabaseReplaced otherwise), that the number is a valid winner, not yet redeemed,
    // and (unless verifymulti) that the code is unused, then inserts the record with the
    // next running number, all in one transaction. The record holds the winner's number
    // as stored and its own level. A failed write throws DbError and leaves nothing
    // written; when the unique index refused the number (another program recorded it
    // first), the answer is the refusal AlreadyRedeemed instead.
    Written write(const Input& in) const;
    // One redemption recorded durably, as the redemption window records it: a redemption is
    // shown as done only once it is on the disk, and read back a moment later. write() commits
    // the record with the commit's disk sync held back; syncToDisk() puts it on the disk, and
    // nothing shows it as done before syncToDisk() has returned; the caller then spends the
    // pause before the read-back on showing it, and readBack() waits out the rest of the pause
    // and checks that the record is stored.
    class Recording {
    public:
        // Between a write and its read-back.
        static constexpr qint64 readBackPauseNs = 10'000'000;

        explicit Recording(const Redeem& redeem);
        // A write not yet synced is synced here (a failure then goes unreported).
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

        // Redeem::write with the commit's sync held back; throws DbError as it does.
        Written write(const Input& in);
        // Throws DbError when the record could not be put on the disk.
        void syncToDisk();
        // True when the written record is stored in the file the database's name points at,
        // asked once the pause after the write is over.
        bool readBack();

    private:
        const Redeem& redeem_;
        std::unique_ptr<Sql::DeferredSync> durability_;
        QElapsedTimer sinceWrite_;
        QString number_;
    };

    // The record's columns by name, for a list that shows it.
    static QVariantMap columns(const Written& written, const QString& itemfile);

    // The new-row step of the records window: project, creator, date, time "HH:NN", no
    // running number.
    void fillNewRow(Query* qy, const QString& user, const QDateTime& now) const;
    // The post step: a row without a running number gets the project's highest + 1.
    // Call it inside the write's transaction.
    void assignRunningNumber(Query* qy) const;

    // The read-back check after a write: the number has a stored redemption.
    bool isStored(const QString& number) const { return redemptionCount(number) > 0; }

    // --- prize levels ---

    // Loads the project's prize levels into `jianpin` (the data module's qy_jianpin).
    void loadPrizes(Query* jianpin) const;

private:
    struct Statements;
    Statements& statements() const;
    Check checkStored(const QString& number, const QString& verify, bool verifymulti) const;

    QString connection_;
    QString itemfile_;
    mutable std::unique_ptr<Statements> statements_;
};
