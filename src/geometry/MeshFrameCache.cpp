#include "geometry/MeshFrameCache.h"

#include <cstring>

namespace fernwick {

void MeshFrameCache::fillKey(Key& key, const TreeModel& model, const FrameSetup& setup) const {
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

bool MeshFrameCache::update(TreeModel& model, bool growing) {
    const FrameSetup setup = prepareFrame(model, growing);
    fillKey(next_, model, setup);
    if (valid_ && std::memcmp(&next_, &key_, sizeof key_) == 0) return false;

    canvas_.beginFrame();
    stack_ = MatrixStack();
    stack_.loadIdentity();
    result_ = generateFrame(model, setup, stack_, canvas_);
    std::memcpy(&key_, &next_, sizeof key_);
    valid_ = true;
    ++builds_;
    return true;
}

}  // namespace fernwick
