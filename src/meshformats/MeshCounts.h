#pragma once

#include <cstdint>

namespace fernwick {

// What an export of a frame holds, per material.
// The exact counts are GLU's tessellation (the window's), the lean ones
// the default export's.
struct MeshCounts {
    int64_t barkVertices = 0;
    int64_t barkTriangles = 0;
    int64_t leafVertices = 0;
    int64_t leafTriangles = 0;
    int64_t leanBarkVertices = 0;
    int64_t leanBarkTriangles = 0;
    int64_t leanLeafVertices = 0;
    int64_t leanLeafTriangles = 0;
    bool truncated = false;  // the frame hit the primitive budget

    int64_t vertices() const { return barkVertices + leafVertices; }
    int64_t leanVertices() const { return leanBarkVertices + leanLeafVertices; }
};

}  // namespace fernwick
