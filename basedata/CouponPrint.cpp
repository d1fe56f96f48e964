#include "CouponPrint.h"

namespace CouponPrint {

void preview(const QString&, const QString&, Query*) {}

void design(const QString&, const QString&, Query*) {}

} // namespace CouponPrint
