/*
 * Stands in for the real window in tests: requests are counted or stored in public fields, and
 * nothing is drawn, timed or closed. A test hands it to the application code, acts, and then reads
 * the fields.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/WindowHost.h"

namespace fernwick {

// A window that only records what the application asks of it.
class RecordingWindowHost : public WindowHost {
public:
    void invalidate() override { ++invalidations; }
    void setChecked(CommandId command, bool checked) override { checks[command] = checked; }
    void startAnimationTimer() override {
        // Starts and stops are counted even when they change nothing, so a repeated start shows in
        // the count while timerRunning stays true.
        ++timerStarts;
        timerRunning = true;
    }
    void stopAnimationTimer() override {
        ++timerStops;
        timerRunning = false;
    }
    void startRestTimer(int ms) override { restTimers.push_back(ms); }
    void quit(int exitCode) override { quitCodes.push_back(exitCode); }
    void makeCurrent() override { ++makeCurrents; }
    void paintNow() override { ++synchronousPaints; }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
    void openCurveDialog(CommandId designCommand) override { curveDialogs.push_back(designCommand); }
    void openAdvancedProperties() override { ++advancedDialogs; }
    void openAbout() override { ++aboutBoxes; }

    int invalidations = 0;
    // Holds the last state set for each command; a command never set has no entry.
    std::map<CommandId, bool> checks;
    int timerStarts = 0;
    int timerStops = 0;
    bool timerRunning = false;
    std::vector<int> restTimers;
    std::vector<int> quitCodes;
    int makeCurrents = 0;
    int synchronousPaints = 0;
    std::vector<std::string> statuses;
    // The size reported to the application, which a test may change to act out a resize.
    int width = 584;
    int height = 539;
    std::vector<CommandId> curveDialogs;
    int advancedDialogs = 0;
    int aboutBoxes = 0;
};

}  // namespace fernwick
