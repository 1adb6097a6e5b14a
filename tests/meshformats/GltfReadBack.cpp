/*
 * Loads a glTF file through tinygltf and flattens its scene into primitives with positions in
 * world space, so tests can compare them with what was exported. loadGltf has to succeed first: it
 * gives the meshopt fallback buffers room, then decodes the compressed views into them.
 * readPrimitives then walks the node tree, carrying the parent's matrix down, and turns each
 * accessor into plain numbers whatever its component type.
 */
#include "GltfReadBack.h"

#include <meshoptimizer.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace fernwick {

namespace {

// tinygltf wants bytes behind every buffer; the meshopt fallback buffer has
// none, so it gets a zero-filled data URI of its length before loading, and
// the decoded views are written into it afterwards.
std::string withFallbackData(nlohmann::json& doc) {
    for (auto& buffer : doc["buffers"]) {
        if (buffer.contains("extensions") && buffer["extensions"].contains("EXT_meshopt_compression")) {
            const size_t length = buffer["byteLength"];
            // Base64 spends four characters on three bytes, and 'A' stands for six zero bits. A
            // length of 7 gives (7 + 2) / 3 * 4 = 12 characters, whose last two become '=' below,
            // so that exactly 7 bytes decode.
            buffer["uri"] = "data:application/octet-stream;base64," + std::string((length + 2) / 3 * 4, 'A');
            if (length % 3) {
                std::string& uri = buffer["uri"].get_ref<std::string&>();
                uri.replace(uri.size() - (3 - length % 3), 3 - length % 3, std::string(3 - length % 3, '='));
            }
        }
    }
    return doc.dump();
}

// Each compressed view names its source buffer in the extension, while the view's own buffer and
// offset say where the decoded bytes go. Once this has run, accessors can be read as if nothing
// had been compressed. Views without the extension are left alone.
bool decodeMeshopt(tinygltf::Model& model, std::string& error) {
    for (tinygltf::BufferView& view : model.bufferViews) {
        auto it = view.extensions.find("EXT_meshopt_compression");
        if (it == view.extensions.end()) continue;
        const tinygltf::Value& e = it->second;
        const auto& source = model.buffers.at(e.Get("buffer").GetNumberAsInt()).data;
        const size_t offset = e.Get("byteOffset").IsNumber() ? e.Get("byteOffset").GetNumberAsInt() : 0;
        const size_t length = e.Get("byteLength").GetNumberAsInt();
        const size_t stride = e.Get("byteStride").GetNumberAsInt();
        const size_t count = e.Get("count").GetNumberAsInt();
        const std::string mode = e.Get("mode").Get<std::string>();
        unsigned char* out = model.buffers.at(view.buffer).data.data() + view.byteOffset;
        const int rc = mode == "ATTRIBUTES"
                           ? meshopt_decodeVertexBuffer(out, count, stride, source.data() + offset, length)
                           : meshopt_decodeIndexBuffer(out, count, stride, source.data() + offset, length);
        // The meshoptimizer decoders return 0 on success and another value for malformed data.
        if (rc != 0) {
            error = "meshopt decoding failed";
            return false;
        }
        // The filter works in place on bytes already decoded, so it has to come after the decoder.
        // A missing filter or NONE leaves them as they are; an unknown one is an error, since the
        // values would otherwise be read in the wrong form.
        const tinygltf::Value& filter = e.Get("filter");
        if (filter.IsString() && filter.Get<std::string>() == "OCTAHEDRAL") meshopt_decodeFilterOct(out, count, stride);
        else if (filter.IsString() && filter.Get<std::string>() != "NONE") {
            error = "unknown meshopt filter " + filter.Get<std::string>();
            return false;
        }
    }
    return true;
}

// The scale of a material's texture transform, 1 without one.
double texCoordScaleOf(const tinygltf::Model& model, int material) {
    if (material < 0) return 1.0;
    const auto& extensions = model.materials.at(material).pbrMetallicRoughness.baseColorTexture.extensions;
    const auto it = extensions.find("KHR_texture_transform");
    if (it == extensions.end() || !it->second.Get("scale").IsArray()) return 1.0;
    // Only the first component is read, and visit applies it to u and v alike.
    return it->second.Get("scale").Get(0).GetNumberAsDouble();
}

// Reads one number of an accessor as a double. Normalised unsigned types map to 0..1 and signed
// ones to -1..1; the clamp is for the one extra negative value, as -128 / 127 would fall just
// below -1. The wider types are copied with memcpy because p need not be aligned for them.
double component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const double v = *reinterpret_cast<const int8_t*>(p);
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        default: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

std::vector<double> values(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& a = model.accessors.at(index);
    const tinygltf::BufferView& view = model.bufferViews.at(a.bufferView);
    const int components = tinygltf::GetNumComponentsInType(a.type);
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    // A stride of 0 means tightly packed, so three floats advance by 12 bytes. A stated stride may
    // include padding: three shorts take 6 bytes but can sit 8 apart.
    const size_t stride = view.byteStride ? view.byteStride : size_t(components * size);
    const unsigned char* base = model.buffers.at(view.buffer).data.data() + view.byteOffset + a.byteOffset;
    std::vector<double> out;
    for (size_t i = 0; i < a.count; ++i) {
        for (int k = 0; k < components; ++k) out.push_back(component(base + i * stride + k * size, a.componentType, a.normalized));
    }
    return out;
}

// Computes a * b for column-major matrices, where row r of column c is at c * 4 + r; b therefore
// acts on a point first. out must be neither a nor b, as it is overwritten while both are still
// being read.
void multiply(const double* a, const double* b, double* out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            out[c * 4 + r] = 0;
            for (int k = 0; k < 4; ++k) out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
        }
}

void visit(const tinygltf::Model& model, int index, const double* parent, int level,
           std::vector<ReadPrimitive>& out) {
    const tinygltf::Node* lod0 = &model.nodes.at(index);
    const auto lod = lod0->extensions.find("MSFT_lod");
    // A client of the extension draws the lower level in LOD0's place.
    const bool lower = level > 0 && lod != lod0->extensions.end() && lod->second.Get("ids").ArrayLen() >= size_t(level);
    const tinygltf::Node& node = lower ? model.nodes.at(lod->second.Get("ids").Get(level - 1).GetNumberAsInt()) : *lod0;
    double local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (node.matrix.size() == 16) std::copy(node.matrix.begin(), node.matrix.end(), local);
    if (!node.translation.empty() || !node.rotation.empty() || !node.scale.empty()) {
        // T * R * S, column-major.
        const std::vector<double> t = node.translation.empty() ? std::vector<double>{0, 0, 0} : node.translation;
        const std::vector<double> q = node.rotation.empty() ? std::vector<double>{0, 0, 0, 1} : node.rotation;
        const std::vector<double> s = node.scale.empty() ? std::vector<double>{1, 1, 1} : node.scale;
        const double x = q[0], y = q[1], z = q[2], w = q[3];
        // The quaternion's rotation matrix, three values to a column. A quarter turn about Y, with
        // y = w = 0.7071, makes the first column (0, 0, -1), so the x axis turns to -z.
        const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                             2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                             2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
        for (int c = 0; c < 3; ++c) {
            // Each column is multiplied by its own axis's scale, which makes the scale act before
            // the rotation.
            for (int k = 0; k < 3; ++k) local[c * 4 + k] = r[c * 3 + k] * s[c];
        }
        for (int k = 0; k < 3; ++k) local[12 + k] = t[k];
    }
    double m[16];
    // The parent's matrix stands on the left, so a point passes through this node's transform
    // first. The product is also what the children receive.
    multiply(parent, local, m);
    if (node.mesh >= 0) {
        for (const tinygltf::Primitive& p : model.meshes.at(node.mesh).primitives) {
            ReadPrimitive r;
            r.node = node.name;
            if (p.material >= 0) r.material = model.materials.at(p.material).name;
            // Positions go through the node's full matrix, which also brings quantised ones back
            // to their real size and place. The other attributes do not use the matrix.
            const std::vector<double> xyz = values(model, p.attributes.at("POSITION"));
            for (size_t i = 0; i + 3 <= xyz.size(); i += 3) {
                for (int k = 0; k < 3; ++k) {
                    r.positions.push_back(
                        float(m[k] * xyz[i] + m[4 + k] * xyz[i + 1] + m[8 + k] * xyz[i + 2] + m[12 + k]));
                }
            }
            auto floats = [&](const char* name, std::vector<float>& into) {
                auto it = p.attributes.find(name);
                if (it == p.attributes.end()) return;
                for (double v : values(model, it->second)) into.push_back(float(v));
            };
            floats("NORMAL", r.normals);
            floats("TEXCOORD_0", r.texCoords);
            // Quantised texture coordinates are stored divided by the material's transform scale;
            // multiplying restores the exported values.
            for (float& t : r.texCoords) t = float(t * texCoordScaleOf(model, p.material));
            floats("COLOR_0", r.colors);
            floats("_FERNWICK_WIND", r.wind);
            for (double v : values(model, p.indices)) r.indices.push_back(uint32_t(v));
            out.push_back(std::move(r));
        }
    }
    for (int child : node.children) visit(model, child, m, level, out);
}

}  // namespace

bool loadGltf(const std::string& path, tinygltf::Model& model, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool binary = bytes.compare(0, 4, "glTF") == 0;
    std::string text;
    std::string bin;
    // A .glb starts with a 12-byte header, then the JSON chunk's length at 12, its type at 16 and
    // its text from 20. What follows is kept whole in bin, chunk header included, so it can be
    // appended again unchanged.
    if (binary) {
        uint32_t jsonLength;
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        text = bytes.substr(20, jsonLength);
        bin = bytes.substr(20 + jsonLength);
    } else {
        text = bytes;
    }
    nlohmann::json doc = nlohmann::json::parse(text);
    const bool compressed = text.find("EXT_meshopt_compression") != std::string::npos;
    if (compressed) {
        text = withFallbackData(doc);
        if (binary) {
            // Chunks must be a multiple of four bytes long, and JSON is padded with spaces: 101
            // bytes become 104.
            text.resize((text.size() + 3) & ~size_t(3), ' ');
            std::string rebuilt = bytes.substr(0, 12);
            const uint32_t length = uint32_t(text.size());
            rebuilt.append(reinterpret_cast<const char*>(&length), 4);
            rebuilt.append("JSON", 4);
            rebuilt += text + bin;
            const uint32_t total = uint32_t(rebuilt.size());
            // The header copied above still holds the old file length at offset 8. The new one is
            // known only once both chunks are in place.
            std::memcpy(&rebuilt[8], &total, 4);
            bytes = rebuilt;
        }
    }
    tinygltf::TinyGLTF loader;
    std::string warn;
    const size_t slash = path.find_last_of('/');
    // tinygltf resolves relative buffer and image URIs against this folder; a bare file name means
    // the current one.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warn,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()), folder)
               : loader.LoadASCIIFromString(&model, &error, &warn, (compressed ? text : bytes).c_str(),
                                            static_cast<unsigned>((compressed ? text : bytes).size()), folder);
    if (!loaded) return false;
    // Decoding needs the buffers tinygltf has just filled, and writes over the zeros put in the
    // fallback.
    return decodeMeshopt(model, error);
}

// Level 0 reads the nodes as they stand, and a higher level swaps in their lower detail where they
// have it. A negative defaultScene means none was named, and the first is taken; a model without
// scenes gives an empty list.
std::vector<ReadPrimitive> readPrimitives(const tinygltf::Model& model, int level) {
    std::vector<ReadPrimitive> out;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (model.scenes.empty()) return out;
    for (int node : model.scenes.at(scene).nodes) visit(model, node, identity, level, out);
    return out;
}

}  // namespace fernwick
