#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/AtlasRenderer.h"
#include "assets/LodLevels.h"
#include "geometry/ImpostorQuads.h"
#include "meshformats/ExportFrame.h"
#include "meshformats/MeshCounts.h"
#include "meshformats/TreeScene.h"

namespace fernwick {

// What an export's data may take: the program, its libraries and the
// generator's scratch stay within the rest of 2 GB.
constexpr uint64_t kExportMemoryBudget = 1600ull << 20;

// How one tree is exported: the frame and its tessellation, and what the
// file holds beside LOD0.
struct TreeExportOptions {
    ExportOptions mesh;     // with the tessellation: exact, bark density, wind data
    bool embed = false;     // one .gltf with everything inside
    bool compress = false;  // quantised and meshopt-compressed
    long lods = 0;          // levels of detail below LOD0
    bool impostor = false;  // a last level of textured quads
    double height = 0.0;    // metres from the ground to the top; 0 keeps the scene's units
    uint64_t memoryBudget = kExportMemoryBudget;  // see planExportMemory
};

// The most vertices an export (each tree of a forest too) may hold, so a
// tree that would not fit in memory is refused, and the most levels of detail.
constexpr int64_t kMaxVertices = 8000000;
constexpr long kMaxLods = 4;

// Empty when an export of these counts fits within maxVertices; else the
// message, naming what makes the tree too large and what would help.
std::string sizeRefusal(const MeshCounts& counts, const ExportOptions& options, int64_t maxVertices);

// Below this share of the screen's height the tree is only a few pixels
// tall, and the impostor's quads look as good as any mesh.
constexpr double kImpostorCoverage = 0.08;

// The atlas of a cross impostor of mesh within bounds (see ImpostorLayout)
// as PNG bytes, drawn by renderer. With maskCutoff, made ready for an
// alpha-tested material (see MaskedLeafImage) taking over at switchCoverage
// of the view's height, and its cutoff set. False with the reason
// in error.
bool impostorAtlasPng(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds,
                      const ImpostorLayout& layout, AtlasRenderer& renderer, std::string& png, std::string& error,
                      double* maskCutoff = nullptr, double switchCoverage = kImpostorCoverage);

// The tessellation of LOD0: the options', scaled to the height asked for.
// False with the reason in error.
bool exportBaseTessellation(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                            ExportTessellation& base, std::string& error);

// The impostor level of a tree whose LOD0 is lod0 (not empty, the frame of
// setup at base's tessellation), its atlas drawn by renderer from the same
// frame at the atlas's tessellation (see atlasTessellation), and the screen coverages of the chain above it
// (LOD0 first) moved to make room for it. False with the reason in error.
bool impostorLevel(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                   const ExportMesh& lod0, AtlasRenderer* renderer,
                   std::vector<double>& coverage, TreeLevel& impostor, std::string& error);

// The screen coverages of chain (LOD0 first) into coverage and, when wanted
// and lod0 is not empty, the impostor level into impostor (left empty
// otherwise), the coverages moved to make room for it. The one way a
// streamed tree and a streamed forest tree get their chain's end. False
// with the reason in error.
bool chainEnd(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
              const std::vector<LodSettings>& chain, const ExportMesh& lod0, bool wanted, AtlasRenderer* renderer,
              std::vector<double>& coverage, TreeLevel& impostor, std::string& error);

// Appends the impostor level to the chain levels (LOD0 first) of the tree
// model makes, moving the last level's coverage to make room for it;
// nothing for a tree of nothing. False with the reason in error.
bool addImpostorLevel(TreeModel& model, const FrameSetup& setup, const ExportTessellation& base,
                      AtlasRenderer* renderer, std::vector<TreeLevel>& levels, std::string& error);

// LOD0 (scaled to the height asked for), the lower levels and the impostor
// of the prepared frame; the impostor's atlas drawn by renderer, which
// may be null when options ask for no impostor. False with the reason in error.
bool buildExportLevels(TreeModel& model, const FrameSetup& setup, const TreeExportOptions& options,
                       AtlasRenderer* renderer, std::vector<TreeLevel>& levels, std::string& error);

}  // namespace fernwick
