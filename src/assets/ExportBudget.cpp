#include "assets/ExportBudget.h"

#include <algorithm>

#include "assets/TreeExport.h"

namespace fernwick {

namespace {

// Positions, normals, texture coordinates and colours (held until a part
// turns out to be of one colour), and the wind data when asked for.
constexpr uint64_t kVertexBytes = 12 + 12 + 8 + 16;
constexpr uint64_t kWindBytes = 12;
constexpr uint64_t kTriangleBytes = 12;
// An OBJ's text: "v", "vt" and "vn" lines per vertex, an "f" line per triangle.
constexpr uint64_t kObjVertexText = 80, kObjTriangleText = 80;

std::string megabytes(uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

ExportFootprint exportFootprint(const MeshCounts& counts, const TreeExportOptions& options, MeshFormat format,
                                bool asBytes) {
    const bool exact = options.mesh.tessellation.exact;
    const uint64_t vertices = uint64_t(std::max<int64_t>(0, exact ? counts.vertices() : counts.leanVertices()));
    const uint64_t triangles = uint64_t(std::max<int64_t>(
        0, exact ? counts.barkTriangles + counts.leafTriangles : counts.leanBarkTriangles + counts.leanLeafTriangles));
    ExportFootprint f;
    f.level = vertices * (kVertexBytes + (options.mesh.tessellation.wind ? kWindBytes : 0)) + triangles * kTriangleBytes;
    if (format == MeshFormat::Obj && !asBytes) {
        f.held = f.streamed = f.level + vertices * kObjVertexText + triangles * kObjTriangleText;
        return f;
    }
    const uint64_t levels = f.level * uint64_t(1 + std::max(0L, options.lods));
    // The levels twice (the writer no longer copies them; the margin keeps
    // where exports start to stream), a part's copy while encoded, the
    // buffer as it grows and the file made of it.
    f.held = 2 * levels + f.level + 2 * levels;
    // Base64 text of the buffer, and the document's text around it.
    if (options.embed && !asBytes) f.held += 2 * (levels + levels / 3);
    if (asBytes) f.held += levels;
    // The level at hand and its encoding (or the picture of it for the
    // impostor); bytes asked for hold the file too.
    f.streamed = 2 * f.level + (asBytes ? levels : 0);
    return f;
}

ExportMemoryPlan planExportMemory(const ExportFootprint& footprint, MeshFormat format, bool asBytes,
                                  uint64_t budget, std::string& refusal) {
    refusal.clear();
    if (footprint.held <= budget) return ExportMemoryPlan::Held;
    if (footprint.streamed <= budget && (format != MeshFormat::Obj || asBytes)) return ExportMemoryPlan::Streamed;
    std::string advice = "lower the tree age or the leaf density, or use --no-leaves";
    if (format == MeshFormat::Obj && 2 * footprint.level <= budget) {
        advice = "write a .glb or .gltf, which is written a level at a time, or " + advice;
    } else if (asBytes && 2 * footprint.level <= budget) {
        advice = "write it to a file rather than standard output, or " + advice;
    }
    refusal = "the export would take about " + megabytes(footprint.streamed) + " of memory, more than the " +
              megabytes(budget) + " it may use; " + advice;
    return ExportMemoryPlan::Refused;
}

}  // namespace fernwick
