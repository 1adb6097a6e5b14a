#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "model/TreeModel.h"

namespace fernwick {

// The mesh of the last frame, rebuilt only when what the generator reads
// changed. Every frame still runs the per-frame steps (working copy, growth,
// wind phase, flutter), so the animations advance as with the immediate
// renderer. The mesh is in the tree's coordinates: the camera is not an input.
//
// While the tree moves (wind, growth), buildAhead() builds the frame that
// would follow on a worker thread from a copy of the model; the next update
// takes that mesh only when its inputs are exactly what the frame turned out
// to read, so every frame is the one a build in place would give.
class MeshFrameCache {
public:
    MeshFrameCache();
    ~MeshFrameCache();
    MeshFrameCache(const MeshFrameCache&) = delete;
    MeshFrameCache& operator=(const MeshFrameCache&) = delete;

    // One frame's steps; true when the mesh was built anew.
    bool update(TreeModel& model, bool growing);
    // The next update rebuilds whatever its inputs.
    void invalidate();

    // Starts building the next frame (as update(model, growing) would see
    // it) when it differs from this one. The model is copied: it may change
    // freely meanwhile.
    void buildAhead(const TreeModel& model, bool growing);
    // Waits for a build ahead to finish.
    void waitAhead();

    // Frames built ahead are taken, or built in place only.
    void setBuildAhead(bool on);
    // A mesh larger than this is not built ahead beside the one drawn: a
    // second would double what the largest trees hold, while their frames
    // take many times what building them does.
    static constexpr int64_t kMostBytesAhead = int64_t(256) << 20;
    void setMostBytesAhead(int64_t bytes) { mostBytesAhead_ = bytes; }
    // When a frame's inputs changed, draw the mesh of the frame before while
    // theirs is built on the worker: a frame then costs the larger of
    // drawing and building, not both, and shows its inputs a frame late.
    // For the frames of a drag.
    void setLagBehind(bool on) { lagBehind_ = on; }
    // The next update is built in place, up to date: the first frame of a
    // drag shows its input at once.
    void restartBehind();
    // Whether the mesh of the last update is older than its inputs: another
    // frame must follow.
    bool behind() const { return behind_; }
    // Whether the last update drew the same mesh as the one before it while
    // the worker started on its inputs (the first change of a drag that
    // lags behind).
    bool repeated() const { return repeated_; }
    int64_t framesTakenFromAhead() const { return taken_; }

    // The canvas settings (see MeshCanvas); a change rebuilds. Adaptive
    // stacks are resolved per frame from the design.
    void setStackRule(StackRule::Kind kind);
    void setTextureWindow(TextureSlot slot, const TextureWindow& window);
    // Turning screen-sized detail on or off rebuilds; a new camera alone
    // does not, so a drag of the camera keeps the mesh it has.
    void setScreenDetail(const ScreenDetail& detail);
    bool screenDetail() const { return detail_.on; }

    const TreeMesh& mesh() const { return canvas_->mesh(); }
    const FrameResult& result() const { return result_; }
    int64_t builds() const { return builds_; }

private:
    // Everything the generator's output depends on besides the arrays it
    // draws into. Compared bytewise; padding is zeroed when it is filled.
    struct Key {
        TreeParams params;
        int32_t rootStrands;
        double trunkLength;
        uint32_t seed;
        int64_t primitiveBudget;
        double variationAmount;
        uint64_t variationSeed;
        bool colorByLevels, wireframe, highQuality, windSway, screenDetail;
        int32_t highlight[4];
        double windTime;     // 0 unless the wind sways: without it the phase moves nothing
        double leafFlutter;
        uint8_t barkTexel[4];  // the centre texels give the bark and leaf colours
        uint8_t leafTexel[4];
    };
    static void fillKey(Key& key, const TreeModel& model, const FrameSetup& setup);
    void build(MeshCanvas& canvas, TreeModel& model, const FrameSetup& setup, MatrixStack& stack,
               FrameResult& result) const;
    // Takes the worker's mesh as the one drawn.
    void takeAhead(TreeModel& model);
    // Starts the worker on a copy of model, to be set up as given.
    void startAhead(const TreeModel& model, const FrameSetup& setup, const Key& key);
    // Starts the worker on what ahead_ holds.
    void launchAhead();
    bool updateBehind(TreeModel& model, const FrameSetup& setup);

    // The frame being built ahead and what it is built from.
    struct Ahead {
        Ahead();
        std::unique_ptr<TreeModel> model;
        std::unique_ptr<MeshCanvas> canvas;
        MatrixStack stack;
        FrameSetup setup;
        Key key;
        FrameResult result;
        std::thread thread;
        bool ready = false;  // a build was started and its key is valid
    };

    std::unique_ptr<MeshCanvas> canvas_;
    MatrixStack stack_;
    Key key_;
    Key next_;
    bool valid_ = false;
    FrameResult result_;
    int64_t builds_ = 0;
    StackRule::Kind stackKind_ = StackRule::Kind::Exact;
    ScreenDetail detail_;
    bool aheadOn_ = true;
    int64_t mostBytesAhead_ = kMostBytesAhead;
    std::unique_ptr<Ahead> ahead_;
    int64_t taken_ = 0;
    bool lagBehind_ = false;
    bool inPlace_ = false;
    bool behind_ = false;
    bool repeated_ = false;
};

}  // namespace fernwick
