#pragma once

#include <map>
#include <string>

#include "app/WindowHost.h"
#include "view/HeadlessContext.h"

namespace fernwick {

class TreeApp;

// The window an application object runs in when there is no window: its
// client area is the offscreen target, dialogs do nothing, and what the
// application asks of the window (timer, check marks, quit) is recorded.
class HeadlessWindowHost : public WindowHost {
public:
    explicit HeadlessWindowHost(HeadlessContext& context) : context_(context) {}

    // Painted by paintNow; may stay null when nothing paints synchronously.
    TreeApp* app = nullptr;

    int invalidations = 0;
    bool timerRunning = false;
    int timerStarts = 0;
    bool quitRequested = false;
    int exitCode = 0;
    std::string status;
    std::map<CommandId, bool> checked;

    void invalidate() override { ++invalidations; }
    void setChecked(CommandId command, bool on) override { checked[command] = on; }
    void startAnimationTimer() override;
    void stopAnimationTimer() override { timerRunning = false; }
    void quit(int code) override;
    void makeCurrent() override { context_.makeCurrent(); }
    void paintNow() override;
    void showStatus(const std::string& text) override { status = text; }
    int clientWidth() const override { return context_.width(); }
    int clientHeight() const override { return context_.height(); }

    void openCurveDialog(CommandId) override {}
    void openAdvancedProperties() override {}
    void openAbout() override {}

private:
    HeadlessContext& context_;
};

}  // namespace fernwick
