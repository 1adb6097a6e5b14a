/*
 * Turns input, rest and frame timings into one choice per frame, exact or screen-sized. beginFrame
 * only reads the state; input, rest and drawn change it, so a frame begun must be reported through
 * frameEnded.
 */
#include "session/InteractiveDetail.h"

namespace fernwick {

void InteractiveDetail::input(double nowMs) {
    // Cleared only when an interaction starts, so repeated input during a drag keeps the record
    // that a frame was drawn.
    if (!interacting_) drawnInInput_ = false;
    interacting_ = true;
    restAfterFrame_ = false;  // the input goes on: its own rest will come
    lastInputMs_ = nowMs;
}

bool InteractiveDetail::rest() {
    if (interacting_ && !drawnInInput_ && exactTooSlow()) {
        restAfterFrame_ = true;
        return false;
    }
    interacting_ = false;
    return shownScreenSized_;
}

bool InteractiveDetail::screenSized(double nowMs) const {
    if (!interacting_ || nowMs - lastInputMs_ > kLostTimerMs) return false;
    return exactTooSlow();
}

bool InteractiveDetail::drawn(bool screenSized, double ms) {
    shownScreenSized_ = screenSized;
    // Screen-sized frames leave the exact cost alone: after a 35 ms exact frame, quick ones cannot
    // bring it under the 20 ms budget and flip the choice mid-drag.
    if (!screenSized) exactMs_ = ms;
    if (interacting_) drawnInInput_ = true;
    if (!restAfterFrame_) return false;
    restAfterFrame_ = false;
    return rest();
}

InteractiveDetail::Frame InteractiveDetail::beginFrame(double nowMs) const {
    Frame frame;
    frame.screenSized = screenSized(nowMs);
    frame.timed = !frame.screenSized;
    return frame;
}

bool InteractiveDetail::frameEnded(const Frame& frame, double ms, bool behind) {
    const bool restedMeanwhile = drawn(frame.screenSized, ms);
    return behind || restedMeanwhile;
}

}  // namespace fernwick
