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

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// With FERNWICK_FRAME_LOG set, each frame drawn writes a line to standard
// error: when it ended (ms, steady clock), how long it took and its detail,
// so that a benchmark can time input against frames from outside.
bool frameLogOn() {
    static const bool on = std::getenv("FERNWICK_FRAME_LOG") != nullptr;
    return on;
}

}  // namespace

TreeApp::TreeApp(TreeModel& treeModel) : viewModel(&treeModel), model(&treeModel) {}

void TreeApp::requestRedraw() {
    needsRender = true;
    if (mainWindow) mainWindow->invalidate();
}

void TreeApp::curvesChanged(DesignQuantity q) {
    buildTable(model->appliedParams, curvePairs, q);
    noteInput();
    requestRedraw();
}

void TreeApp::noteInput() {
    interaction_.input(nowMs());
    if (mainWindow) mainWindow->startRestTimer(InteractiveDetail::kRestMs);
}

void TreeApp::onInputRest() {
    if (interaction_.rest()) requestRedraw();
}

void TreeApp::setDefaultParameters() {
    setDefaultDesign(model->appliedParams, curvePairs);
    loadTextureImages(*model, model->appliedParams.barkTexturePath, model->appliedParams.leafTexturePath,
                      true, true, *prompts);
}

void TreeApp::onCreate() {
    if (commandLine.empty() || !readParameterFile(commandLine, *model, curvePairs, *prompts)) {
        setDefaultParameters();
    }
    savedDesign.remember(model->appliedParams, curvePairs);
}

bool TreeApp::mayDiscardDesign() {
    if (!savedDesign.differs(model->appliedParams, curvePairs)) return true;
    switch (prompts->askSaveChanges()) {
    case SaveChangesAnswer::Save: return saveDesign();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: break;
    }
    return false;
}

bool TreeApp::saveDesign() {
    if (!saveParameters(*model, curvePairs, *prompts)) return false;
    savedDesign.remember(model->appliedParams, curvePairs);
    return true;
}

void TreeApp::initGl() {
    glView.initGl(*model);
    glReady = true;
}

void TreeApp::onSize(int width, int height) {
    glView.resizeGl(width, height);
    needsRender = true;
}

void TreeApp::onPaint() {
    if (!needsRender) return;  // the window presents the last frame as it is
    if (orbiting) camera.orbitAngle += 5.5;
    const double k = 1.0 / camera.cameraScale;
    const double start = nowMs();
    const bool screenSized = interaction_.screenSized(start);
    glView.setScreenDetail(screenSized);
    const FrameResult frame = glView.renderScene(
        *model, camera.treeOffsetY, camera.treeOffsetX, k * camera.cameraDistance, k * camera.cameraPitch,
        k * camera.cameraYaw, camera.orbitAngle, growing);
    // An exact frame is timed to its end: its cost decides the frames of a drag.
    if (!screenSized || frameLogOn()) GlView::finish();
    const double end = nowMs();
    interaction_.drawn(screenSized, end - start);
    if (frameLogOn()) std::fprintf(stderr, "frame %.3f %.3f %s\n", end, end - start, screenSized ? "screen" : "exact");
    needsRender = growing;
    if (frame.truncated != lastFrameTruncated && mainWindow) {
        lastFrameTruncated = frame.truncated;
        mainWindow->showStatus(frame.truncated
                                   ? "This design is too large to draw whole: only part of the tree is shown."
                                   : "");
    }
}

void TreeApp::onDestroy() {
    if (glReady) {
        if (mainWindow) mainWindow->makeCurrent();
        glView.shutdownGl(*model);
        glReady = false;
    }
    if (mainWindow) mainWindow->quit(0);
}

void TreeApp::onTimer() { requestRedraw(); }

void TreeApp::uploadTextures() {
    if (!glReady) return;  // initGl uploads both when the context comes
    if (mainWindow) mainWindow->makeCurrent();
    glView.uploadTexture(model->barkTexture, model->barkPixels);
    glView.uploadTexture(model->leafTexture, model->leafPixels);
}

void TreeApp::stepLeafSize(double factor) {
    noteInput();  // held, the keys step it again and again
    float& size = model->appliedParams.leafSize;
    const double next = static_cast<double>(size) * factor;
    // An infinite size draws no leaves and cannot be saved, so the steps stop
    // at the largest float (and bring an infinite size typed in back from there).
    constexpr double kLargest = std::numeric_limits<float>::max();
    size = std::fabs(next) > kLargest ? static_cast<float>(std::copysign(kLargest, next)) : static_cast<float>(next);
    requestRedraw();
}

void TreeApp::toggleFlag(CommandId command, bool& flag) {
    flag = !flag;
    if (mainWindow) mainWindow->setChecked(command, flag);
    requestRedraw();
}

void TreeApp::toggleAnimation(CommandId command, bool& flag) {
    const bool old = flag;
    const int running = int(growing) + int(orbiting) + int(model->renderState.windSway);
    const bool othersRun = running - int(old) > 0;
    flag = !old;
    if (!old && !othersRun) {
        if (command == CommandId::Grow) model->renderState.growthProgress = 0.0;
        animationTimer = kAnimationTimerId;
        if (mainWindow) mainWindow->startAnimationTimer();
    } else if (old && !othersRun) {
        animationTimer = 0;
        if (mainWindow) mainWindow->stopAnimationTimer();
        requestRedraw();
    }
    if (mainWindow) mainWindow->setChecked(command, flag);
}

void TreeApp::setTexture(CommandId command) {
    const bool bark = command == CommandId::SetBarkTexture;
    int selected = kJpegFilter;
    std::string path;
    if (!prompts->askOpenPath(FileKind::Images, imageFileFilters(), selected, path)) return;
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        // The path field holds 259 characters; a cut path would name another file.
        prompts->showError("Load image failed:\nThe path is longer than 259 characters:\n" + path);
        return;
    }
    TreeParams& params = model->appliedParams;
    setPath(bark ? params.barkTexturePath : params.leafTexturePath, path.c_str());
    loadTextureImages(*model, params.barkTexturePath, params.leafTexturePath, bark, !bark, *prompts);
    if (glReady) {
        if (mainWindow) mainWindow->makeCurrent();
        if (bark)
            glView.uploadTexture(model->barkTexture, model->barkPixels);
        else
            glView.uploadTexture(model->leafTexture, model->leafPixels);
    }
    requestRedraw();
}

void TreeApp::exportImage() {
    int selected = kJpegFilter;
    std::string path;
    if (!prompts->askSavePath(FileKind::Exports, imageFileFilters(), selected, path)) return;
    if (selected >= 1 && selected <= static_cast<int>(imageFilters().size()) &&
        !completeSaveName(path, imageFilters()[selected - 1].extension, *prompts)) {
        return;
    }
    if (!mainWindow) return;
    mainWindow->paintNow();
    const int width = mainWindow->clientWidth();
    const int height = mainWindow->clientHeight();
    const std::vector<uint8_t> rgb = glView.readPixels(width, height);
    std::string error;
    if (!saveImage(path, rgb.data(), width, height, &error)) prompts->showError(error);
}

void TreeApp::onCommand(int identifier) {
    RenderState& rs = model->renderState;
    TreeParams& params = model->appliedParams;
    switch (static_cast<CommandId>(identifier)) {
    case CommandId::Exit:
        if (mayDiscardDesign() && mainWindow) mainWindow->quit(0);
        return;
    case CommandId::Grow: toggleAnimation(CommandId::Grow, growing); return;
    case CommandId::OrbitAround: toggleAnimation(CommandId::OrbitAround, orbiting); return;
    case CommandId::WindSway: toggleAnimation(CommandId::WindSway, rs.windSway); return;
    case CommandId::Wireframe: toggleFlag(CommandId::Wireframe, rs.wireframe); return;
    case CommandId::DisplayLeaves: toggleFlag(CommandId::DisplayLeaves, params.showLeaves); return;
    case CommandId::ColorByLevels: toggleFlag(CommandId::ColorByLevels, rs.colorByLevels); return;
    case CommandId::HighQuality: toggleFlag(CommandId::HighQuality, rs.highQuality); return;
    case CommandId::BackgroundSky: toggleFlag(CommandId::BackgroundSky, rs.backgroundSky); return;
    case CommandId::LightingEnabled:
        lightingEnabled = !lightingEnabled;
        if (glReady) {
            if (mainWindow) mainWindow->makeCurrent();
            glView.setLighting(lightingEnabled);
        }
        if (mainWindow) mainWindow->setChecked(CommandId::LightingEnabled, lightingEnabled);
        requestRedraw();
        return;
    case CommandId::EnlargeLeafSize: stepLeafSize(1.1); return;
    case CommandId::ReduceLeafSize: stepLeafSize(0.9090909090909091); return;
    case CommandId::SaveParameters: saveDesign(); return;
    case CommandId::LoadParameters:
        if (!mayDiscardDesign()) return;
        if (loadParameters(*model, curvePairs, *prompts)) {
            savedDesign.remember(model->appliedParams, curvePairs);
            uploadTextures();
        }
        requestRedraw();
        return;
    case CommandId::ExportImage: exportImage(); return;
    case CommandId::SetBarkTexture:
    case CommandId::SetLeafTexture: setTexture(static_cast<CommandId>(identifier)); return;
    case CommandId::About:
        if (mainWindow) mainWindow->openAbout();
        return;
    case CommandId::AdvancedProperties:
        if (mainWindow) mainWindow->openAdvancedProperties();
        return;
    case CommandId::DesignStrandDistribution:
    case CommandId::DesignBranchingAngles:
    case CommandId::DesignBranchLength:
    case CommandId::DesignBranchLengthScaling:
    case CommandId::DesignGravimorphism:
        if (mainWindow) mainWindow->openCurveDialog(static_cast<CommandId>(identifier));
        return;
    case CommandId::TreeUp: camera.moveTree(0.0f, 1.0f); break;
    case CommandId::TreeDown: camera.moveTree(0.0f, -1.0f); break;
    case CommandId::TreeUpFast: camera.moveTree(0.0f, 10.0f); break;
    case CommandId::TreeDownFast: camera.moveTree(0.0f, -10.0f); break;
    case CommandId::TreeLeft: camera.moveTree(1.0f, 0.0f); break;
    case CommandId::TreeRight: camera.moveTree(-1.0f, 0.0f); break;
    case CommandId::TreeLeftFast: camera.moveTree(10.0f, 0.0f); break;
    case CommandId::TreeRightFast: camera.moveTree(-10.0f, 0.0f); break;
    case CommandId::ResetView: camera.reset(); break;
    default: return;  // not a command of ours
    }
    noteInput();  // held, the keys move it again and again
    requestRedraw();  // the camera moves
}

void TreeApp::onLeftButtonDown(int x, int y) { camera.leftPressed(x, y); }
void TreeApp::onLeftButtonUp() { camera.leftReleased(); }
void TreeApp::onRightButtonDown(int x, int y) { camera.rightPressed(x, y); }
void TreeApp::onRightButtonUp() { camera.rightReleased(); }

void TreeApp::onMouseMove(int x, int y) {
    if (camera.pointerMoved(x, y)) {
        noteInput();
        requestRedraw();
    }
}

void TreeApp::onMouseWheel(int32_t param) {
    camera.wheel(param);
    noteInput();
    requestRedraw();
}

}  // namespace fernwick
