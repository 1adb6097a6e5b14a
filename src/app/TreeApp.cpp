/*
 * Turns window events into calls on the design session and the GL view, and carries out what the
 * session hands back. A command goes through the session first; its outcome either passes the work
 * on to the files, dialogs and window, or lists follow-ups such as a timer change or a redraw.
 * Changes do not draw: they mark the frame as stale and ask the window for a paint, and onPaint
 * does the rendering. Window and prompts must be attached before onCreate, which may need the
 * prompts, and GL calls made between paints depend on initGl having run.
 */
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

namespace fernwick {

namespace {

// The image filters of the texture and export dialogs, with the extension
// each appends to a name that has none.
struct ImageFilter {
    FileFilter filter;
    const char* extension;
};

// The order matters: the dialogs report the chosen filter as a 1-based position in this list, and
// exportImage turns it back into an extension.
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

// Counted from 1, so 2 is the second entry, "*.jpg".
constexpr int kJpegFilter = 2;  // selected first in the image dialogs

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// With FERNWICK_FRAME_LOG set, each frame drawn writes a line to standard
// error: when it ended (ms, steady clock), how long it took and its detail
// (exact, screen, or repeat: a drag's frame that showed the picture before
// it again), so that a benchmark can time input against frames from outside.
bool frameLogOn() {
    // Read once, at the first call; changing the variable later has no effect.
    static const bool on = std::getenv("FERNWICK_FRAME_LOG") != nullptr;
    return on;
}

}  // namespace

// While it lives, GL calls between paints reach the view's context. It is
// false when the view has no GL (before initGl, after onDestroy), and the
// calls must then be left out.
class TreeApp::CurrentContext {
public:
    // The readiness is copied here, so clearing glReady_ while this object lives, as onDestroy
    // does, does not change its answer.
    explicit CurrentContext(TreeApp& app) : ready_(app.glReady_) {
        if (ready_ && app.window_) app.window_->makeCurrent();
    }
    explicit operator bool() const { return ready_; }

private:
    bool ready_;
};

TreeApp::TreeApp(TreeModel& treeModel) : session_(treeModel) {}

void TreeApp::attach(WindowHost* window, Prompts* prompts) {
    window_ = window;
    prompts_ = prompts;
}

void TreeApp::detach(const WindowHost* window) {
    // A window that goes away after another was attached must not cut off the newer one.
    if (window_ != window) return;
    window_ = nullptr;
    prompts_ = nullptr;
}

void TreeApp::requestRedraw() {
    // Set even without a window, so that the first paint after one is attached draws afresh.
    needsRender_ = true;
    if (window_) window_->invalidate();
}

void TreeApp::curvesChanged(DesignQuantity q) {
    session_.rebuildTable(q);
    noteInput();
    requestRedraw();
}

void TreeApp::noteInput() {
    session_.drag().input(nowMs());
    // Each input starts the wait again, so onInputRest comes only after kRestMs without input.
    if (window_) window_->startRestTimer(InteractiveDetail::kRestMs);
}

void TreeApp::onInputRest() {
    if (session_.drag().rest()) requestRedraw();
}

void TreeApp::setDefaultParameters() {
    TreeModel& m = model();
    setDefaultDesign(m.appliedParams, curvePairs());
    // The two flags choose which image is loaded, bark then leaf; here both, in setTexture just
    // one.
    loadTextureImages(m, m.appliedParams.barkTexturePath, m.appliedParams.leafTexturePath, true, true, *prompts_);
}

void TreeApp::onCreate() {
    // An empty name skips the reader, and a file that cannot be read falls back to the defaults.
    if (!commandLine_.empty() && readParameterFile(commandLine_, model(), curvePairs(), *prompts_)) {
        startDesignFile_ = commandLine_;
    } else {
        startDesignFile_.clear();
        setDefaultParameters();
    }
    // Whichever design was set becomes the one designChanged compares with.
    session_.rememberDesign();
}

bool TreeApp::designChanged() const { return session_.designChanged(); }

bool TreeApp::mayDiscardDesign() {
    if (!designChanged()) return true;
    switch (prompts_->askSaveChanges()) {
    // A cancelled or failed save returns false, so the design is kept and the caller stops.
    case SaveChangesAnswer::Save: return saveDesign();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: break;
    }
    return false;
}

bool TreeApp::saveDesign() {
    if (!saveParameters(model(), curvePairs(), *prompts_)) return false;
    session_.rememberDesign();
    return true;
}

void TreeApp::loadDesign() {
    if (!mayDiscardDesign()) return;
    if (loadParameters(model(), curvePairs(), *prompts_)) {
        // Only a successful load moves the point of comparison; after a failed one the earlier
        // design still counts as the last saved.
        session_.rememberDesign();
        uploadTextures();
    }
    requestRedraw();
}

void TreeApp::initGl() {
    glView_.initGl(model());
    glReady_ = true;
}

void TreeApp::onSize(int width, int height) {
    glView_.resizeGl(width, height);
    needsRender_ = true;
}

void TreeApp::onPaint() {
    if (!needsRender_) return;  // the window presents the last frame as it is
    session_.advanceFrame();
    InteractiveDetail& drag = session_.drag();
    const double start = nowMs();
    const InteractiveDetail::Frame detail = drag.beginFrame(start);
    glView_.setScreenDetail(detail.screenSized);
    const FrameResult frame = glView_.renderScene(model(), session_.camera().modelview(), growing());
    // Comes before the end time is taken, so that the wait counts in the duration given to
    // frameEnded. Frames that are neither timed nor logged skip it.
    if (detail.timed || frameLogOn()) GlView::finish();
    const double end = nowMs();
    const bool another = drag.frameEnded(detail, end - start, glView_.lastFrameBehind());
    if (frameLogOn()) {
        const char* kind = !detail.screenSized ? "exact" : glView_.lastFrameRepeated() ? "repeat" : "screen";
        std::fprintf(stderr, "frame %.3f %.3f %s\n", end, end - start, kind);
    }
    // Must precede requestRedraw, which sets the flag to true; the other way round, the extra
    // frame asked for would be lost when the tree is not growing. While it grows the flag stays
    // set, so every paint draws a new frame.
    needsRender_ = growing();
    if (another) requestRedraw();
    reportTruncation(frame.truncated);
}

void TreeApp::reportTruncation(bool truncated) {
    // The status changes only when the truncation does. Without a window the state is not
    // recorded, so the note still appears once there is one.
    if (truncated == lastFrameTruncated_ || !window_) return;
    lastFrameTruncated_ = truncated;
    window_->showStatus(truncated ? DesignSession::kTruncatedMessage : "");
}

void TreeApp::onDestroy() {
    // The view frees its GL objects while the context is current. The window is told to quit even
    // if GL was never set up.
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
        glView_.uploadTexture(TextureSlot::Bark, model().barkPixels);
        glView_.uploadTexture(TextureSlot::Leaf, model().leafPixels);
    }
}

void TreeApp::setTexture(CommandId command) {
    const bool bark = command == CommandId::SetBarkTexture;
    int selected = kJpegFilter;
    std::string path;
    if (!prompts_->askOpenPath(FileKind::Images, imageFileFilters(), selected, path)) return;
    // An empty answer means the path was accepted; otherwise it is the text to show, and no image
    // is loaded.
    const std::string refused = session_.setImagePath(bark, path);
    if (!refused.empty()) {
        prompts_->showError(refused);
        return;
    }
    TreeModel& m = model();
    TreeParams& params = m.appliedParams;
    loadTextureImages(m, params.barkTexturePath, params.leafTexturePath, bark, !bark, *prompts_);
    if (const CurrentContext gl{*this}) {
        glView_.uploadTexture(bark ? TextureSlot::Bark : TextureSlot::Leaf, bark ? m.barkPixels : m.leafPixels);
    }
    requestRedraw();
}

void TreeApp::exportImage() {
    int selected = kJpegFilter;
    std::string path;
    if (!prompts_->askSavePath(FileKind::Exports, imageFileFilters(), selected, path)) return;
    // With selected 2 the extension is that of entry 1, "jpg". A selection outside the list leaves
    // the name as typed, and a false answer from completeSaveName ends the export.
    if (selected >= 1 && selected <= static_cast<int>(imageFilters().size()) &&
        !completeSaveName(path, imageFilters()[selected - 1].extension, *prompts_)) {
        return;
    }
    if (!window_) return;
    // The pixels are read back from the view, so a pending change has to be painted first.
    window_->paintNow();
    const int width = window_->clientWidth();
    const int height = window_->clientHeight();
    const std::vector<uint8_t> rgb = glView_.readPixels(width, height);
    std::string error;
    if (!saveImage(path, rgb.data(), width, height, &error)) prompts_->showError(error);
}

void TreeApp::runHostCommand(CommandId command) {
    switch (command) {
    case CommandId::Exit:
        if (mayDiscardDesign() && window_) window_->quit(0);
        break;
    case CommandId::SaveParameters: saveDesign(); break;
    case CommandId::LoadParameters: loadDesign(); break;
    case CommandId::ExportImage: exportImage(); break;
    case CommandId::SetBarkTexture:
    case CommandId::SetLeafTexture: setTexture(command); break;
    case CommandId::About:
        if (window_) window_->openAbout();
        break;
    case CommandId::AdvancedProperties:
        if (window_) window_->openAdvancedProperties();
        break;
    default:
        // Every other command the session leaves to the host is taken as the name of a curve
        // dialog.
        if (window_) window_->openCurveDialog(command);
        break;
    }
}

// Applies the follow-ups in order: the lighting is set before the redraw is asked for, and the
// input is noted first so that the drag's rule knows of it when the frame begins. animationTimer_
// follows the outcome even when there is no window to run the timer.
void TreeApp::follow(CommandId command, const CommandOutcome& outcome) {
    if (outcome.lighting) {
        if (const CurrentContext gl{*this}) glView_.setLighting(lightingEnabled());
    }
    if (outcome.timer == CommandOutcome::Timer::Start) {
        animationTimer_ = kAnimationTimerId;
        if (window_) window_->startAnimationTimer();
    } else if (outcome.timer == CommandOutcome::Timer::Stop) {
        animationTimer_ = 0;
        if (window_) window_->stopAnimationTimer();
    }
    if (outcome.marked && window_) window_->setChecked(command, outcome.checked);
    if (outcome.input) noteInput();
    if (outcome.redraw) requestRedraw();
}

void TreeApp::onCommand(CommandId command) {
    // An identifier the session does not know is not a command of ours and is ignored.
    const CommandOutcome outcome = session_.run(command);
    if (outcome.host) {
        runHostCommand(command);
    } else {
        follow(command, outcome);
    }
}

void TreeApp::onLeftButtonDown(int x, int y) { session_.camera().leftPressed(x, y); }
void TreeApp::onLeftButtonUp() { session_.camera().leftReleased(); }
void TreeApp::onRightButtonDown(int x, int y) { session_.camera().rightPressed(x, y); }
void TreeApp::onRightButtonUp() { session_.camera().rightReleased(); }

void TreeApp::onMouseMove(int x, int y) {
    // A move that the camera does not act on causes neither a redraw nor a restart of the rest
    // timer.
    if (session_.camera().pointerMoved(x, y)) {
        noteInput();
        requestRedraw();
    }
}

void TreeApp::onMouseWheel(int32_t param) {
    session_.camera().wheel(param);
    noteInput();
    requestRedraw();
}

}  // namespace fernwick
