/*
 * Records the timer and quit requests an application makes, and paints at once into the offscreen
 * context when asked.
 */
#include "cli/HeadlessWindowHost.h"

#include "app/TreeApp.h"

namespace fernwick {

void HeadlessWindowHost::startAnimationTimer() {
    timerRunning = true;
    ++timerStarts;
}

void HeadlessWindowHost::quit(int code) {
    quitRequested = true;
    exitCode = code;
}

void HeadlessWindowHost::paintNow() {
    if (!app) return;
    context_.makeCurrent();
    app->onPaint();
}

}  // namespace fernwick
