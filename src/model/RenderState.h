#pragma once

#include <cstdint>

namespace fernwick {

// View switches, animation phases and highlighted order ranges of the tree.
struct RenderState {
    double growthProgress = 0.0;
    double growthStep = 0.001;
    double windTime = 0.0;
    bool colorByLevels = false;
    bool wireframe = false;
    bool highQuality = true;
    bool backgroundSky = true;
    bool windSway = false;
    int32_t highlightGFrom = -1;
    int32_t highlightGTo = -1;
    int32_t highlightWFrom = -1;
    int32_t highlightWTo = -1;
};

}  // namespace fernwick
