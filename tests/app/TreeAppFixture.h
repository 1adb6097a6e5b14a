#pragma once

#include <gtest/gtest.h>

#include "RecordingWindowHost.h"
#include "ScriptedPrompts.h"
#include "app/TreeApp.h"

namespace fernwick {

// The application wired to a recording window and scripted prompts, not yet
// started: a test of start-up sets the command line first.
class WiredAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app.attach(&window, &prompts);
    }
    void command(CommandId id) { app.onCommand(id); }

    TreeModel model;
    TreeApp app{model};
    RecordingWindowHost window;
    ScriptedPrompts prompts;
};

// The application without GL, started: commands that touch GL only do so
// once initGl ran.
class TreeAppFixture : public WiredAppFixture {
protected:
    void SetUp() override {
        WiredAppFixture::SetUp();
        app.onCreate();
        prompts.errors.clear();  // the default images may not be found from here
        window.invalidations = 0;
    }
};

}  // namespace fernwick
