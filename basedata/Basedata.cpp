#include "Basedata.h"

namespace Basedata {
void registerWindows() {}
} // namespace Basedata
