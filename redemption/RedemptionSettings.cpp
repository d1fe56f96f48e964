#include "RedemptionSettings.h"

#include "MainSettings.h"

namespace {
const MainSettings* source = nullptr;
} // namespace

const MainSettings& redemptionSettings() {
    static const MainSettings none;
    return source ? *source : none;
}

void setRedemptionSettings(const MainSettings* settings) {
    source = settings;
}
