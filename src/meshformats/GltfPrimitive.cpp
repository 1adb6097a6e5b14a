/*
 * Turns mesh parts into glTF triangle primitives and builds the JSON that goes with them:
 * materials, samplers, LOD nodes and the quantisation grid. encodePrimitive puts a part in order,
 * the accessor helpers copy its attributes into a StreamSet, equal vertices are welded when there
 * is a grid, and only then do the streams go to GltfBuffers. Quantised values mean nothing alone:
 * positions are read back through the grid's origin and step, texture coordinates through the
 * material's transform, so whoever writes the node and the material must use the same grid and
 * scale as the primitive.
 */
#include "meshformats/GltfPrimitive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "meshformats/GlbContainer.h"
#include "meshformats/MeshOptimizer.h"
#include "meshformats/MeshOrder.h"

namespace fernwick {

using nlohmann::json;

using namespace gltfcode;

// Clamps first, so a tint slightly out of range can't leave 0..1, then applies the sRGB curve:
// linear near black, a power above it. For example 0.5 becomes about 0.214.
double linearFromSrgb(double c) {
    c = std::min(1.0, std::max(0.0, c));
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

namespace {

constexpr double kTexCoordSteps = 1024.0;
constexpr int kShort = 5122;
constexpr double kPositionSteps = 16383.0;

}  // namespace

// Ask with the same material and compress flag for the material and for its primitives, or the
// image will be stretched by 1024. Without an image there is no texture entry to carry a
// transform, so the scale stays 1.
double texCoordScale(const SceneMaterial& material, bool compress) {
    return compress && !material.png.empty() ? 1.0 / kTexCoordSteps : 1.0;
}

// Textures refer to samplers by position, so the order of the two is part of the contract.
json treeSamplers() {
    return json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}},
                        {{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 33071}, {"wrapT", 33071}}});
}

json materialJson(const SceneMaterial& m, int texture, double texCoordScale) {
    // The three colour channels are made linear; alpha is not a colour and is only clamped.
    json pbr = {{"baseColorFactor",
                 {linearFromSrgb(m.color[0]), linearFromSrgb(m.color[1]), linearFromSrgb(m.color[2]),
                  std::min(1.0f, std::max(0.0f, m.color[3]))}},
                {"metallicFactor", 0.0},
                {"roughnessFactor", 1.0}};
    if (texture >= 0) pbr["baseColorTexture"] = {{"index", texture}};
    // Needs the texture entry set just above: assigned afterwards, that entry would overwrite the
    // transform.
    if (texture >= 0 && texCoordScale != 1.0) {
        pbr["baseColorTexture"]["extensions"]["KHR_texture_transform"] = {{"scale", {texCoordScale, texCoordScale}}};
    }
    // Double-sided, as the view lights both faces and culls none, unless
    // each side has triangles of its own.
    json out = {{"name", m.name}, {"pbrMetallicRoughness", pbr}, {"doubleSided", m.doubleSided}};
    // glTF gives alphaCutoff a meaning only in MASK mode, so it is written here alone.
    if (m.masked) {
        out["alphaMode"] = "MASK";
        out["alphaCutoff"] = m.alphaCutoff;
    } else {
        out["alphaMode"] = "OPAQUE";
    }
    return out;
}

void setMatrix(json& node, const double* m) {
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The comparison is exact, so a matrix off by a rounding error is still written. Leaving it
    // out is equivalent, as a glTF node without a transform has the identity.
    if (!std::equal(m, m + 16, identity)) node["matrix"] = std::vector<double>(m, m + 16);
}

int addLodNodes(json& nodes, const std::string& name, const std::vector<int>& meshes,
                const std::vector<double>& coverage, const double* childMatrix, const json& extensions) {
    // The levels take consecutive numbers from here. With 5 nodes present and 3 meshes, LOD0 is
    // node 5, the ids are 6 and 7, and 5 is returned.
    const int lod0 = static_cast<int>(nodes.size());
    for (size_t k = 0; k < meshes.size(); ++k) {
        json node = {{"name", name + "_LOD" + std::to_string(k)}};
        if (childMatrix) setMatrix(node, childMatrix);
        // A level without a mesh keeps its node, so the ids and the coverages still match level
        // for level.
        if (meshes[k] >= 0) {
            node["mesh"] = meshes[k];
            if (!extensions.is_null()) node["extensions"] = extensions;
        }
        nodes.push_back(node);
    }
    // Needs at least one level: the size is unsigned, and LOD0 must exist for the lines below.
    std::vector<int> lower(meshes.size() - 1);
    for (size_t k = 1; k < meshes.size(); ++k) lower[k - 1] = lod0 + static_cast<int>(k);
    // Added by key after the nodes are in place, so extensions LOD0 already carries, such as
    // instancing, stay beside MSFT_lod.
    nodes[lod0]["extensions"]["MSFT_lod"]["ids"] = lower;
    nodes[lod0]["extras"]["MSFT_screencoverage"] = coverage;
    return lod0;
}

std::vector<uint16_t> linearColors16(const std::vector<float>& rgba) {
    std::vector<uint16_t> q(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i) {
        const double c = rgba[i];
        // Every fourth value is alpha and skips the curve. A colour of 0.5 is stored as 14027, an
        // alpha of 0.5 as 32768.
        const double v = i % 4 < 3 ? linearFromSrgb(c) : std::min(1.0, std::max(0.0, c));
        q[i] = static_cast<uint16_t>(std::lround(v * 65535.0));
    }
    return q;
}

// low and high may be uninitialised while any is false, since the first vertex overwrites them.
// Calls can be chained over several parts with the same three variables.
void extendBox(const ExportPart& part, double* low, double* high, bool& any) {
    if (part.empty()) return;
    for (size_t i = 0; i + 3 <= part.positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const double v = part.positions[i + k];
            if (!any || v < low[k]) low[k] = v;
            if (!any || v > high[k]) high[k] = v;
        }
        // Set only after all three axes are done; set inside the inner loop, y and z of the first
        // vertex would be compared with unset values.
        any = true;
    }
}

// One grid serves all levels, so they line up when one replaces another. A mesh without triangles
// keeps the zero box and gets a step of 1.
QuantGrid quantGridOf(const SceneMesh& mesh) {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (const SceneLevel& level : mesh.levels) {
        for (const ScenePrimitive& p : level.primitives) extendBox(p.part, lo, hi, any);
    }
    return quantGridOfBox(lo, hi);
}

QuantGrid quantGridOfBox(const double* lo, const double* hi) {
    QuantGrid grid;
    double extent = 0;
    for (int k = 0; k < 3; ++k) {
        grid.origin[k] = lo[k];
        extent = std::max(extent, hi[k] - lo[k]);
    }
    // The longest side spans steps 0 to 16383: a box 16.383 long gives a step of 0.001. A box
    // without extent gets 1, as positionsAccessor divides by the step.
    grid.step = extent > 0 ? extent / kPositionSteps : 1.0;
    return grid;
}

namespace {

// Finds the smallest and largest value per component. The first element seeds both, so the initial
// zeros show only when values is empty.
template <typename T>
void bounds(const std::vector<T>& values, int components, std::vector<double>& min, std::vector<double>& max) {
    min.assign(components, 0.0);
    max.assign(components, 0.0);
    for (size_t i = 0; i * components < values.size(); ++i) {
        for (int k = 0; k < components; ++k) {
            const double v = values[i * components + k];
            if (i == 0 || v < min[k]) min[k] = v;
            if (i == 0 || v > max[k]) max[k] = v;
        }
    }
}

// Unit vectors as two 8-bit octahedral coordinates and a third byte the
// decoder needs (EXT_meshopt_compression's OCTAHEDRAL filter): half the
// entropy of three bytes, and evenly spread over the sphere.
std::vector<int8_t> octahedralNormals(const std::vector<float>& normals) {
    const size_t n = normals.size() / 3;
    // The filter reads four floats per vector, so the normals are spread out with a zero as the
    // fourth.
    std::vector<float> padded(n * 4, 0.0f);
    for (size_t i = 0; i < n; ++i) std::copy(&normals[3 * i], &normals[3 * i] + 3, &padded[4 * i]);
    std::vector<int8_t> q(n * 4);
    meshopt::encodeFilterOct(q.data(), n, 8, padded.data());
    return q;
}

// A primitive's vertex streams as they are to be written, held so that
// vertices equal in all of them once quantised can first be made one.
struct StreamSet {
    // One attribute's bytes and the accessor fields to write with them. type and filter are kept
    // as bare pointers, so pass string literals; min and max count only when bounded is set.
    struct Stream {
        std::vector<unsigned char> bytes;
        size_t stride;
        int componentType;
        bool normalized;
        const char* type;
        bool bounded;
        std::vector<double> min, max;
        const char* filter;
    };
    std::vector<Stream> streams;
    size_t count = 0;

    // Copies the data, so callers may pass local arrays, and returns the slot of the stream.
    // Streams of one set must have the same number of vertices, as count is shared by them all.
    int addAttribute(const void* data, size_t n, size_t stride, int componentType, bool normalized, const char* type,
                     const std::vector<double>* min = nullptr, const std::vector<double>* max = nullptr,
                     const char* filter = nullptr) {
        const unsigned char* from = static_cast<const unsigned char*>(data);
        streams.push_back({std::vector<unsigned char>(from, from + n * stride), stride, componentType, normalized, type,
                           min != nullptr, min ? *min : std::vector<double>(), max ? *max : std::vector<double>(),
                           filter});
        count = n;
        return static_cast<int>(streams.size() - 1);
    }
};

// Vertices equal in every stream become one, first use first; a vertex no
// triangle uses goes. Plain C++: the page's meshoptimizer build has no remap.
void weldEqualVertices(StreamSet& set, std::vector<uint32_t>& indices) {
    constexpr uint32_t kUnset = ~0u;
    // Old vertex number to new one; kUnset marks a vertex no index has reached, which is then
    // dropped.
    std::vector<uint32_t> remap(set.count, kUnset);
    std::unordered_map<std::string, uint32_t> seen;
    std::string key;
    uint32_t unique = 0;
    for (const uint32_t v : indices) {
        if (remap[v] != kUnset) continue;
        key.clear();
        for (const StreamSet::Stream& s : set.streams) {
            // The key joins the vertex's raw bytes from every stream, so one differing byte, say
            // in the wind data, keeps two vertices apart.
            key.append(reinterpret_cast<const char*>(s.bytes.data()) + size_t(v) * s.stride, s.stride);
        }
        // emplace keeps an existing entry, so a duplicate gets the number of its first occurrence.
        // Indices 5, 2, 5, 7 with vertex 7 equal to 2 become 0, 1, 0, 1.
        const auto found = seen.emplace(key, unique);
        remap[v] = found.first->second;
        if (found.second) ++unique;
    }
    // Nothing was merged or dropped, so streams and indices still agree as they are.
    if (unique == set.count) return;
    for (StreamSet::Stream& s : set.streams) {
        std::vector<unsigned char> out(size_t(unique) * s.stride);
        for (size_t v = 0; v < set.count; ++v) {
            // Duplicates write to the same place, but their bytes are equal, so the order doesn't
            // matter.
            if (remap[v] != kUnset) std::copy_n(&s.bytes[v * s.stride], s.stride, &out[size_t(remap[v]) * s.stride]);
        }
        s.bytes.swap(out);
    }
    for (uint32_t& i : indices) i = remap[i];
    set.count = unique;
}

int positionsAccessor(StreamSet& buffers, const ExportPart& part, const QuantGrid* grid) {
    const size_t n = part.vertexCount();
    std::vector<double> min, max;
    if (!grid) {
        bounds(part.positions, 3, min, max);
        return buffers.addAttribute(part.positions.data(), n, 12, kFloat, false, "VEC3", &min, &max);
    }
    // Four values per vertex, the last a zero pad, because glTF wants vertex attributes aligned to
    // 4 bytes and three shorts take 6.
    std::vector<uint16_t> q(n * 4, 0);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            // With origin -2 and step 0.001, a position of 1.5 becomes step 3500. The clamp keeps
            // rounding, or a box that is too small, from leaving the range of the integer.
            const double v = std::round((part.positions[3 * i + k] - grid->origin[k]) / grid->step);
            q[4 * i + k] = static_cast<uint16_t>(std::min(kPositionSteps, std::max(0.0, v)));
        }
    }
    // The limits are taken without the pad and in grid steps, as an accessor's min and max
    // describe the stored values.
    std::vector<uint16_t> xyz;
    xyz.reserve(n * 3);
    for (size_t i = 0; i < n; ++i) xyz.insert(xyz.end(), &q[4 * i], &q[4 * i] + 3);
    bounds(xyz, 3, min, max);
    return buffers.addAttribute(q.data(), n, 8, kUnsignedShort, false, "VEC3", &min, &max);
}

int normalsAccessor(StreamSet& buffers, const ExportPart& part, bool quantise) {
    const size_t n = part.vertexCount();
    if (!quantise) return buffers.addAttribute(part.normals.data(), n, 12, kFloat, false, "VEC3");
    const std::vector<int8_t> q = octahedralNormals(part.normals);
    return buffers.addAttribute(q.data(), n, 4, kByte, true, "VEC3", nullptr, nullptr, "OCTAHEDRAL");
}

int texCoordsAccessor(StreamSet& buffers, const ExportPart& part, bool quantise, double scale) {
    const size_t n = part.vertexCount();
    // Stores whole multiples of scale: with 1/1024, 2.5 becomes 2560, and 16 bits reach to just
    // under 32 repeats either way.
    if (quantise && scale != 1.0) {
        std::vector<float> steps(part.texCoords.size());
        for (size_t i = 0; i < steps.size(); ++i) steps[i] = float(std::round(part.texCoords[i] / scale));
        const bool fits = std::all_of(steps.begin(), steps.end(), [](float t) { return std::fabs(t) <= 32767.0f; });
        if (!fits) {
            // Past the integers' reach: floats, read through the same transform.
            for (size_t i = 0; i < steps.size(); ++i) steps[i] = float(part.texCoords[i] / scale);
            return buffers.addAttribute(steps.data(), n, 8, kFloat, false, "VEC2");
        }
        const std::vector<int16_t> q(steps.begin(), steps.end());
        return buffers.addAttribute(q.data(), n, 4, kShort, false, "VEC2");
    }
    // Fractions of 65535 can hold only 0..1, so a single coordinate outside sends the whole stream
    // to floats.
    const bool unit = std::all_of(part.texCoords.begin(), part.texCoords.end(),
                                  [](float t) { return t >= 0.0f && t <= 1.0f; });
    // An image without a transform keeps coordinates beyond 0..1 (repeating
    // bark) as floats; flat leaves map their image's corners, which 16 bits
    // hold to a 65,535th even uncompressed.
    if ((!quantise && !part.flatNormals) || !unit) return buffers.addAttribute(part.texCoords.data(), n, 8, kFloat, false, "VEC2");
    std::vector<uint16_t> q(n * 2);
    for (size_t i = 0; i < q.size(); ++i) q[i] = static_cast<uint16_t>(std::lround(part.texCoords[i] * 65535.0));
    return buffers.addAttribute(q.data(), n, 4, kUnsignedShort, true, "VEC2");
}

int colorsAccessor(StreamSet& buffers, const ExportPart& part) {
    const std::vector<uint16_t> q = linearColors16(part.colors);
    return buffers.addAttribute(q.data(), part.vertexCount(), 8, kUnsignedShort, true, "VEC4");
}

}  // namespace

// Order matters: the part is reordered before any stream is copied from it, and the streams are
// welded before any reaches buffers.
json encodePrimitive(GltfBuffers& buffers, ExportPart part, int material, const QuantGrid* grid,
                     double texCoordScale) {
    optimizePartOrder(part);
    StreamSet set;
    std::vector<std::pair<const char*, int>> named = {{"POSITION", positionsAccessor(set, part, grid)}};
    // Flat leaves leave their normals for the client to compute from the winding.
    if (!part.flatNormals) named.emplace_back("NORMAL", normalsAccessor(set, part, grid != nullptr));
    named.emplace_back("TEXCOORD_0", texCoordsAccessor(set, part, grid != nullptr, texCoordScale));
    if (!part.colors.empty()) named.emplace_back("COLOR_0", colorsAccessor(set, part));
    if (!part.wind.empty()) {
        named.emplace_back("_FERNWICK_WIND",
                           set.addAttribute(part.wind.data(), part.vertexCount(), 12, kFloat, false, "VEC3"));
    }
    // Quantised, the two rings of a joint and a leaf's shared corners are
    // often the same vertex: written once, they cost nothing to draw.
    if (grid) weldEqualVertices(set, part.indices);
    // set.count is read after welding, so attributes and indices are written for the vertices that
    // are left.
    json attributes;
    for (const auto& [name, slot] : named) {
        const StreamSet::Stream& s = set.streams[size_t(slot)];
        attributes[name] = buffers.addAttribute(s.bytes.data(), set.count, s.stride, s.componentType, s.normalized,
                                                s.type, s.bounded ? &s.min : nullptr, s.bounded ? &s.max : nullptr,
                                                s.filter);
    }
    return {{"attributes", attributes},
            {"indices", buffers.addIndices(part.indices, set.count)},
            {"material", material},
            {"mode", 4}};
}

}  // namespace fernwick
