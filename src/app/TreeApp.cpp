#include "app/TreeApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "safewrite/FileNames.h"
#include "images/ImageExport.h"
#include "app/ParameterCommands.h"
#include "designfiles/ParameterFile.h"
#include "images/DesignLoading.h"
#include "images/TextureImage.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {

namespace {

// The image filters of the texture and export dialogs, with the extension
// each appends to a name that has none.
struct ImageFilter {
    FileFilter filter;
    const char* extension;
};

const std::vector<ImageFilter>& imageFilters() {
    static const std::vector<ImageFilter> filters = {
        {{"Bitmap image", "*.bmp"}, "bmp"},
        {{"JPEG image", "*.jpg"}, "jpg"},
        {{"GIF image", "*.gif"}, "gif"},
        {{"PNG image", "*.png"}, "png"},
    };
    return filters;
}

std::vector<FileFilter> imageFileFilters() {
    std::vector<FileFilter> list;
    for (const ImageFilter& f : imageFilters()) list.push_back(f.filter);
    return list;
}

constexpr int kJpegFilter = 2;  // selected first in the image dialogs

// Degrees the tree turns in each rendered frame while it orbits.
constexpr double kOrbitStepDegrees = 5.5;
// Q enlarges the leaves by a tenth; A undoes one such step exactly.
constexpr double kLeafEnlargeStep = 1.1;
constexpr double kLeafReduceStep = 1.0 / kLeafEnlargeStep;
// The arrow keys move the tree by a unit, with Shift by ten.
constexpr float kTreeStep = 1.0f;
constexpr float kTreeFastStep = 10.0f;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// With FERNWICK_FRAME_LOG set, each frame drawn writes a line to standard
// error: when it ended (ms, steady clock), how long it took and its detail
// (exact, screen, or repeat: a drag's frame that showed the picture before
// it again), so that a benchmark can time input against frames from outside.
bool frameLogOn() {
    static const bool on = std::getenv("FERNWICK_FRAME_LOG") != nullptr;
    return on;
}

}  // namespace

// While it lives, GL calls between paints reach the view's context. It is
// false when the view has no GL (before initGl, after onDestroy), and the
// calls must then be left out.
class TreeApp::CurrentContext {
public:
    explicit CurrentContext(TreeApp& app) : ready_(app.glReady_) {
        if (ready_ && app.window_) app.window_->makeCurrent();
    }
    explicit operator bool() const { return ready_; }

private:
    bool ready_;
};

TreeApp::TreeApp(TreeModel& treeModel) : model_(treeModel) {}

void TreeApp::attach(WindowHost* window, Prompts* prompts) {
    window_ = window;
    prompts_ = prompts;
}

void TreeApp::detach(const WindowHost* window) {
    if (window_ != window) return;
    window_ = nullptr;
    prompts_ = nullptr;
}

void TreeApp::requestRedraw() {
    needsRender_ = true;
    if (window_) window_->invalidate();
}

void TreeApp::curvesChanged(DesignQuantity q) {
    buildTable(model_.appliedParams, curvePairs_, q);
    noteInput();
    requestRedraw();
}

void TreeApp::noteInput() {
    interaction_.input(nowMs());
    if (window_) window_->startRestTimer(InteractiveDetail::kRestMs);
}

void TreeApp::onInputRest() {
    if (interaction_.rest()) requestRedraw();
}

void TreeApp::setDefaultParameters() {
    setDefaultDesign(model_.appliedParams, curvePairs_);
    loadTextureImages(model_, model_.appliedParams.barkTexturePath, model_.appliedParams.leafTexturePath, true,
                      true, *prompts_);
}

void TreeApp::onCreate() {
    if (!commandLine_.empty() && readParameterFile(commandLine_, model_, curvePairs_, *prompts_)) {
        startDesignFile_ = commandLine_;
    } else {
        startDesignFile_.clear();
        setDefaultParameters();
    }
    savedDesign_.remember(model_.appliedParams, curvePairs_);
}

bool TreeApp::designChanged() const { return savedDesign_.differs(model_.appliedParams, curvePairs_); }

bool TreeApp::mayDiscardDesign() {
    if (!designChanged()) return true;
    switch (prompts_->askSaveChanges()) {
    case SaveChangesAnswer::Save: return saveDesign();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: break;
    }
    return false;
}

bool TreeApp::saveDesign() {
    if (!saveParameters(model_, curvePairs_, *prompts_)) return false;
    savedDesign_.remember(model_.appliedParams, curvePairs_);
    return true;
}

void TreeApp::loadDesign() {
    if (!mayDiscardDesign()) return;
    if (loadParameters(model_, curvePairs_, *prompts_)) {
        savedDesign_.remember(model_.appliedParams, curvePairs_);
        uploadTextures();
    }
    requestRedraw();
}

void TreeApp::initGl() {
    glView_.initGl(model_);
    glReady_ = true;
}

void TreeApp::onSize(int width, int height) {
    glView_.resizeGl(width, height);
    needsRender_ = true;
}

void TreeApp::onPaint() {
    if (!needsRender_) return;  // the window presents the last frame as it is
    if (orbiting_) camera_.orbitAngle += kOrbitStepDegrees;
    const double k = 1.0 / camera_.cameraScale;
    const double start = nowMs();
    const bool screenSized = interaction_.screenSized(start);
    glView_.setScreenDetail(screenSized);
    const FrameResult frame = glView_.renderScene(model_, camera_.treeOffsetY, camera_.treeOffsetX,
                                                  k * camera_.cameraDistance, k * camera_.cameraPitch,
                                                  k * camera_.cameraYaw, camera_.orbitAngle, growing_);
    // An exact frame is timed to its end: its cost decides the frames of a drag.
    if (!screenSized || frameLogOn()) GlView::finish();
    const double end = nowMs();
    const bool restedMeanwhile = interaction_.drawn(screenSized, end - start);
    if (frameLogOn()) {
        const char* detail = !screenSized ? "exact" : glView_.lastFrameRepeated() ? "repeat" : "screen";
        std::fprintf(stderr, "frame %.3f %.3f %s\n", end, end - start, detail);
    }
    needsRender_ = growing_;
    // The drag's last input is still to be shown, or it rested meanwhile: the exact picture.
    if (glView_.lastFrameBehind() || restedMeanwhile) requestRedraw();
    if (frame.truncated != lastFrameTruncated_ && window_) {
        lastFrameTruncated_ = frame.truncated;
        window_->showStatus(frame.truncated
                                ? "This design is too large to draw whole: only part of the tree is shown."
                                : "");
    }
}

void TreeApp::onDestroy() {
    if (const CurrentContext gl{*this}) {
        glView_.shutdownGl();
        glReady_ = false;
    }
    if (window_) window_->quit(0);
}

void TreeApp::onTimer() { requestRedraw(); }

void TreeApp::uploadTextures() {
    // Without GL, initGl uploads both when the context comes.
    if (const CurrentContext gl{*this}) {
        glView_.uploadTexture(TextureSlot::Bark, model_.barkPixels);
        glView_.uploadTexture(TextureSlot::Leaf, model_.leafPixels);
    }
}

void TreeApp::stepLeafSize(double factor) {
    noteInput();  // held, the keys step it again and again
    float& size = model_.appliedParams.leafSize;
    const double next = static_cast<double>(size) * factor;
    // An infinite size draws no leaves and cannot be saved, so the steps stop
    // at the largest float (and bring an infinite size typed in back from there).
    constexpr double kLargest = std::numeric_limits<float>::max();
    size = std::fabs(next) > kLargest ? static_cast<float>(std::copysign(kLargest, next)) : static_cast<float>(next);
    requestRedraw();
}

void TreeApp::toggleFlag(CommandId command, bool& flag) {
    flag = !flag;
    if (window_) window_->setChecked(command, flag);
    requestRedraw();
}

void TreeApp::toggleLighting() {
    lightingEnabled_ = !lightingEnabled_;
    if (const CurrentContext gl{*this}) glView_.setLighting(lightingEnabled_);
    if (window_) window_->setChecked(CommandId::LightingEnabled, lightingEnabled_);
    requestRedraw();
}

void TreeApp::toggleAnimation(CommandId command, bool& flag) {
    const bool old = flag;
    const int running = int(growing_) + int(orbiting_) + int(model_.renderState.windSway);
    const bool othersRun = running - int(old) > 0;
    flag = !old;
    if (!old && !othersRun) {
        if (command == CommandId::Grow) model_.renderState.growthProgress = 0.0;
        animationTimer_ = kAnimationTimerId;
        if (window_) window_->startAnimationTimer();
    } else if (old && !othersRun) {
        animationTimer_ = 0;
        if (window_) window_->stopAnimationTimer();
        requestRedraw();
    }
    if (window_) window_->setChecked(command, flag);
}

void TreeApp::setTexture(CommandId command) {
    const bool bark = command == CommandId::SetBarkTexture;
    int selected = kJpegFilter;
    std::string path;
    if (!prompts_->askOpenPath(FileKind::Images, imageFileFilters(), selected, path)) return;
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        // The path field holds 259 characters; a cut path would name another file.
        prompts_->showError("Load image failed:\nThe path is longer than 259 characters:\n" + path);
        return;
    }
    TreeParams& params = model_.appliedParams;
    setPath(bark ? params.barkTexturePath : params.leafTexturePath, path.c_str());
    loadTextureImages(model_, params.barkTexturePath, params.leafTexturePath, bark, !bark, *prompts_);
    if (const CurrentContext gl{*this}) {
        glView_.uploadTexture(bark ? TextureSlot::Bark : TextureSlot::Leaf,
                              bark ? model_.barkPixels : model_.leafPixels);
    }
    requestRedraw();
}

void TreeApp::exportImage() {
    int selected = kJpegFilter;
    std::string path;
    if (!prompts_->askSavePath(FileKind::Exports, imageFileFilters(), selected, path)) return;
    if (selected >= 1 && selected <= static_cast<int>(imageFilters().size()) &&
        !completeSaveName(path, imageFilters()[selected - 1].extension, *prompts_)) {
        return;
    }
    if (!window_) return;
    window_->paintNow();
    const int width = window_->clientWidth();
    const int height = window_->clientHeight();
    const std::vector<uint8_t> rgb = glView_.readPixels(width, height);
    std::string error;
    if (!saveImage(path, rgb.data(), width, height, &error)) prompts_->showError(error);
}

bool TreeApp::runSwitchCommand(CommandId command) {
    RenderState& rs = model_.renderState;
    switch (command) {
    case CommandId::Grow: toggleAnimation(command, growing_); return true;
    case CommandId::OrbitAround: toggleAnimation(command, orbiting_); return true;
    case CommandId::WindSway: toggleAnimation(command, rs.windSway); return true;
    case CommandId::Wireframe: toggleFlag(command, rs.wireframe); return true;
    case CommandId::DisplayLeaves: toggleFlag(command, model_.appliedParams.showLeaves); return true;
    case CommandId::ColorByLevels: toggleFlag(command, rs.colorByLevels); return true;
    case CommandId::HighQuality: toggleFlag(command, rs.highQuality); return true;
    case CommandId::BackgroundSky: toggleFlag(command, rs.backgroundSky); return true;
    case CommandId::LightingEnabled: toggleLighting(); return true;
    default: return false;
    }
}

bool TreeApp::runDesignCommand(CommandId command) {
    switch (command) {
    case CommandId::Exit:
        if (mayDiscardDesign() && window_) window_->quit(0);
        return true;
    case CommandId::EnlargeLeafSize: stepLeafSize(kLeafEnlargeStep); return true;
    case CommandId::ReduceLeafSize: stepLeafSize(kLeafReduceStep); return true;
    case CommandId::SaveParameters: saveDesign(); return true;
    case CommandId::LoadParameters: loadDesign(); return true;
    case CommandId::ExportImage: exportImage(); return true;
    case CommandId::SetBarkTexture:
    case CommandId::SetLeafTexture: setTexture(command); return true;
    case CommandId::About:
        if (window_) window_->openAbout();
        return true;
    case CommandId::AdvancedProperties:
        if (window_) window_->openAdvancedProperties();
        return true;
    case CommandId::DesignStrandDistribution:
    case CommandId::DesignBranchingAngles:
    case CommandId::DesignBranchLength:
    case CommandId::DesignBranchLengthScaling:
    case CommandId::DesignGravimorphism:
        if (window_) window_->openCurveDialog(command);
        return true;
    default: return false;
    }
}

bool TreeApp::runCameraCommand(CommandId command) {
    switch (command) {
    case CommandId::TreeUp: camera_.moveTree(0.0f, kTreeStep); break;
    case CommandId::TreeDown: camera_.moveTree(0.0f, -kTreeStep); break;
    case CommandId::TreeUpFast: camera_.moveTree(0.0f, kTreeFastStep); break;
    case CommandId::TreeDownFast: camera_.moveTree(0.0f, -kTreeFastStep); break;
    case CommandId::TreeLeft: camera_.moveTree(kTreeStep, 0.0f); break;
    case CommandId::TreeRight: camera_.moveTree(-kTreeStep, 0.0f); break;
    case CommandId::TreeLeftFast: camera_.moveTree(kTreeFastStep, 0.0f); break;
    case CommandId::TreeRightFast: camera_.moveTree(-kTreeFastStep, 0.0f); break;
    case CommandId::ResetView: camera_.reset(); break;
    default: return false;
    }
    noteInput();  // held, the keys move it again and again
    requestRedraw();
    return true;
}

void TreeApp::onCommand(CommandId command) {
    // An identifier of none of these is not a command of ours and is ignored.
    if (!runSwitchCommand(command) && !runDesignCommand(command)) runCameraCommand(command);
}

void TreeApp::onLeftButtonDown(int x, int y) { camera_.leftPressed(x, y); }
void TreeApp::onLeftButtonUp() { camera_.leftReleased(); }
void TreeApp::onRightButtonDown(int x, int y) { camera_.rightPressed(x, y); }
void TreeApp::onRightButtonUp() { camera_.rightReleased(); }

void TreeApp::onMouseMove(int x, int y) {
    if (camera_.pointerMoved(x, y)) {
        noteInput();
        requestRedraw();
    }
}

void TreeApp::onMouseWheel(int32_t param) {
    camera_.wheel(param);
    noteInput();
    requestRedraw();
}

}  // namespace fernwick
