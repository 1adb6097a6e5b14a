#include "meshformats/ExportFrame.h"

#include <cmath>
#include <limits>

#include "geometry/CrownNormals.h"
#include "geometry/ExportCanvas.h"
#include "geometry/MatrixStack.h"

namespace fernwick {

namespace {

constexpr uint32_t kUnmapped = std::numeric_limits<uint32_t>::max();

void appendVertex(ExportPart& part, const MeshVertex& v, const float* color) {
    part.positions.insert(part.positions.end(), v.position, v.position + 3);
    // The canvas leaves normals as the matrix scaled them; GL renormalises,
    // file formats expect them unit length.
    float n[3] = {v.normal[0], v.normal[1], v.normal[2]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0 && std::isfinite(length)) {
        for (float& c : n) c /= length;
    } else {
        n[0] = 0;
        n[1] = 1;
        n[2] = 0;
    }
    part.normals.insert(part.normals.end(), n, n + 3);
    part.texCoords.insert(part.texCoords.end(), v.texCoord, v.texCoord + 2);
    part.colors.insert(part.colors.end(), color, color + 4);
}

}  // namespace

void splitTreeMesh(const TreeMesh& mesh, ExportMesh& out) {
    out.bark.clear();
    out.leaf.clear();
    // Each vertex belongs to one primitive and so to one run: one map serves both parts.
    std::vector<uint32_t> map(mesh.vertices.size(), kUnmapped);
    for (const MeshRun& run : mesh.runs) {
        if (run.primitive != MeshPrimitive::Triangles) continue;
        ExportPart& part = run.texture == TextureSlot::Bark ? out.bark : out.leaf;
        const uint64_t end = uint64_t(run.firstIndex) + run.indexCount;
        if (end > mesh.indices.size()) continue;
        for (uint64_t i = run.firstIndex; i + 3 <= end; i += 3) {
            uint32_t corner[3];
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                corner[k] = mesh.indices[i + k];
                if (corner[k] >= mesh.vertices.size()) inside = false;
            }
            if (!inside) continue;
            for (uint32_t v : corner) {
                if (map[v] == kUnmapped) {
                    map[v] = static_cast<uint32_t>(part.vertexCount());
                    appendVertex(part, mesh.vertices[v], run.color);
                }
                part.indices.push_back(map[v]);
            }
        }
    }
    out.bark.shareConstantColor();
    out.leaf.shareConstantColor();
}

FrameSetup prepareExportFrame(TreeModel& model, const ExportOptions& options) {
    RenderState& state = model.renderState;
    // Outlines are not geometry another program can use.
    state.wireframe = false;
    state.highQuality = !options.lowQuality;
    state.windSway = options.wind;
    if (options.noLeaves) model.appliedParams.showLeaves = false;
    if (options.grow) state.growthProgress = 0.0;
    const long frames = options.frames < 1 ? 1 : options.frames;
    for (long frame = 1; frame < frames; ++frame) prepareFrame(model, options.grow);
    return prepareFrame(model, options.grow);
}

void buildExportFrame(TreeModel& model, const FrameSetup& setup, const ExportTessellation& tessellation,
                      ExportMesh& out) {
    // An identity camera leaves the mesh in the tree's own coordinates.
    MatrixStack stack;
    stack.loadIdentity();
    out = ExportMesh();
    // Sized first, so that the arrays are reserved once and not grown
    // through the frame: growing copies them and, at its peak, holds the
    // old and the new at once.
    ExportCanvas::Sizes sizes;
    ExportCanvas sizing(tessellation, out, sizes);
    generateFrame(model, setup, stack, sizing);
    sizing.flush();
    stack.loadIdentity();
    ExportCanvas canvas(tessellation, out);
    canvas.reserve(sizes);
    const FrameResult result = generateFrame(model, setup, stack, canvas);
    canvas.finish();
    out.truncated = result.truncated;
    if (tessellation.crownNormals) CrownNormals(out.leaf).bend(out.leaf);
}

void buildExportMesh(TreeModel& model, const ExportOptions& options, ExportMesh& out) {
    const FrameSetup setup = prepareExportFrame(model, options);
    buildExportFrame(model, setup, options.tessellation, out);
}

}  // namespace fernwick
