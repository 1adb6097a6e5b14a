#pragma once

#include <string>
#include <vector>

#include "model/TreeVariation.h"

namespace fernwick {

struct RenderOptions {
    std::string design;      // empty: the defaults
    bool allowMissingImages = false;
    std::vector<std::string> settings;  // NAME=VALUE, applied in order
    std::string output;      // "-": standard output; with a %d, a name per frame (FramePattern)
    std::string format;      // an image extension; empty: the output's own, PNG for standard output
    std::string background = "sky";
    int width = 600;
    int height = 600;
    long frames = 1;
    bool wind = false;
    bool grow = false;
    bool orbit = false;
    bool wireframe = false;
    bool noLighting = false;
    bool colorLevels = false;
    bool lowQuality = false;
    bool noLeaves = false;
    std::string renderer = "batched";  // or "immediate": GLU, the reference
    TreeVariation variation;
    bool quiet = false;  // no progress, even on a terminal
    bool force = false;     // binary even to a terminal
};

// fernwick-cli render: 0 when the picture was written, else 1 (the reason
// printed).
int runRender(const RenderOptions& options);

}  // namespace fernwick
