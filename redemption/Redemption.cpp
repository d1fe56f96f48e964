#include "Redemption.h"

namespace Redemption {
void registerWindows() {}
} // namespace Redemption
