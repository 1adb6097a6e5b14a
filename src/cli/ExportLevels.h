#pragma once

#include <string>
#include <vector>

#include "cli/ExportCommand.h"
#include "meshformats/TreeScene.h"
#include "geometry/ImpostorQuads.h"
#include "model/ParamCurve.h"

namespace fernwick {

// The .tree text of the loaded design, as Save parameters would write it.
std::string designFileText(const TreeModel& model, const CurvePairs& curves);

// The most vertices an export (each tree of a forest too) may hold, so a
// tree that would not fit in memory is refused, and the most levels of detail.
constexpr int64_t kMaxVertices = 8000000;
constexpr long kMaxLods = 4;

// Empty when an export of these counts fits within maxVertices; else the
// message, naming what makes the tree too large and what would help.
std::string sizeRefusal(const MeshCounts& counts, const ExportOptions& options, int64_t maxVertices);

// The atlas of a cross impostor of mesh (see ImpostorLayout) as PNG bytes,
// drawn by the headless renderer. False with the reason in error.
bool impostorAtlasPng(TreeModel& model, const ExportMesh& mesh, const ImpostorLayout& layout, std::string& png,
                      std::string& error);

// LOD0 (scaled to the height asked for), the lower levels and the impostor
// of the prepared frame. False with the reason in error.
bool buildExportLevels(TreeModel& model, const FrameSetup& setup, const ExportCommandOptions& options,
                       std::vector<TreeLevel>& levels, std::string& error);

}  // namespace fernwick
