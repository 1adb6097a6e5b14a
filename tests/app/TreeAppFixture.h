#pragma once

#include <gtest/gtest.h>

#include "RecordingWindowHost.h"
#include "ScriptedPrompts.h"
#include "app/TreeApp.h"

namespace fernwick {

// The application without GL: commands that touch GL only do so once initGl ran.
class TreeAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app.mainWindow = &window;
        app.prompts = &prompts;
        app.onCreate();
        prompts.errors.clear();  // the default images may not be found from here
        window.invalidations = 0;
    }
    void command(CommandId id) { app.onCommand(static_cast<int>(id)); }

    TreeModel model;
    TreeApp app{model};
    RecordingWindowHost window;
    ScriptedPrompts prompts;
};

}  // namespace fernwick
