#pragma once

#include <QString>
#include <QVariant>

// The look-ups of the redemption records window, without widgets: the answers of Redeem in
// the records window's terms, and the records window's own question (another record of a
// number). Every value is bound.
namespace RecordRules {

// A prize level as the records window's prize group shows it.
struct Prize {
    QString level;
    QString caption;
    QString qty;
    QString remark;
};

// A valid winner of the project (Redeem::validWinner): the number as the winners list
// holds it, its level and the prize of that level (Redeem::prizeOfLevel).
struct Winner {
    bool found = false;
    QString number;
    QString level;
    Prize prize;
};

// `typed` is trimmed before the look-up; the comparison ignores letter case.
Winner validWinner(const QString& connection, const QString& itemfile, const QString& typed);

// The first prize of the project whose level is `level` (Redeem::prizeOfLevel; empty when
// there is none).
Prize prizeOfLevel(const QString& connection, const QString& itemfile, const QString& level);

// The running number of a stored record of the project that holds `number`, leaving out
// the record with the running number `ownIndex` (a null variant leaves out none); a null
// variant when there is no other record of the number.
QVariant recordedIndex(const QString& connection, const QString& itemfile, const QString& number,
                       const QVariant& ownIndex);

} // namespace RecordRules
