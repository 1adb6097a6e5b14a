#pragma once

#include <cstdint>

#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "model/TreeModel.h"

namespace fernwick {

// The mesh of the last frame, rebuilt only when what the generator reads
// changed. Every frame still runs the per-frame steps (working copy, growth,
// wind phase, flutter), so the animations advance as with the immediate
// renderer. The mesh is in the tree's coordinates: the camera is not an input.
class MeshFrameCache {
public:
    // One frame's steps; true when the mesh was built anew.
    bool update(TreeModel& model, bool growing);
    // The next update rebuilds whatever its inputs.
    void invalidate() { valid_ = false; }

    const TreeMesh& mesh() const { return canvas_.mesh(); }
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
        bool colorByLevels, wireframe, highQuality, windSway;
        int32_t highlight[4];
        double windTime;     // 0 unless the wind sways: without it the phase moves nothing
        double leafFlutter;
        uint8_t barkTexel[4];  // the centre texels give the bark and leaf colours
        uint8_t leafTexel[4];
    };
    void fillKey(Key& key, const TreeModel& model, const FrameSetup& setup) const;

    MeshCanvas canvas_;
    MatrixStack stack_;
    Key key_;
    Key next_;
    bool valid_ = false;
    FrameResult result_;
    int64_t builds_ = 0;
};

}  // namespace fernwick
