#pragma once

#include <string>

#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "session/Camera.h"
#include "session/CommandId.h"
#include "session/InteractiveDetail.h"
#include "session/SavedDesign.h"

namespace fernwick {

// What a command changed that the program around the session must follow up.
struct CommandOutcome {
    enum class Timer { Unchanged, Start, Stop };
    bool known = false;     // a command of the key table
    bool host = false;      // the host's to run: a file, a dialog, the end of the program
    bool redraw = false;    // the picture changed: a frame must follow
    bool input = false;     // held, it repeats: counts as input for the drag's rule
    bool marked = false;    // a switch: its menu item shows checked
    bool checked = false;
    bool lighting = false;  // the lighting switch changed
    Timer timer = Timer::Unchanged;
};

// One design being edited, as the window and the page both keep it: the
// design and its curves, the camera, the view and animation switches, the
// drag's rule and the design last loaded or saved. Plain state and rules;
// files, dialogs, timers and GL are the host's.
class DesignSession {
public:
    // Degrees the tree turns in each frame while it orbits.
    static constexpr double kOrbitStepDegrees = 5.5;
    // Q enlarges the leaves by a tenth; A undoes one such step exactly.
    static constexpr double kLeafEnlargeStep = 1.1;
    // The arrow keys move the tree by a unit, with Shift by ten.
    static constexpr float kTreeStep = 1.0f;
    static constexpr float kTreeFastStep = 10.0f;
    static constexpr const char* kTruncatedMessage =
        "This design is too large to draw whole: only part of the tree is shown.";
    static constexpr const char* kSaveChangesQuestion = "Save changes to the design?";

    explicit DesignSession(TreeModel& model) : model_(model) {}

    TreeModel& model() { return model_; }
    const TreeModel& model() const { return model_; }
    CurvePairs& curves() { return curves_; }
    const CurvePairs& curves() const { return curves_; }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    InteractiveDetail& drag() { return drag_; }
    const InteractiveDetail& drag() const { return drag_; }

    bool growing() const { return growing_; }
    bool orbiting() const { return orbiting_; }
    bool lightingEnabled() const { return lightingEnabled_; }
    // Whether any animation runs, and with it the one timer.
    bool animating() const { return growing_ || orbiting_ || model_.renderState.windSway; }

    // The design as loaded, saved or set at start: what replacing it may lose.
    void rememberDesign() { saved_.remember(model_.appliedParams, curves_); }
    bool designChanged() const { return saved_.differs(model_.appliedParams, curves_); }

    // A quantity's table anew from its curve pair, after an edit of the pair.
    void rebuildTable(DesignQuantity q);
    // One curve of a pair replaced (Gravelius or Weibull); its table is
    // rebuilt only while both curves can be evaluated, as the curve dialog
    // keeps the last good one. True when it was rebuilt.
    bool setCurve(DesignQuantity q, bool gravelius, const ParamCurve& points);

    // An image's path into the design, as Set bark (leaf) texture takes it:
    // empty when set; else the message, and the design keeps its path.
    std::string setImagePath(bool bark, const std::string& path);

    // A frame is about to be drawn: the orbit turns on by its step.
    void advanceFrame();
    void stepOrbit() { camera_.orbitAngle += kOrbitStepDegrees; }
    void restartGrowth() { model_.renderState.growthProgress = 0.0; }

    // A command of the key table by its id. Switches, steps and the camera
    // are done here; the rest is only classified (host).
    CommandOutcome run(CommandId command);

private:
    bool runSwitch(CommandId command, CommandOutcome& out);
    bool runStep(CommandId command, CommandOutcome& out);
    static bool isHostCommand(CommandId command);
    void toggleAnimation(CommandId command, bool& flag, CommandOutcome& out);
    void stepLeafSize(double factor);

    TreeModel& model_;
    CurvePairs curves_;
    Camera camera_;
    InteractiveDetail drag_;
    SavedDesign saved_;
    bool lightingEnabled_ = true;
    bool growing_ = false;
    bool orbiting_ = false;
};

}  // namespace fernwick
