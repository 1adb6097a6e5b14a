#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "assets/AtlasRenderer.h"
#include "assets/ExportLevels.h"
#include "model/TreeModel.h"

namespace fernwick {

// The mesh formats a tree is written in, by the output's extension.
enum class MeshFormat { Obj, Glb, Gltf };
MeshFormat meshFormatOf(const std::string& output);

// The largest height in metres and bark density in repeats an export takes.
constexpr double kMaxExportScale = 1e6;

// What to tell when the primitive budget cut LOD0 short.
constexpr const char* kTruncatedExportWarning =
    "the tree exceeds the primitive budget; only its first part is exported";

// What became of an export, for the caller to report.
struct TreeExportResult {
    enum class Failure { None, Refused, Unwritable };
    Failure failure = Failure::None;
    std::string error;  // why, when failure is not None
    bool truncated = false;  // LOD0 stopped where the primitive budget ran out
    size_t barkVertices = 0, barkTriangles = 0, leafVertices = 0, leafTriangles = 0;  // LOD0
    struct Level {
        size_t triangles = 0;
        double fromCoverage = 0.0;  // the share of the view's height below which it is drawn
    };
    std::vector<Level> lowerLevels;  // LOD1 on, the impostor last
    std::string glb;                 // the file, when asked for as bytes
};

// Exports the prepared design of model (its variation set) to output, whose
// extension says the format: sized first, so a tree too large is refused
// before it takes the memory; then the levels and the impostor (drawn by
// renderer, which may be null without --impostor) and the file, with
// designText inside. With asBytes the GLB is left in result.glb instead.
// False when nothing was written; result says why.
bool exportTree(TreeModel& model, const std::string& designText, const TreeExportOptions& options,
                const std::string& output, bool asBytes, AtlasRenderer* renderer, TreeExportResult& result);

// The atlas of the tree's impostor alone, as export's impostor level has
// it, PNG bytes. False with the reason in error.
bool impostorAtlasOfTree(TreeModel& model, AtlasRenderer& renderer, std::string& png, std::string& error);

}  // namespace fernwick
