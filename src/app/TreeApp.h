#pragma once

#include <cstdint>
#include <string>

#include "app/WindowHost.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "safewrite/Prompts.h"
#include "session/DesignSession.h"
#include "view/GlView.h"

namespace fernwick {

// The application object: the design session (design, curves, camera,
// switches, commands, the drag's rule) over the window's view, files and
// dialogs. No widget code: the window forwards its events here.
class TreeApp {
public:
    explicit TreeApp(TreeModel& model);

    // The window the application runs in (null: none, nothing is shown) and
    // the prompts it asks and tells the user with, needed from onCreate on.
    void attach(WindowHost* window, Prompts* prompts);
    // A window going away: forgets it and the prompts if it is the one attached.
    void detach(const WindowHost* window);
    // The design file named when the program started; read by onCreate.
    void setCommandLine(const std::string& commandLine) { commandLine_ = commandLine; }
    // The file onCreate read the design from; empty when it set the defaults.
    const std::string& startDesignFile() const { return startDesignFile_; }
    // The renderer that draws the next frames.
    void setRenderer(RendererKind kind) { glView_.setRenderer(kind); }

    // The two ways to ask for a new frame.
    void requestRedraw();
    void curvesChanged(DesignQuantity q);

    // The user is moving something (a drag, a slider, a held key): frames
    // that cannot keep up take the detail of their size on screen until the
    // input rests or is let go of; then onInputRest draws the exact picture.
    void noteInput();
    void onInputRest();
    bool interacting() const { return session_.drag().interacting(); }

    // Defaults: paths, scalars, curves, both images, all tables.
    void setDefaultParameters();

    // Start-up: the design named by the command line, else the defaults. GL
    // comes later, from initGl, when the window's context exists.
    void onCreate();
    void initGl();
    void onSize(int width, int height);
    void onPaint();
    void onDestroy();
    void onTimer();
    void onCommand(CommandId command);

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
    // Whether the design differs from the last one loaded, saved or set at start-up.
    bool designChanged() const;

    // Re-uploads both texture images into the view (after a load).
    void uploadTextures();

    // The tree and the designed curves, which the design dialogs edit in
    // place: after an edit they call curvesChanged or requestRedraw.
    TreeModel& model() { return session_.model(); }
    const TreeModel& model() const { return session_.model(); }
    CurvePairs& curvePairs() { return session_.curves(); }
    const CurvePairs& curvePairs() const { return session_.curves(); }
    DesignSession& session() { return session_; }

    const Camera& camera() const { return session_.camera(); }
    bool needsRender() const { return needsRender_; }
    bool lightingEnabled() const { return session_.lightingEnabled(); }
    bool growing() const { return session_.growing(); }
    bool orbiting() const { return session_.orbiting(); }
    // kAnimationTimerId while the animation timer runs, else 0.
    unsigned animationTimer() const { return animationTimer_; }
    // initGl has run and onDestroy has not.
    bool glReady() const { return glReady_; }
    // The textures the view draws with.
    const GlObjects& glObjects() const { return glView_.objects(); }

private:
    class CurrentContext;

    bool saveDesign();
    void loadDesign();
    void setTexture(CommandId command);
    void exportImage();
    // What the session left to the window: menus, files and dialogs.
    void runHostCommand(CommandId command);
    void follow(CommandId command, const CommandOutcome& outcome);
    void reportTruncation(bool truncated);

    DesignSession session_;
    WindowHost* window_ = nullptr;
    Prompts* prompts_ = nullptr;
    unsigned animationTimer_ = 0;
    bool needsRender_ = true;
    std::string commandLine_;
    std::string startDesignFile_;
    GlView glView_;
    bool glReady_ = false;
    bool lastFrameTruncated_ = false;
};

}  // namespace fernwick
