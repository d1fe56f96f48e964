#pragma once

#include <QString>
#include <QVariant>

// The rules a prize level keeps: its key, and the draws that follow from the number of
// prizes and the prizes drawn per draw.
namespace PrizeRules {

// The statement counting a project's stored prize levels (one bound value: the project key).
QString countSql();

// The key proposed for a new prize level: "A" and the stored count + 1 in two digits at
// least (A01 ... A99, A100). It is not compared with the keys already stored.
QString nextKey(qint64 storedCount);

// A quantity or per-draw count typed into its editor: 0 or less becomes 1.
int atLeastOne(int value);

// The draws of a prize: `count` is the number of draws (quantity div per-draw count, plus
// one for a remainder), `mod` the size of the last, partial draw, null when there is none.
struct Draws {
    int count = 0;
    QVariant mod;
};
// Throws AppError when `per` is 0.
Draws draws(int qty, int per);

// A row after its quantity or per-draw editor validated a value.
struct Counts {
    int qty = 1;
    int per = 1;
    Draws draws;
};
// `typed` is the value the editor validated (raised to 1 when 0 or less); `other` the
// row's stored value of the other column (`otherIsPer`: the per-draw count). A stored
// per-draw count of 0, less or empty (left by an import) is raised to 1 as well, so the
// draws can be computed; a stored quantity that is empty counts as 0.
Counts edited(int typed, const QVariant& other, bool otherIsPer);

// A pasted row's counts: quantity and per-draw count are taken as pasted (an empty
// quantity stays empty and gives 0 draws). Throws AppError when either is not a whole
// number, or when the per-draw count is 0 or empty.
struct Pasted {
    QVariant qty; // int, or null when empty
    int per = 1;
    Draws draws;
};
Pasted pasted(const QVariant& qty, const QVariant& per, const QString& qtyLabel = QStringLiteral("jx_qty"),
              const QString& perLabel = QStringLiteral("jx_per"));

} // namespace PrizeRules
