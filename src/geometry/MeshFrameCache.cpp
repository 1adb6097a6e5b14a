/*
 * Each update reduces what the generator reads to a Key and compares it bytewise with that of the
 * mesh held, which then stands, gives way to one a worker thread built, or is rebuilt in place.
 * Both threads go through build(), each with a canvas, stack, model and result of its own. There
 * is no lock: the caller joins the worker before it touches what the worker uses, and ready,
 * written by the caller alone, may be read without joining.
 */
#include "geometry/MeshFrameCache.h"

#include <cstring>
#include <utility>

namespace fernwick {

namespace {

// What a frame reads of the model, for a model the worker owns.
void copyFrameInputs(const TreeModel& from, TreeModel& to) {
    to.workingParams = from.workingParams;
    to.appliedParams = from.appliedParams;
    to.painter.leafFlutter = from.painter.leafFlutter;
    std::memcpy(to.branchColor, from.branchColor, sizeof to.branchColor);
    to.renderState = from.renderState;
    // Of the images a frame reads only the centre texels: 8 bytes, not 512 KiB a frame.
    std::memcpy(&to.barkPixels[kCentreTexel], &from.barkPixels[kCentreTexel], 4);
    std::memcpy(&to.leafPixels[kCentreTexel], &from.leafPixels[kCentreTexel], 4);
}

}  // namespace

MeshFrameCache::Ahead::Ahead() : model(std::make_unique<TreeModel>()), canvas(std::make_unique<MeshCanvas>()) {}

MeshFrameCache::MeshFrameCache() : canvas_(std::make_unique<MeshCanvas>()), ahead_(std::make_unique<Ahead>()) {}

MeshFrameCache::~MeshFrameCache() { waitAhead(); }

void MeshFrameCache::waitAhead() {
    if (ahead_->thread.joinable()) ahead_->thread.join();
}

// ready has to go as well as valid_: the key holds neither stack rule nor texture windows, so a
// mesh built ahead under the old ones would still match.
void MeshFrameCache::invalidate() {
    waitAhead();
    ahead_->ready = false;
    valid_ = false;
}

void MeshFrameCache::setBuildAhead(bool on) {
    invalidate();
    aheadOn_ = on;
}

void MeshFrameCache::restartBehind() {
    waitAhead();
    ahead_->ready = false;
    inPlace_ = true;
}

void MeshFrameCache::setStackRule(StackRule::Kind kind) {
    invalidate();
    stackKind_ = kind;
}

void MeshFrameCache::setScreenDetail(const ScreenDetail& detail) {
    waitAhead();  // the worker reads it
    detail_ = detail;
}

void MeshFrameCache::setTextureWindow(TextureSlot slot, const TextureWindow& window) {
    invalidate();
    canvas_->setTextureWindow(slot, window);
}

// Static, so it cannot see detail_: both callers set key.screenDetail afterwards, which is 0 until
// then.
void MeshFrameCache::fillKey(Key& key, const TreeModel& model, const FrameSetup& setup) {
    std::memset(&key, 0, sizeof key);
    std::memcpy(&key.params, &model.workingParams, sizeof key.params);
    key.rootStrands = setup.rootStrands;
    key.trunkLength = setup.trunkLength;
    key.seed = setup.seed;
    key.primitiveBudget = setup.primitiveBudget;
    key.variationAmount = setup.variation.amount;
    key.variationSeed = setup.variation.seed;
    const RenderState& state = model.renderState;
    key.colorByLevels = state.colorByLevels;
    key.wireframe = state.wireframe;
    key.highQuality = state.highQuality;
    key.windSway = state.windSway;
    key.highlight[0] = state.highlightGFrom;
    key.highlight[1] = state.highlightGTo;
    key.highlight[2] = state.highlightWFrom;
    key.highlight[3] = state.highlightWTo;
    if (state.windSway) {
        key.windTime = state.windTime;
        key.leafFlutter = model.painter.leafFlutter;
    }
    std::memcpy(key.barkTexel, model.barkPixels.data() + kCentreTexel, 4);
    std::memcpy(key.leafTexel, model.leafPixels.data() + kCentreTexel, 4);
}

void MeshFrameCache::build(MeshCanvas& canvas, TreeModel& model, const FrameSetup& setup, MatrixStack& stack,
                           FrameResult& result) const {
    StackRule rule;
    rule.kind = stackKind_;
    // The adaptive rule follows from strand thickness and root strands, both in the key, so a
    // change of either brings a rebuild.
    if (stackKind_ == StackRule::Kind::Adaptive) {
        rule = StackRule::adaptive(model.workingParams.strandThickness, setup.rootStrands);
    }
    canvas.setStackRule(rule);
    canvas.setScreenDetail(detail_);
    canvas.beginFrame();
    stack = MatrixStack();
    stack.loadIdentity();
    result = generateFrame(model, setup, stack, canvas);
    canvas.endFrame();
}

bool MeshFrameCache::update(TreeModel& model, bool growing) {
    const FrameSetup setup = prepareFrame(model, growing);
    fillKey(next_, model, setup);
    next_.screenDetail = detail_.on;
    if (lagBehind_ && valid_ && !inPlace_) return updateBehind(model, setup);
    inPlace_ = false;
    behind_ = false;
    repeated_ = false;
    if (valid_ && std::memcmp(&next_, &key_, sizeof key_) == 0) return false;

    waitAhead();
    if (valid_ && ahead_->ready && std::memcmp(&next_, &ahead_->key, sizeof next_) == 0) {
        takeAhead(model);
    } else {
        build(*canvas_, model, setup, stack_, result_);
        canvas_->releaseSpare();
        // A mesh built ahead carried on from the canvas state before this build, so it no longer
        // follows the frame drawn.
        ahead_->ready = false;
        std::memcpy(&key_, &next_, sizeof key_);
    }
    valid_ = true;
    ++builds_;
    return true;
}

void MeshFrameCache::takeAhead(TreeModel& model) {
    waitAhead();
    // Swapped, not copied: the old mesh's storage serves the worker's next build.
    std::swap(canvas_, ahead_->canvas);
    result_ = ahead_->result;
    // The build ran on the worker's own model, so its branch colour is brought back to the
    // caller's.
    std::memcpy(model.branchColor, ahead_->model->branchColor, sizeof model.branchColor);
    std::memcpy(&key_, &ahead_->key, sizeof key_);
    canvas_->releaseSpare();
    ahead_->ready = false;
    ++taken_;
}

// With mesh A held and no build pending, inputs B, C, C go so: the first call starts B, still
// shows A and sets repeated_; the second takes B and starts C; the third takes C, finds the keys
// equal and leaves behind_ false.
bool MeshFrameCache::updateBehind(TreeModel& model, const FrameSetup& setup) {
    // The worker is building the inputs of the frame before: its mesh is
    // this frame's, and these inputs go to the worker in turn.
    const bool taken = ahead_->ready;
    if (taken) {
        takeAhead(model);
        ++builds_;
    }
    behind_ = std::memcmp(&next_, &key_, sizeof key_) != 0;
    repeated_ = behind_ && !taken;
    if (behind_) startAhead(model, setup, next_);
    return taken;
}

// The setup comes from the update under way; preparing the copy again would advance the animation
// twice.
void MeshFrameCache::startAhead(const TreeModel& model, const FrameSetup& setup, const Key& key) {
    waitAhead();
    Ahead& a = *ahead_;
    copyFrameInputs(model, *a.model);
    a.setup = setup;
    std::memcpy(&a.key, &key, sizeof key);
    launchAhead();
}

// The worker must have been joined: assigning to a joinable std::thread ends the program. The
// state is taken from canvas_ before the thread starts, so the worker never reads canvas_.
void MeshFrameCache::launchAhead() {
    Ahead& a = *ahead_;
    a.canvas->continueFrom(*canvas_);
    a.ready = true;
    a.thread = std::thread([this] {
        Ahead& b = *ahead_;
        build(*b.canvas, *b.model, b.setup, b.stack, b.result);
    });
}

void MeshFrameCache::buildAhead(const TreeModel& model, bool growing) {
    // Lagging behind, the worker is busy with this frame's inputs already.
    if (!aheadOn_ || !valid_ || lagBehind_) return;
    waitAhead();
    Ahead& a = *ahead_;
    if (int64_t(canvas_->mesh().bytes()) > mostBytesAhead_) {
        a.ready = false;
        // Replaced only when it holds storage, so that frames in a row do not each make a canvas.
        if (a.canvas->mesh().vertices.capacity() > 0) a.canvas = std::make_unique<MeshCanvas>();
        return;
    }
    a.ready = false;
    copyFrameInputs(model, *a.model);
    // Runs the next frame's steps on the copy, so the caller's model does not advance.
    a.setup = prepareFrame(*a.model, growing);
    fillKey(a.key, *a.model, a.setup);
    a.key.screenDetail = detail_.on;
    // A still tree draws the mesh it has, and needs no second one kept.
    if (std::memcmp(&a.key, &key_, sizeof key_) == 0) {
        if (a.canvas->mesh().vertices.capacity() > 0) a.canvas = std::make_unique<MeshCanvas>();
        return;
    }
    launchAhead();
}

}  // namespace fernwick
