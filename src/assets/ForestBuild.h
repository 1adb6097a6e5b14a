#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/AtlasRenderer.h"
#include "assets/ForestDesign.h"
#include "assets/ForestPlan.h"
#include "meshformats/GltfFileWriter.h"
#include "meshformats/ExportFootprint.h"
#include "model/TreeModel.h"

namespace fernwick {

// What the file and the list keep of one distinct tree once it is built.
struct BuiltTree {
    int mesh = -1;        // in the file; -1 when it has nothing in it, or there is no file
    double radius = 0.0;  // the crown's widest reach from the trunk's axis
    MeshCounts counts;
};

struct ForestBuildSettings {
    double amount = 0.0;  // the variation; each tree brings its own seed
    ExportOptions mesh;
    int lods = 0;  // levels of detail below LOD0, as export --lods
    // Draws each distinct tree's impostor, as export --impostor makes it, on
    // the calling thread (GL lives on one); null: no impostors.
    AtlasRenderer* impostorRenderer = nullptr;
    unsigned jobs = 1;
    // Memory for the trees being built at once, and each design's tree's
    // share of it (empty: no limit beyond jobs).
    uint64_t budgetBytes = 0;
    std::vector<uint64_t> designBytes;
    // Called on the calling thread with the distinct trees done so far and
    // their total, after each; may be empty.
    std::function<void(long done, long total)> progress;
    // Called on the calling thread with each distinct tree's LOD0 counts, in
    // plan order, before it is written; false stops the build there. May be empty.
    std::function<bool(size_t mesh, const MeshCounts& lod0)> accept;
};

// Builds every distinct tree of the plan on a pool of threads, each with a
// model of its own, and hands each mesh to the writer (when given) in plan
// order, at most a few trees ahead, so that memory holds only the trees
// under construction. imagesOf(d) is design d's image pair in the file,
// asked for on the calling thread when its first tree is written. built
// gets one entry per distinct tree. False when an impostor could not be
// drawn (the reason in error), imagesOf gave -1 or accept refused a tree;
// the trees after it are not built.
bool buildForest(const ForestPlan& plan, const std::vector<ForestDesign>& designs,
                 const ForestBuildSettings& settings, GltfFileWriter* writer,
                 const std::function<int(size_t design)>& imagesOf, std::vector<BuiltTree>& built,
                 std::string& error);

// Every distinct tree's footprint and LOD0 counts, as buildForest would
// build them, measured on a pool of threads without building a mesh. Each
// is handed to keepGoing (when given) in plan order; false stops the
// measuring there, the rest left 0.
using FootprintCheck = std::function<bool(size_t mesh, const TreeFootprint& footprint)>;
std::vector<TreeFootprint> measureForest(const ForestPlan& plan, const std::vector<ForestDesign>& designs,
                                         const ForestBuildSettings& settings,
                                         const FootprintCheck& keepGoing = FootprintCheck());

// Copies what a tree is drawn from (design, images) into a model of its own.
void copyDesign(const ForestDesign& from, TreeModel& to);

}  // namespace fernwick
