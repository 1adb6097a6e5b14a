#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AtlasRenderer.h"
#include "assets/ForestBuild.h"
#include "assets/ForestPlan.h"
#include "geometry/ForestCells.h"
#include "geometry/ForestLayout.h"
#include "meshformats/ExportOptions.h"
#include "model/TreeModel.h"
#include "model/TreeVariation.h"

namespace fernwick {

// Memory shared by the trees being built at once, whatever the jobs.
constexpr uint64_t kBuildBudget = 1536ull << 20;

struct ForestExportOptions {
    std::string output;  // .glb or .gltf; empty: plan, build and place only
    long count = 10;
    TreeVariation variation{0.5, 0};  // the seed is the forest's; each tree gets its own
    double width = 0.0;               // 0: an area that fits the crowns
    double depth = 0.0;
    long lods = 0;  // levels of detail below LOD0 per tree
    // A last level of textured quads per distinct tree, as export's, its
    // atlas drawn by impostorRenderer (needed then).
    bool impostor = false;
    AtlasRenderer* impostorRenderer = nullptr;
    bool compress = false;  // quantised and meshopt-compressed, as export's
    // The .tree text kept in the file, as export keeps it: set for a forest
    // of one design; a forest of several has no one design to keep.
    std::string designText;
    long jobs = 0;  // trees built at once; 0: one per core
    long variants = 8;         // distinct trees per design when varied; 0: every tree its own
    double scaleSpread = 0.0;  // each tree's size within 1 -+ this
    // Instead of a node per tree, a node per square cell of the area holding
    // one instanced node per distinct tree standing in it.
    bool gpuInstancing = false;
    double cellSide = 0.0;  // metres; 0: ForestCells::defaultSide of the area and the widest crown
    ExportOptions mesh;
    std::function<void(long done, long total)> progress;  // see ForestBuildSettings
    uint64_t glbLimit = 0;  // the most a .glb may hold; 0: what its format allows
    // Each design's counts for mesh (see countDesigns) when the caller has
    // them already; empty: counted here.
    std::vector<MeshCounts> designCounts;
};

struct ForestExportResult {
    enum class Failure { None, Refused, NoTriangles, DoesNotFit, NoImpostor, Unwritable };
    Failure failure = Failure::None;
    std::string error;  // why, when failure is Refused, NoImpostor or Unwritable
    ForestPlan plan{0, 1, 0, false};
    std::vector<BuiltTree> built;  // per distinct tree
    std::vector<ForestLayout::Spot> spots;  // per tree
    size_t placed = 0;  // trees that found room, when they did not all fit
    double width = 0.0, depth = 0.0;
    bool truncated = false;  // some tree stopped where the primitive budget ran out
    double cellSide = 0.0;   // of an instanced forest's cells
    size_t cells = 0;        // an instanced forest's cells that hold trees
    uint64_t binarySize = 0;
};

// The least a tree of these counts adds to an uncompressed .glb: its LOD0
// bark's positions, normals and texture coordinates as floats, its leaves'
// positions and 16-bit texture coordinates (flat leaves leave normals out),
// and its indices at 16 bits (a part may be cut into pieces that fit them).
// Of a design (ofDesign): whichever tessellation is written, the leaner
// counts bound it from below, and a varied tree may hold a few percent fewer.
uint64_t leastGlbBytes(const MeshCounts& counts, bool ofDesign);

// The counts of the design's own tree in an export of mesh, without building it.
MeshCounts forestDesignCounts(const TreeParams& design, const ExportOptions& mesh);
// Each design's counts, those that share their parameters counted once.
std::vector<MeshCounts> countDesigns(const std::vector<ForestDesign>& designs, const ExportOptions& mesh);
// Empty when every tree of a design of these counts fits an export of
// mesh; else why not.
std::string forestDesignRefusal(const MeshCounts& counts, const ExportOptions& mesh);

// Plans the forest of the loaded designs (taken in turn), builds its
// distinct trees on a pool of threads, places them without overlap and,
// with an output, writes them as one glTF file. False when it could not be
// done; result says why (and what was built, for a report).
bool exportForest(const std::vector<ForestDesign>& designs, const ForestExportOptions& options,
                  ForestExportResult& result);

}  // namespace fernwick
