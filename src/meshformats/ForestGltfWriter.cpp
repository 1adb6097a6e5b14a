/*
 * Streams a forest into glTF 2.0: vertex, index, image and instance bytes go to the spool as they
 * are added, while the JSON describing them grows in memory. Each add call returns an index that
 * later calls take, so the order is open, images, meshes, nodes, then finish. A node refers to a
 * chain of levels rather than directly to a glTF mesh. At the end the JSON is joined to the spool
 * in place, by a copy, or as a separate file beside it.
 */
#include "meshformats/ForestGltfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "safewrite/FileSetWriter.h"
#include "meshformats/GltfWriter.h"
#include "meshformats/GlbContainer.h"
#include "meshformats/GltfPrimitive.h"
#include "images/MaskedLeafImage.h"

namespace fernwick {

using nlohmann::json;

namespace {
using namespace gltfcode;

// The file name of path without its folder.
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// glTF objects refer to each other by position in these arrays, so removing or reordering entries
// would break the references.
struct ForestGltfWriter::Document {
    json views = json::array();
    json accessors = json::array();
    json images = json::array();
    json textures = json::array();
    json materials = json::array();
    json meshes = json::array();
    json nodes = json::array();
};

ForestGltfWriter::ForestGltfWriter() : doc_(new Document) {}
// Defaulted here, where Document is complete: unique_ptr cannot delete an incomplete type.
ForestGltfWriter::~ForestGltfWriter() = default;

bool ForestGltfWriter::open(const std::string& path, Container container, size_t meshes, size_t nodes,
                            std::string* error) {
    // Stored before the spool is opened, since binPath derives its name from it. The members below
    // are cleared so that no index from an earlier document carries over.
    path_ = path;
    container_ = container;
    *doc_ = Document();
    images_.clear();
    cutoffs_.clear();
    imagePairs_.clear();
    materialKeys_.clear();
    chains_.clear();
    sceneNodes_.clear();
    lods_ = false;
    instanced_ = false;
    if (!spool_.open(container == Container::Gltf ? binPath() : path, error)) return false;
    // Generous: a mesh's JSON is about 2 KB, a node's 200 bytes.
    reserved_ = container == Container::Glb ? 65536 + 4096 * uint64_t(meshes) + 512 * uint64_t(nodes) : 0;
    // One mesh and one node keep 65536 + 4096 + 512 = 70144 bytes. The sum is a multiple of 4
    // whatever the counts, so offsets aligned in the spool are also aligned from the arrays'
    // start.
    spool_.skip(reserved_);
    return true;
}

std::string ForestGltfWriter::binPath() const {
    const size_t dot = path_.rfind('.');
    const size_t slash = path_.rfind('/');
    // A dot counts only after the last slash: out/forest.gltf gives out/forest.bin, while
    // v1.2/forest has no extension and gives v1.2/forest.bin.
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path_.substr(0, dot) : path_) + ".bin";
}

int ForestGltfWriter::addView(const void* data, size_t size, int target) {
    // Padding comes before the offset is read, so the view starts on a multiple of 4, as float and
    // 32-bit index accessors need. The offset counts from the arrays' start, not the file's. A
    // target of 0 writes none, as for images and instance attributes.
    spool_.pad(4);
    json view = {{"buffer", 0}, {"byteOffset", binarySize()}, {"byteLength", size}};
    if (target) view["target"] = target;
    spool_.append(data, size);
    doc_->views.push_back(view);
    return static_cast<int>(doc_->views.size() - 1);
}

int ForestGltfWriter::addAccessor(const std::vector<float>& values, int components, const char* type,
                                  bool bounds) {
    const size_t count = values.size() / components;
    json accessor = {{"bufferView", addView(values.data(), values.size() * sizeof(float), kArrayBuffer)},
                     {"componentType", kFloat},
                     {"count", count},
                     {"type", type}};
    if (bounds && count > 0) {
        // Required for POSITION; exact floats, so the validator finds them equal.
        std::vector<float> low(values.begin(), values.begin() + components), high = low;
        // The remainder picks the component: with 3 components, index 7 gives 7 % 3 = 1, the y of
        // the third vertex.
        for (size_t i = 0; i < values.size(); ++i) {
            float& l = low[i % components];
            float& h = high[i % components];
            if (values[i] < l) l = values[i];
            if (values[i] > h) h = values[i];
        }
        accessor["min"] = low;
        accessor["max"] = high;
    }
    doc_->accessors.push_back(accessor);
    return static_cast<int>(doc_->accessors.size() - 1);
}

int ForestGltfWriter::addIndices(const std::vector<uint32_t>& indices) {
    doc_->accessors.push_back(
        {{"bufferView", addView(indices.data(), indices.size() * sizeof(uint32_t), kElementArrayBuffer)},
         {"componentType", kUnsignedInt},
         {"count", indices.size()},
         {"type", "SCALAR"}});
    return static_cast<int>(doc_->accessors.size() - 1);
}

int ForestGltfWriter::addImage(const PixelBuffer& pixels, bool clamp, std::string* error) {
    for (size_t i = 0; i < images_.size(); ++i) {
        if (images_[i] == pixels) return static_cast<int>(i);
    }
    // The leaf ready for the client's own mipmaps, with its cutoff.
    // Leaves are drawn in the colour of the image's centre texel.
    const MaskedLeafImage masked(pixels.data(), kTextureSize, kTextureSize, &pixels[kCentreTexel]);
    std::string png;
    const bool encoded = clamp ? encodeRgbaPng(masked.pixels().data(), kTextureSize, kTextureSize, png)
                               : encodeTexturePng(pixels, png);
    if (!encoded) {
        if (error) *error = "cannot encode a texture image as PNG";
        return -1;
    }
    // Images, textures and cutoffs_ each gain one entry per stored image, so this index serves all
    // three. A failed encode returns before any of them is touched, which keeps them in step.
    const int index = static_cast<int>(images_.size());
    doc_->images.push_back({{"bufferView", addView(png.data(), png.size(), 0)}, {"mimeType", "image/png"}});
    doc_->textures.push_back({{"sampler", clamp ? 1 : 0}, {"source", index}});
    images_.push_back(pixels);
    // Kept for bark images too, because a leaf with the same pixels is given this entry and its
    // material then reads the cutoff.
    cutoffs_.push_back(masked.cutoff());
    return index;
}

int ForestGltfWriter::addImages(const PixelBuffer& bark, const PixelBuffer& leaf, std::string* error) {
    // The bark goes first, so a new image used for both is stored with sampler 0. If it fails, the
    // leaf is not tried; a pair is recorded only when both succeed.
    const int barkImage = addImage(bark, false, error);
    const int leafImage = barkImage < 0 ? -1 : addImage(leaf, true, error);
    if (leafImage < 0) return -1;
    imagePairs_.emplace_back(barkImage, leafImage);
    return static_cast<int>(imagePairs_.size() - 1);
}

int ForestGltfWriter::materialFor(int image, const ExportPart& part, bool leaf) {
    static const float kWhite[4] = {1, 1, 1, 1};
    MaterialKey key{image, leaf, {}};
    // glTF multiplies the base colour by COLOR_0, so a part with colours per vertex takes a white
    // tint that leaves them unchanged. Tints are matched bit for bit.
    std::memcpy(key.tint, part.colors.empty() ? part.color : kWhite, sizeof key.tint);
    for (size_t i = 0; i < materialKeys_.size(); ++i) {
        const MaterialKey& k = materialKeys_[i];
        if (k.image == image && k.leaf == leaf && std::memcmp(k.tint, key.tint, sizeof key.tint) == 0) {
            return static_cast<int>(i);
        }
    }
    SceneMaterial material;
    material.name = leaf ? "leaf" : "bark";
    std::memcpy(material.color, key.tint, sizeof material.color);
    material.masked = leaf;
    if (leaf) {
        // Under a mask the window's translucency cannot survive: what passes
        // is whole; the leaf's colour is already in its image.
        std::fill(material.color, material.color + 4, 1.0f);
        material.alphaCutoff = cutoffs_[image];
    }
    // The material and its key are appended together, so a key's position is also the glTF
    // material index.
    doc_->materials.push_back(materialJson(material, image));
    materialKeys_.push_back(key);
    return static_cast<int>(materialKeys_.size() - 1);
}

int ForestGltfWriter::addColors(const std::vector<float>& colors) {
    const std::vector<uint16_t> q = linearColors16(colors);
    doc_->accessors.push_back({{"bufferView", addView(q.data(), q.size() * sizeof(uint16_t), kArrayBuffer)},
                               {"componentType", kUnsignedShort},
                               {"normalized", true},
                               {"count", q.size() / 4},
                               {"type", "VEC4"}});
    return static_cast<int>(doc_->accessors.size() - 1);
}

int ForestGltfWriter::addMesh(const std::string& name, const ExportMesh& mesh, int images) {
    return addChain(name, {&mesh}, {0.0}, images);
}

// The result indexes chains_, not the glTF meshes. An empty level keeps its -1 so that levels and
// coverages stay aligned, and a level without a coverage gets 0. With two levels, oak becomes
// oak_LOD0 and oak_LOD1.
int ForestGltfWriter::addChain(const std::string& name, const std::vector<const ExportMesh*>& levels,
                               const std::vector<double>& coverage, int images) {
    Chain chain;
    bool any = false;
    for (size_t k = 0; k < levels.size(); ++k) {
        const std::string levelName = levels.size() > 1 ? name + "_LOD" + std::to_string(k) : name;
        chain.meshes.push_back(addGltfMesh(levelName, *levels[k], images));
        chain.coverage.push_back(k < coverage.size() ? coverage[k] : 0.0);
        any = any || chain.meshes.back() >= 0;
    }
    if (!any) return -1;
    chains_.push_back(chain);
    return static_cast<int>(chains_.size() - 1);
}

int ForestGltfWriter::addGltfMesh(const std::string& name, const ExportMesh& mesh, int images) {
    json primitives = json::array();
    // The order matters: k also selects the image from the pair and the leaf material, so images
    // must be a valid pair index once either part has content.
    const ExportPart* parts[2] = {&mesh.bark, &mesh.leaf};
    for (int k = 0; k < 2; ++k) {
        const ExportPart& part = *parts[k];
        if (part.empty()) continue;
        const int image = k ? imagePairs_[images].second : imagePairs_[images].first;
        json attributes = {{"POSITION", addAccessor(part.positions, 3, "VEC3", true)},
                           {"NORMAL", addAccessor(part.normals, 3, "VEC3", false)},
                           {"TEXCOORD_0", addAccessor(part.texCoords, 2, "VEC2", false)}};
        if (!part.colors.empty()) attributes["COLOR_0"] = addColors(part.colors);
        primitives.push_back({{"attributes", attributes},
                              {"indices", addIndices(part.indices)},
                              {"material", materialFor(image, part, k == 1)},
                              {"mode", kTriangles}});
    }
    if (primitives.empty()) return -1;
    doc_->meshes.push_back({{"name", name}, {"primitives", primitives}});
    return static_cast<int>(doc_->meshes.size() - 1);
}

// Takes the chain index from addMesh or addChain. glTF applies scale, then rotation, then
// translation, so the tree grows and turns about its own origin before it is moved. A zero yaw and
// a scale of 1 are left out, being glTF's defaults.
void ForestGltfWriter::addNode(const std::string& name, int mesh, double x, double z, double yawDegrees,
                               double scale) {
    json node = {{"name", name}, {"translation", {x, 0.0, z}}};
    if (yawDegrees != 0) {
        // Dividing by 360 gives half the angle in radians, as a quaternion needs: a yaw of 90
        // gives 0.785 and the rotation (0, 0.707, 0, 0.707).
        const double half = yawDegrees * 3.14159265358979323846 / 360.0;
        node["rotation"] = {0.0, std::sin(half), 0.0, std::cos(half)};
    }
    if (scale != 1.0) node["scale"] = {scale, scale, scale};
    const Chain* chain = mesh >= 0 ? &chains_[mesh] : nullptr;
    if (chain && chain->meshes.size() == 1) {
        node["mesh"] = chain->meshes[0];
    } else if (chain) {
        node["children"] = addLodChildren(doc_->nodes, name, chain->meshes, chain->coverage, nullptr);
        lods_ = true;
    }
    // The index is taken after addLodChildren, which is handed the same node array: any children
    // it appends come before this node.
    sceneNodes_.push_back(static_cast<int>(doc_->nodes.size()));
    doc_->nodes.push_back(node);
}

void ForestGltfWriter::addInstanced(const std::string& name, int mesh,
                                    const std::vector<InstancePlacement>& placements) {
    if (mesh < 0 || placements.empty()) return;
    const Chain& chain = chains_[mesh];
    // Instance attributes are not vertex attributes: their views have no target.
    auto addAccessor = [this](const std::vector<float>& values, int components, const char* type) {
        doc_->accessors.push_back({{"bufferView", addView(values.data(), values.size() * sizeof(float), 0)},
                                   {"componentType", kFloat},
                                   {"count", values.size() / components},
                                   {"type", type}});
        return static_cast<int>(doc_->accessors.size() - 1);
    };
    // Built once and copied into each level's child, so the levels share one set of instance
    // accessors.
    const json extension = instancingExtension(placements, addAccessor);
    json node = {{"name", name}};
    if (chain.meshes.size() == 1) {
        node["mesh"] = chain.meshes[0];
        node["extensions"]["EXT_mesh_gpu_instancing"] = extension;
    } else {
        node["children"] = addLodChildren(doc_->nodes, name, chain.meshes, chain.coverage, nullptr);
        for (int child : node["children"]) {
            if (doc_->nodes[child].contains("mesh")) {
                doc_->nodes[child]["extensions"]["EXT_mesh_gpu_instancing"] = extension;
            }
        }
        lods_ = true;
    }
    instanced_ = true;
    sceneNodes_.push_back(static_cast<int>(doc_->nodes.size()));
    doc_->nodes.push_back(node);
}

bool ForestGltfWriter::finish(std::string* error) {
    // Padded before binarySize is read below, since a .glb chunk must end on a multiple of 4 and
    // the buffer's byteLength has to match what is written.
    spool_.pad(4);
    json gltf = {{"asset", {{"version", "2.0"}, {"generator", "Fernwick"}}}, {"scene", 0}};
    gltf["scenes"] = json::array({{{"name", "forest"}}});
    if (!sceneNodes_.empty()) gltf["scenes"][0]["nodes"] = sceneNodes_;
    std::vector<std::string> used;
    if (lods_) used.push_back("MSFT_lod");
    if (instanced_) used.push_back("EXT_mesh_gpu_instancing");
    if (!used.empty()) gltf["extensionsUsed"] = used;
    // glTF forbids empty arrays.
    const std::pair<const char*, const json*> parts[] = {
        {"nodes", &doc_->nodes},         {"meshes", &doc_->meshes},       {"materials", &doc_->materials},
        {"textures", &doc_->textures},   {"images", &doc_->images},       {"accessors", &doc_->accessors},
        {"bufferViews", &doc_->views}};
    for (const auto& part : parts) {
        if (!part.second->empty()) gltf[part.first] = *part.second;
    }
    if (!doc_->textures.empty()) {
        gltf["samplers"] = treeSamplers();
    }
    json buffer = {{"byteLength", binarySize()}};
    if (container_ == Container::Gltf) buffer["uri"] = baseName(binPath());
    if (binarySize() > 0) gltf["buffers"] = json::array({buffer});
    std::string text = gltf.dump();

    if (container_ == Container::Gltf) {
        // The pair as one set: both new or both as they were.
        FileSetWriter set;
        set.add(path_, std::move(text));
        return spool_.handOver(set, error) && set.commit(error);
    }
    // Spaces pad the JSON to the room kept for it, or to a multiple of 4.
    const bool inPlace = glbframe::kFramingBytes + text.size() <= reserved_;
    // In place, the spaces make framing and JSON fill reserved_ exactly, so the arrays already in
    // the spool follow directly. Otherwise 10 bytes of text get (4 - 2) % 4 = 2 spaces; the outer
    // % 4 keeps a length of 12 from gaining 4 more.
    text.append(inPlace ? reserved_ - glbframe::kFramingBytes - text.size() : (4 - text.size() % 4) % 4, ' ');
    const uint64_t total = glbframe::kFramingBytes + text.size() + binarySize();
    if (total > kGlbLimit) {
        if (error) {
            *error = "the forest needs " + std::to_string(total) +
                     " bytes, more than the 4294967295 a .glb can hold; write a .gltf instead";
        }
        return false;
    }
    const std::string head = glbHead(text, true, binarySize());
    if (inPlace) {
        spool_.writeAt(0, head.data(), head.size());
        return spool_.commit(error);
    }
    // The JSON outgrew its room, so a second spool takes the header and JSON first, then the old
    // spool from reserved_ on, leaving out the unused gap. The old spool is dropped whether or not
    // the copy succeeded.
    SpoolFile out;
    if (!out.open(path_, error)) return false;
    out.append(head.data(), head.size());
    const bool written = spool_.copyTo(out, reserved_, error) && out.commit(error);
    spool_.discard();
    return written;
}

}  // namespace fernwick
