/*
 * Chooses screen-sized detail while input is recent and the last exact frame overran its budget.
 */
#include "view/InteractiveDetail.h"

namespace fernwick {

void InteractiveDetail::input(double nowMs) {
    interacting_ = true;
    lastInputMs_ = nowMs;
}

bool InteractiveDetail::rest() {
    interacting_ = false;
    return shownScreenSized_;
}

// Input older than kLostTimerMs lapses here even if rest() never came.
bool InteractiveDetail::screenSized(double nowMs) const {
    if (!interacting_ || nowMs - lastInputMs_ > kLostTimerMs) return false;
    return exactMs_ > kFrameBudgetMs;
}

// Only exact frames set exactMs_; a quick screen-sized time would flip the choice back.
void InteractiveDetail::drawn(bool screenSized, double ms) {
    shownScreenSized_ = screenSized;
    if (!screenSized) exactMs_ = ms;
}

}  // namespace fernwick
