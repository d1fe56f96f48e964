#include "Basedata.h"
#include "Redemption.h"
#include "mvdj.h"

namespace {
void registerWindows() {
    Basedata::registerWindows();
    Redemption::registerWindows();
}
} // namespace

int main(int argc, char** argv) {
    return mvdjMain(argc, argv, registerWindows);
}
