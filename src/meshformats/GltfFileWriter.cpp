#include "meshformats/GltfFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "geometry/PartChunks.h"
#include "meshformats/GlbContainer.h"
#include "meshformats/GltfBuffers.h"
#include "meshformats/GltfPrimitive.h"
#include "meshformats/MeshNeighbours.h"
#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"
#include "safewrite/FileSetWriter.h"

namespace fernwick {

using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Stands for an embedded buffer's base64 text until it is streamed in: no
// base64 text has '@', and it is the document's last string that could.
const char* const kEmbeddedData = "@buffer@";

void multiply(const double* a, const double* b, double* out) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
    }
}

// File names the .gltf gives its neighbours: blanks would trouble some readers.
std::string sideName(std::string name) {
    std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t' || c == '/'; }, '_');
    return name;
}

std::string base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t b0 = static_cast<unsigned char>(in[i]);
        const uint32_t b1 = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
        const uint32_t b2 = i + 2 < in.size() ? static_cast<unsigned char>(in[i + 2]) : 0;
        const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[v & 63] : '=';
    }
    return out;
}

}  // namespace

struct GltfFileWriter::Chain {
    std::vector<int> meshes;  // per level; -1 for an empty one
    std::vector<double> coverage;
    QuantGrid grid;
};

struct GltfFileWriter::Document {
    Document(bool compress, GltfBuffers::Sink sink, GltfBuffers::Reader reader)
        : buffers(compress, std::move(sink), std::move(reader)) {}
    GltfBuffers buffers;
    json images = json::array();
    json textures = json::array();
    json materials = json::array();
    json meshes = json::array();
    json nodes = json::array();
    std::vector<json> sceneNodes;
    bool lods = false;
    // Declared materials, with their index in the file once used (-1 before).
    std::vector<SceneMaterial> declared;
    std::vector<int> written;
    // Per texture, the declared material whose image and clamping it has:
    // once however many materials use it, its bytes not copied again.
    std::vector<int> imageKeys;
    std::vector<NamedFile> sideImages;  // beside a .gltf
    std::vector<Chain> chains;
    // The chain being handed down, and its name.
    Chain open;
    std::string openName;
    std::vector<Placement> placements;
    bool instanced = false;
    bool textureTransform = false;
};

struct GltfFileWriter::Placement {
    std::string name;
    int chain = -1;
    bool standing = false;  // by x, z and yaw rather than matrix
    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double x = 0, z = 0, yawDegrees = 0, scale = 1;
    // Drawn once per placement on the GPU: the EXT_mesh_gpu_instancing
    // object, its accessors already written.
    json instancing;
    int parent = -1;  // an earlier placement; -1: the scene
};

GltfFileWriter::GltfFileWriter() = default;
GltfFileWriter::~GltfFileWriter() = default;

bool GltfFileWriter::open(const std::string& path, const GltfOptions& options, std::string* error) {
    // Through a link the set goes beside the file it leads to, named after it.
    path_ = path;
    if (!path.empty() && !resolveTarget(path, path_)) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    options_ = options;
    if (path.empty()) options_.container = GltfContainer::Glb;
    memory_.clear();
    imagePairs_.clear();
    // Arrays equal to one already spooled are read back to be sure.
    doc_ = std::make_unique<Document>(
        options_.compress, [this](const void* data, size_t size) { spool_.append(data, size); },
        [this](uint64_t offset, size_t size, std::string& out) { return spool_.readAt(offset, size, out); });
    const bool glb = options_.container == GltfContainer::Glb;
    // Arrays that end up inside another file are spooled beside nothing: a
    // device's temporary lives in the temporary folder.
    const bool aside = path.empty() || options_.container == GltfContainer::GltfEmbedded;
    const std::string target = aside ? "/dev/null" : glb ? path_ : folderPart(path_) + sideName(stemPart(path_) + ".bin");
    return spool_.open(target, error);
}

uint64_t GltfFileWriter::binarySize() const { return doc_ ? doc_->buffers.size() : 0; }

int GltfFileWriter::addMaterial(const SceneMaterial& material) {
    Document& d = *doc_;
    for (size_t i = 0; i < d.declared.size(); ++i) {
        if (d.declared[i] == material) return static_cast<int>(i);
    }
    d.declared.push_back(material);
    d.written.push_back(-1);
    return static_cast<int>(d.declared.size() - 1);
}

int GltfFileWriter::useMaterial(int m) {
    Document& d = *doc_;
    if (m < 0 || static_cast<size_t>(m) >= d.declared.size()) return -1;
    if (d.written[m] >= 0) return d.written[m];
    const SceneMaterial& material = d.declared[m];
    int texture = -1;
    if (!material.png.empty()) {
        const auto found = std::find_if(d.imageKeys.begin(), d.imageKeys.end(), [&](int other) {
            return d.declared[other].clamp == material.clamp && d.declared[other].png == material.png;
        });
        texture = static_cast<int>(found - d.imageKeys.begin());
        if (found == d.imageKeys.end()) {
            json image = {{"name", material.name}};
            if (options_.container == GltfContainer::GltfSeparate) {
                // Images of different trees may share a material's name.
                std::string file = sideName(stemPart(path_) + "_" + material.name + ".png");
                for (int n = 2; std::any_of(d.sideImages.begin(), d.sideImages.end(),
                                            [&](const NamedFile& f) { return f.first == file; });
                     ++n) {
                    file = sideName(stemPart(path_) + "_" + material.name + "_" + std::to_string(n) + ".png");
                }
                image["uri"] = file;
                d.sideImages.emplace_back(file, material.png);
            } else {
                image["bufferView"] = d.buffers.addBytes(material.png);
                image["mimeType"] = "image/png";
            }
            d.images.push_back(image);
            d.textures.push_back({{"sampler", material.clamp ? 1 : 0}, {"source", texture}});
            d.imageKeys.push_back(m);
        }
    }
    d.written[m] = static_cast<int>(d.materials.size());
    const double scale = texCoordScale(material, options_.compress);
    d.textureTransform = d.textureTransform || (texture >= 0 && scale != 1.0);
    d.materials.push_back(materialJson(material, texture, scale));
    return d.written[m];
}

int GltfFileWriter::addMesh(const SceneMesh& mesh) {
    std::vector<double> coverage;
    for (const SceneLevel& level : mesh.levels) coverage.push_back(level.screenCoverage);
    beginMesh(mesh.name, coverage, quantGridOf(mesh));
    for (const SceneLevel& level : mesh.levels) addLevel(level);
    return endMesh();
}

void GltfFileWriter::beginMesh(const std::string& name, const std::vector<double>& coverage,
                               const QuantGrid& grid) {
    Document& d = *doc_;
    d.open = Chain();
    d.open.grid = grid;
    d.open.coverage = coverage;
    d.openName = name;
}

void GltfFileWriter::addLevel(SceneLevel level) {
    Document& d = *doc_;
    Chain& chain = d.open;
    const size_t k = chain.meshes.size();
    json primitives = json::array();
    for (ScenePrimitive& p : level.primitives) {
        if (p.part.empty()) continue;
        const int material = useMaterial(p.material);
        const double scale = material < 0 ? 1.0 : texCoordScale(d.declared[p.material], options_.compress);
        // Pieces that 16-bit indices reach, where a lean part splits without writing a vertex twice.
        const size_t most = p.part.lean ? 65535 : 0;
        forEachPiece(std::move(p.part), most, [&](ExportPart piece) {
            json primitive = encodePrimitive(d.buffers, std::move(piece), material,
                                             options_.compress ? &chain.grid : nullptr, scale);
            if (material < 0) primitive.erase("material");
            primitives.push_back(primitive);
        });
    }
    // A glTF mesh needs a primitive: an empty level places nothing.
    if (primitives.empty()) {
        chain.meshes.push_back(-1);
        return;
    }
    const std::string levelName = chain.coverage.size() > 1 ? d.openName + "_LOD" + std::to_string(k) : d.openName;
    chain.meshes.push_back(static_cast<int>(d.meshes.size()));
    d.meshes.push_back({{"name", levelName}, {"primitives", primitives}});
}

int GltfFileWriter::endMesh() {
    Document& d = *doc_;
    Chain chain = std::move(d.open);
    d.open = Chain();
    if (std::all_of(chain.meshes.begin(), chain.meshes.end(), [](int m) { return m < 0; })) return -1;
    d.chains.push_back(std::move(chain));
    return static_cast<int>(d.chains.size() - 1);
}

int GltfFileWriter::addImages(const PixelBuffer& bark, const PixelBuffer& leaf, std::string* error) {
    TreeImages images;
    if (!encodeTreeImages(bark, leaf, images)) {
        if (error) *error = "cannot encode a texture image as PNG";
        return -1;
    }
    imagePairs_.push_back(std::move(images));
    return static_cast<int>(imagePairs_.size() - 1);
}

int GltfFileWriter::addTree(const std::string& name, std::vector<TreeLevel>&& levels, int images) {
    double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;
    std::vector<double> coverage;
    for (const TreeLevel& level : levels) {
        extendBox(level.mesh.bark, low, high, any);
        extendBox(level.mesh.leaf, low, high, any);
        coverage.push_back(level.screenCoverage);
    }
    const TreeImages& pair = imagePairs_.at(images);
    const MaterialAdder adder = [this](const SceneMaterial& m) { return addMaterial(m); };
    beginMesh(name, coverage, quantGridOfBox(low, high));
    for (TreeLevel& level : levels) addLevel(treeSceneLevel(adder, std::move(level), pair));
    return endMesh();
}

int GltfFileWriter::addTree(const std::string& name, const std::vector<TreeLevel>& levels, int images) {
    std::vector<TreeLevel> copy = levels;
    return addTree(name, std::move(copy), images);
}

int GltfFileWriter::addTree(const std::string& name, const ExportMesh& mesh, int images) {
    std::vector<TreeLevel> levels(1);
    levels[0].mesh = mesh;
    return addTree(name, std::move(levels), images);
}

int GltfFileWriter::addNode(const std::string& name, int mesh, const double* matrix) {
    Placement p;
    p.name = name;
    p.chain = mesh;
    if (matrix) std::copy(matrix, matrix + 16, p.matrix);
    doc_->placements.push_back(p);
    return static_cast<int>(doc_->placements.size() - 1);
}

int GltfFileWriter::addNode(const std::string& name, int mesh, double x, double z, double yawDegrees,
                              double scale) {
    Placement p;
    p.name = name;
    p.chain = mesh;
    p.standing = true;
    p.x = x;
    p.z = z;
    p.yawDegrees = yawDegrees;
    p.scale = scale;
    doc_->placements.push_back(p);
    return static_cast<int>(doc_->placements.size() - 1);
}

void GltfFileWriter::addInstanced(const std::string& name, int mesh,
                                    const std::vector<InstancePlacement>& placements, int parent) {
    Document& d = *doc_;
    if (mesh < 0 || static_cast<size_t>(mesh) >= d.chains.size() || placements.empty()) return;
    const Chain& chain = d.chains[mesh];
    std::vector<InstancePlacement> copies = placements;
    if (options_.compress) {
        // The node drawing the mesh dequantises it (D: the grid's step and
        // corner), so each copy C is written as D^-1 C D, which keeps its
        // turn and scale and moves it into grid steps: D C' = C D.
        const double* o = chain.grid.origin;
        const double step = chain.grid.step;
        for (InstancePlacement& c : copies) {
            const double turn = c.yawDegrees * kPi / 180.0;
            c.x = (c.x + c.scale * (o[0] * std::cos(turn) + o[2] * std::sin(turn)) - o[0]) / step;
            c.y = (c.y + c.scale * o[1] - o[1]) / step;
            c.z = (c.z + c.scale * (-o[0] * std::sin(turn) + o[2] * std::cos(turn)) - o[2]) / step;
        }
    }
    Placement p;
    p.name = name;
    p.chain = mesh;
    p.parent = parent >= 0 && static_cast<size_t>(parent) < d.placements.size() ? parent : -1;
    p.instancing = instancingExtension(copies, [&d](const std::vector<float>& values, int components,
                                                   const char* type) {
        return d.buffers.addPlainFloats(values, components, type);
    });
    d.instanced = true;
    d.placements.push_back(p);
}

void GltfFileWriter::writeNodes() {
    Document& d = *doc_;
    // A parent comes before its children, so its node is written by then.
    std::vector<int> nodeOf;
    for (const Placement& p : d.placements) {
        nodeOf.push_back(writeNode(p));
        if (p.parent >= 0) {
            d.nodes[nodeOf[p.parent]]["children"].push_back(nodeOf.back());
        } else {
            d.sceneNodes.push_back(nodeOf.back());
        }
    }
}

int GltfFileWriter::writeNode(const Placement& p) {
    Document& d = *doc_;
    const Chain* chain = p.chain >= 0 && static_cast<size_t>(p.chain) < d.chains.size() ? &d.chains[p.chain] : nullptr;
    // Quantised positions are grid steps from the mesh's corner; the node
    // that draws them scales and moves them back.
    double dequantise[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const bool quantised = options_.compress && chain;
    if (quantised) {
        dequantise[0] = dequantise[5] = dequantise[10] = chain->grid.step;
        for (int k = 0; k < 3; ++k) dequantise[12 + k] = chain->grid.origin[k];
    }
    const bool single = chain && chain->meshes.size() == 1;
    const bool instanced = !p.instancing.is_null();
    json node = {{"name", p.name}};
    if (instanced) {
        // The copies' transforms come before the node's own, so the node
        // drawing the mesh dequantises it: a client that ignores instancing
        // still draws one tree of the right size.
        if (single && chain->meshes[0] >= 0) {
            setMatrix(node, dequantise);
            node["mesh"] = chain->meshes[0];
            node["extensions"]["EXT_mesh_gpu_instancing"] = p.instancing;
        }
    } else if (p.standing) {
        const double turn = p.yawDegrees * kPi / 180.0;
        double t[3] = {p.x, 0.0, p.z};
        if (single && quantised) {
            // The grid's corner turned with the tree; its step a uniform scale.
            const double* o = chain->grid.origin;
            t[0] += p.scale * (o[0] * std::cos(turn) + o[2] * std::sin(turn));
            t[1] += p.scale * o[1];
            t[2] += p.scale * (-o[0] * std::sin(turn) + o[2] * std::cos(turn));
            const double step = p.scale * chain->grid.step;
            node["scale"] = {step, step, step};
        } else if (p.scale != 1.0) {
            node["scale"] = {p.scale, p.scale, p.scale};
        }
        node["translation"] = {t[0], t[1], t[2]};
        if (p.yawDegrees != 0) node["rotation"] = {0.0, std::sin(turn / 2), 0.0, std::cos(turn / 2)};
    } else if (single) {
        double m[16];
        multiply(p.matrix, dequantise, m);
        setMatrix(node, m);
    } else {
        setMatrix(node, p.matrix);
    }
    if (single && !instanced && chain->meshes[0] >= 0) {
        node["mesh"] = chain->meshes[0];
    } else if (chain && !single) {
        json extensions;
        if (instanced) extensions["EXT_mesh_gpu_instancing"] = p.instancing;
        const int lod0 = addLodNodes(d.nodes, p.name, chain->meshes, chain->coverage,
                                     quantised ? dequantise : nullptr, extensions);
        node["children"] = {lod0};
        d.lods = true;
    }
    d.nodes.push_back(node);
    return static_cast<int>(d.nodes.size() - 1);
}

std::string GltfFileWriter::documentText(std::string* error) {
    Document& d = *doc_;
    writeNodes();
    json gltf;
    gltf["asset"] = {{"version", "2.0"}, {"generator", "Fernwick"}};
    if (!designText_.empty()) gltf["asset"]["extras"] = {{"fernwickDesign", designText_}};
    gltf["scenes"] = json::array({{{"name", sceneName_}}});
    if (!d.sceneNodes.empty()) gltf["scenes"][0]["nodes"] = d.sceneNodes;
    gltf["scene"] = 0;
    // glTF forbids empty arrays.
    const std::pair<const char*, const json*> parts[] = {{"nodes", &d.nodes},         {"meshes", &d.meshes},
                                                         {"materials", &d.materials}, {"textures", &d.textures},
                                                         {"images", &d.images}};
    for (const auto& part : parts) {
        if (!part.second->empty()) gltf[part.first] = *part.second;
    }
    if (!d.textures.empty()) gltf["samplers"] = treeSamplers();
    // A client may skip the levels (LOD0 stands in for them) but not the
    // instances: without them every variant would stand once at the origin.
    std::vector<std::string> required;
    if (d.instanced) required.push_back("EXT_mesh_gpu_instancing");
    if (options_.compress) required.insert(required.end(), {"KHR_mesh_quantization", "EXT_meshopt_compression"});
    // Quantised bark coordinates are whole steps, right only when scaled back.
    if (d.textureTransform) required.push_back("KHR_texture_transform");
    std::vector<std::string> used = required;
    if (d.lods) used.insert(used.begin(), "MSFT_lod");
    if (!used.empty()) gltf["extensionsUsed"] = used;
    if (!required.empty()) gltf["extensionsRequired"] = required;

    std::string uri;
    if (options_.container == GltfContainer::GltfSeparate) {
        uri = sideName(stemPart(path_) + ".bin");
    } else if (options_.container == GltfContainer::GltfEmbedded) {
        uri = std::string("data:application/octet-stream;base64,") + kEmbeddedData;
    }
    d.buffers.writeInto(gltf, uri);
    try {
        // A design's bytes that are not UTF-8 are replaced rather than refused.
        return gltf.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot encode the glTF document: ") + e.what();
        return std::string();
    }
}

bool GltfFileWriter::finish(std::string* error) {
    std::string text = documentText(error);
    if (text.empty()) return false;
    if (options_.container == GltfContainer::Glb) return finishGlb(std::move(text), error);
    if (options_.container == GltfContainer::GltfEmbedded) return finishEmbedded(text, error);
    // The .gltf, its .bin and its images as one set: all new or all as they were.
    FileSetWriter set;
    set.setMain(path_, gltfNeighbours(path_));
    set.add(path_, std::move(text));
    const std::string folder = folderPart(path_);
    for (NamedFile& image : doc_->sideImages) set.add(folder + image.first, std::move(image.second));
    return spool_.handOver(set, error) && set.commit(error);
}

bool GltfFileWriter::finishEmbedded(const std::string& text, std::string* error) {
    SpoolFile out;
    if (!out.open(path_, error)) return false;
    const size_t at = text.rfind(kEmbeddedData);
    if (at == std::string::npos) {
        out.append(text.data(), text.size());
    } else {
        out.append(text.data(), at);
        // Three bytes at a time across the spool's chunks.
        std::string pending;
        const bool read = spool_.readFrom(0, [&](const char* data, size_t n) {
            pending.append(data, n);
            const std::string encoded = base64(pending.substr(0, pending.size() / 3 * 3));
            out.append(encoded.data(), encoded.size());
            pending.erase(0, pending.size() / 3 * 3);
        }, error);
        if (!read) return false;
        const std::string rest = base64(pending) + text.substr(at + std::strlen(kEmbeddedData));
        out.append(rest.data(), rest.size());
    }
    spool_.discard();
    return out.commit(error);
}

bool GltfFileWriter::finishGlb(std::string text, std::string* error) {
    const uint64_t arrays = binarySize();
    // The JSON chunk is the text and the spaces to a whole word, nothing
    // more: the arrays are copied in behind it rather than kept room for.
    text.append((4 - text.size() % 4) % 4, ' ');
    const uint64_t total = glbframe::kFramingBytes + text.size() + arrays;
    if (total > kGlbLimit) {
        if (error) {
            *error = "the scene needs " + std::to_string(total) +
                     " bytes, more than the 4294967295 a .glb can hold; write a .gltf instead";
        }
        return false;
    }
    const std::string head = glbHead(text, arrays > 0, arrays);
    if (path_.empty()) {
        memory_ = head;
        const bool read =
            spool_.readFrom(0, [this](const char* data, size_t n) { memory_.append(data, n); }, error);
        spool_.discard();
        return read;
    }
    SpoolFile out;
    if (!out.open(path_, error)) return false;
    out.append(head.data(), head.size());
    const bool written = spool_.copyTo(out, 0, error) && out.commit(error);
    spool_.discard();
    return written;
}

}  // namespace fernwick
