// The window's view switches on the page: the wireframe frame, which the
// lean builder leaves out (it keeps only surfaces).
#include "ParityBindings.h"

#include <emscripten/bind.h>

#include <cstdint>
#include <vector>

#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "session/CurveDesigns.h"

using emscripten::val;

namespace fernwick {
namespace {

template <typename T>
val copied(const std::vector<T>& data) {
    return val(emscripten::typed_memory_view(data.size(), data.data())).call<val>("slice");
}

val emptyPart() {
    val part = val::object();
    part.set("positions", copied(std::vector<float>{}));
    part.set("normals", copied(std::vector<float>{}));
    part.set("texCoords", copied(std::vector<float>{}));
    part.set("colors", copied(std::vector<float>{}));
    part.set("indices", copied(std::vector<uint32_t>{}));
    return part;
}

val linesOf(const TreeMesh& mesh) {
    std::vector<float> positions, normals, colors;
    positions.reserve(mesh.vertices.size() * 3);
    for (const MeshVertex& v : mesh.vertices) {
        positions.insert(positions.end(), v.position, v.position + 3);
        normals.insert(normals.end(), v.normal, v.normal + 3);
        colors.insert(colors.end(), v.color, v.color + 4);
    }
    std::vector<uint32_t> indices;
    for (const MeshRun& run : mesh.runs) {
        if (run.primitive != MeshPrimitive::Lines) continue;
        indices.insert(indices.end(), mesh.indices.begin() + run.firstIndex,
                       mesh.indices.begin() + run.firstIndex + run.indexCount);
    }
    val lines = val::object();
    lines.set("positions", copied(positions));
    lines.set("normals", copied(normals));
    lines.set("colors", copied(colors));
    lines.set("indices", copied(indices));
    return lines;
}

}  // namespace

val wireframeFrame(TreeModel& model, bool growing) {
    const FrameSetup setup = prepareFrame(model, growing);
    // A fresh canvas each frame: the normal the outlines inherit is GL's
    // initial one, as in the command line's render.
    MeshCanvas canvas;
    canvas.beginFrame();
    MatrixStack stack;
    stack.loadIdentity();
    const FrameResult result = generateFrame(model, setup, stack, canvas);
    canvas.endFrame();
    val out = val::object();
    out.set("bark", emptyPart());
    out.set("leaf", emptyPart());
    out.set("lines", linesOf(canvas.mesh()));
    out.set("truncated", result.truncated);
    out.set("primitives", static_cast<double>(result.primitives));
    return out;
}

}  // namespace fernwick

namespace {

// The curve design a command of the Properties menu opens, or -1.
int curveDesignOfCommand(fernwick::CommandId command) {
    fernwick::CurveDesign which;
    return fernwick::curveDesignOf(command, which) ? static_cast<int>(which) : -1;
}

}  // namespace

EMSCRIPTEN_BINDINGS(fernwick_parity) {
    emscripten::function("curveDesignOf", &curveDesignOfCommand);
}
