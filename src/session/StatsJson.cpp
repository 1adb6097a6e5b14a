/*
 * Formats a frame's counts and its mesh's counts as one flat JSON object on a single line. The
 * keys are fixed and the values are integers or a boolean, so nothing needs escaping.
 */
#include "session/StatsJson.h"

#include <cinttypes>
#include <cstdio>

namespace fernwick {

std::string statsJson(const FrameResult& r, const MeshCounts& m) {
    const GenerationStats& s = r.stats;
    char text[1024];
    // The arguments must follow the order of the keys, with PRId64 for the 64-bit counts. Even
    // with every number at its longest the text stays under 600 characters; longer output would be
    // cut at the buffer's end.
    std::snprintf(text, sizeof text,
                  "{\"branches\": %" PRId64 ", \"finalBranches\": %" PRId64 ", \"leaves\": %" PRId64
                  ", \"maxGravelius\": %d, \"maxWeibull\": %d, \"primitives\": %" PRId64
                  ", \"barkVertices\": %" PRId64 ", \"barkTriangles\": %" PRId64 ", \"leafVertices\": %" PRId64
                  ", \"leafTriangles\": %" PRId64 ", \"leanBarkVertices\": %" PRId64
                  ", \"leanBarkTriangles\": %" PRId64 ", \"leanLeafVertices\": %" PRId64
                  ", \"leanLeafTriangles\": %" PRId64 ", \"truncated\": %s}",
                  s.branches, s.finalBranches, s.leaves, s.maxGravelius, s.maxWeibull, r.primitives,
                  m.barkVertices, m.barkTriangles, m.leafVertices, m.leafTriangles, m.leanBarkVertices,
                  m.leanBarkTriangles, m.leanLeafVertices, m.leanLeafTriangles, r.truncated ? "true" : "false");
    return text;
}

}  // namespace fernwick
