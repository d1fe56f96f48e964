#pragma once

#include <QString>
#include <QVariant>

// Numbering of a project's teams.
namespace TeamKeys {

// The statement giving the greatest team key of a project read as a number; keys that
// are not all digits take no part. One bound value: the project key.
QString maxNumericKeySql();

// The key after `numericMax` (the result of maxNumericKeySql): "01" when there is none,
// otherwise the number + 1 in two digits at least ("02", "10", "100").
QString nextKey(const QVariant& numericMax);

// A display order: the number in two digits at least.
QString sortText(int number);

} // namespace TeamKeys
