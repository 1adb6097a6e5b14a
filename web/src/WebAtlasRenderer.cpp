/*
 * Hands a tree's export mesh, bounds, cell layout and texture pixels to a JavaScript function on
 * the module, and takes back the picture it draws. The mesh and textures cross as views onto the
 * module's own memory, so they hold only for that one synchronous call. A string in return is the
 * failure message; otherwise the result is copied into the caller's buffer.
 */
#include "WebAtlasRenderer.h"

#include <emscripten/val.h>

using emscripten::val;

namespace fernwick {

namespace {

template <typename T>
val view(const std::vector<T>& data) {
    // Read before anything runs in the module again, so no copy.
    return val(emscripten::typed_memory_view(data.size(), data.data()));
}

val partOf(const ExportPart& part) {
    val out = val::object();
    out.set("positions", view(part.positions));
    out.set("normals", view(part.normals));
    out.set("texCoords", view(part.texCoords));
    out.set("indices", view(part.indices));
    // The key is absent when there are no vertex colours, so the drawing side must test for it.
    if (!part.colors.empty()) out.set("colors", view(part.colors));
    out.set("color", val::array(part.color, part.color + 4));
    return out;
}

}  // namespace

bool WebAtlasRenderer::drawAtlas(TreeModel& model, const ExportMesh& mesh, const TreeBounds& bounds,
                                 const ImpostorLayout& layout, std::vector<uint8_t>& rgba, std::string& error) {
    const val draw = val::module_property("drawAtlas");
    if (draw.isUndefined()) {
        error = "the page has no renderer for an impostor's atlas";
        return false;
    }
    val parts = val::object();
    parts.set("bark", partOf(mesh.bark));
    parts.set("leaf", partOf(mesh.leaf));
    val box = val::object();
    box.set("centre", val::array(bounds.centre, bounds.centre + 2));
    box.set("radius", bounds.radius);
    box.set("bottom", bounds.bottom);
    box.set("top", bounds.top);
    val cells = val::object();
    cells.set("planes", layout.planes);
    cells.set("columns", layout.columns);
    cells.set("rows", layout.rows());
    cells.set("cellSize", layout.cellSize);
    val textures = val::object();
    textures.set("bark", val(emscripten::typed_memory_view(model.barkPixels.size(), model.barkPixels.data())));
    textures.set("leaf", val(emscripten::typed_memory_view(model.leafPixels.size(), model.leafPixels.data())));
    const val result = draw(parts, box, cells, textures);
    if (result.isString()) {
        error = "cannot draw the impostor's atlas: " + result.as<std::string>();
        return false;
    }
    // Four bytes a pixel: 4 columns by 2 rows of 256-pixel cells need 2,097,152 bytes.
    rgba.resize(size_t(layout.columns) * layout.rows() * layout.cellSize * layout.cellSize * 4);
    // A longer array would make the set below throw, and a shorter one would leave the tail as
    // zeros.
    if (result["length"].as<double>() != double(rgba.size())) {
        error = "cannot draw the impostor's atlas: the page's picture has the wrong size";
        return false;
    }
    // The view is taken after the resize, which can move the storage.
    val(emscripten::typed_memory_view(rgba.size(), rgba.data())).call<void>("set", result);
    return true;
}

}  // namespace fernwick
