#pragma once

#include <cstdint>
#include <string>

#include "app/CommandId.h"
#include "app/SavedDesign.h"
#include "app/WindowHost.h"
#include "safewrite/Prompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "view/Camera.h"
#include "view/GlView.h"
#include "view/InteractiveDetail.h"

namespace fernwick {

// The application object: the view switches that are not the tree's, the
// animation switches, the camera, the designed curves, and the commands.
// No widget code: the window forwards its events here.
class TreeApp {
public:
    explicit TreeApp(TreeModel& model);

    TreeModel* viewModel;
    WindowHost* mainWindow = nullptr;
    Prompts* prompts = nullptr;
    unsigned animationTimer = 0;  // kAnimationTimerId while the timer runs
    Camera camera;
    bool needsRender = true;
    bool lightingEnabled = true;
    bool growing = false;
    bool orbiting = false;
    CurvePairs curvePairs;
    TreeModel* model;
    std::string commandLine;
    GlView glView;
    bool glReady = false;  // initGl has run and shutdownGl has not
    bool lastFrameTruncated = false;
    SavedDesign savedDesign;  // what leaving may throw away is measured against this

    // The two ways to ask for a new frame.
    void requestRedraw();
    void curvesChanged(DesignQuantity q);

    // The user is moving something (a drag, a slider, a held key): frames
    // that cannot keep up take the detail of their size on screen until the
    // input rests; then onInputRest draws the exact picture.
    void noteInput();
    void onInputRest();

    // Defaults: paths, scalars, curves, both images, all tables.
    void setDefaultParameters();

    // Start-up: the design named by commandLine, else the defaults. GL comes
    // later, from initGl, when the window's context exists.
    void onCreate();
    void initGl();
    void onSize(int width, int height);
    void onPaint();
    void onDestroy();
    void onTimer();
    void onCommand(int identifier);

    // Pointer events in client coordinates.
    void onLeftButtonDown(int x, int y);
    void onLeftButtonUp();
    void onRightButtonDown(int x, int y);
    void onRightButtonUp();
    void onMouseMove(int x, int y);
    void onMouseWheel(int32_t param);

    // Before the design is thrown away (Exit, closing the window, Load
    // parameters): asks "Save changes to the design?" when it differs from
    // the last one loaded, saved or set at start-up. False when the program
    // must stay as it is: the user cancelled, or the save did not happen.
    bool mayDiscardDesign();

    // Re-uploads both texture images into the view (after a load).
    void uploadTextures();

private:
    InteractiveDetail interaction_;

    void toggleAnimation(CommandId command, bool& flag);
    void toggleFlag(CommandId command, bool& flag);
    void stepLeafSize(double factor);
    bool saveDesign();
    void setTexture(CommandId command);
    void exportImage();
};

}  // namespace fernwick
