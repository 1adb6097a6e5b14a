#include "meshformats/GltfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "safewrite/SpoolFile.h"
#include "meshformats/GlbContainer.h"
#include "meshformats/GltfBuffers.h"
#include "meshformats/GltfPrimitive.h"
#include "safewrite/FileNames.h"
#include "safewrite/FileSetWriter.h"

namespace fernwick {

namespace {

using nlohmann::json;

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

std::string glb(const std::string& text, const std::string& bin) {
    std::string jsonChunk = text;
    jsonChunk.resize((jsonChunk.size() + 3) & ~size_t(3), ' ');
    return glbHead(jsonChunk, !bin.empty(), bin.size()) + bin;
}

std::string binNameOf(const std::string& baseName) { return sideName(baseName + ".bin"); }

// Stands for an embedded buffer's base64 text until it is streamed in: no
// base64 text has '@', and it is the document's last string that could.
const char* const kEmbeddedData = "@buffer@";


// The document of a scene as text, its arrays in buffers and its images
// (when beside it) in images; with source, the levels come from there and
// an embedded buffer's text is left as kEmbeddedData for the caller.
bool encodeScene(const ExportScene& scene, const GltfOptions& options, const std::string& baseName,
                 SceneLevelSource* source, GltfBuffers& buffers, std::string& text, std::vector<NamedFile>& images,
                 std::string* error) {
    const bool separate = options.container == GltfContainer::GltfSeparate;
    json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "Fernwick"}};
    if (!scene.designText.empty()) doc["asset"]["extras"] = {{"fernwickDesign", scene.designText}};
    std::string failure;

    // Materials (and their images) only where a primitive uses them.
    std::vector<int> materialIndex;
    auto useMaterial = [&](int m) {
        if (m < 0 || static_cast<size_t>(m) >= scene.materials.size()) return -1;
        // A source adds materials as it builds levels.
        materialIndex.resize(scene.materials.size(), -1);
        if (materialIndex[m] >= 0) return materialIndex[m];
        const SceneMaterial& material = scene.materials[m];
        int texture = -1;
        if (!material.png.empty()) {
            json image = {{"name", material.name}};
            if (separate) {
                const std::string file = sideName(baseName + "_" + material.name + ".png");
                image["uri"] = file;
                images.emplace_back(file, material.png);
            } else {
                image["bufferView"] = buffers.addBytes(material.png);
                image["mimeType"] = "image/png";
            }
            doc["images"].push_back(image);
            texture = static_cast<int>(doc["textures"].size());
            doc["textures"].push_back(
                {{"sampler", material.clamp ? 1 : 0}, {"source", static_cast<int>(doc["images"].size() - 1)}});
        }
        materialIndex[m] = static_cast<int>(doc["materials"].size());
        doc["materials"].push_back(materialJson(material, texture));
        return materialIndex[m];
    };

    // Each mesh's levels once, whatever number of nodes place it.
    std::vector<std::vector<int>> levelMeshes(scene.meshes.size());
    std::vector<QuantGrid> grids(scene.meshes.size());
    auto useMesh = [&](int m) -> const std::vector<int>& {
        std::vector<int>& out = levelMeshes[m];
        if (!out.empty()) return out;
        const SceneMesh& mesh = scene.meshes[m];
        if (!source) {
            grids[m] = quantGridOf(mesh);
        } else if (options.compress) {
            double low[3], high[3];
            if (!source->box(m, low, high, failure)) return out;
            grids[m] = quantGridOfBox(low, high);
        }
        for (size_t k = 0; k < mesh.levels.size(); ++k) {
            SceneLevel built;
            if (source && !source->build(m, k, built, failure)) return out;
            const bool own = source != nullptr;
            json primitives = json::array();
            for (ScenePrimitive& p : own ? built.primitives : const_cast<SceneLevel&>(mesh.levels[k]).primitives) {
                if (p.part.empty()) continue;
                const int material = useMaterial(p.material);
                const QuantGrid* grid = options.compress ? &grids[m] : nullptr;
                json primitive = own ? encodePrimitive(buffers, std::move(p.part), material, grid)
                                     : encodePrimitive(buffers, static_cast<const ExportPart&>(p.part), material, grid);
                if (material < 0) primitive.erase("material");
                primitives.push_back(primitive);
            }
            // A glTF mesh needs a primitive: an empty level places nothing.
            if (primitives.empty()) {
                out.push_back(-1);
                continue;
            }
            const std::string name = mesh.levels.size() > 1 ? mesh.name + "_LOD" + std::to_string(k) : mesh.name;
            out.push_back(static_cast<int>(doc["meshes"].size()));
            doc["meshes"].push_back({{"name", name}, {"primitives", primitives}});
        }
        return out;
    };

    bool lods = false;
    json sceneNodes = json::array();
    for (const SceneNode& node : scene.nodes) {
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= scene.meshes.size()) continue;
        const std::vector<int> meshes = useMesh(node.mesh);
        if (!failure.empty()) {
            if (error) *error = failure;
            return false;
        }
        const QuantGrid& grid = grids[node.mesh];
        double dequantise[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        if (options.compress) {
            dequantise[0] = dequantise[5] = dequantise[10] = grid.step;
            for (int k = 0; k < 3; ++k) dequantise[12 + k] = grid.origin[k];
        }
        json parent = {{"name", node.name}};
        if (meshes.size() == 1) {
            double m[16];
            multiply(node.matrix, dequantise, m);
            setMatrix(parent, m);
            if (meshes[0] >= 0) parent["mesh"] = meshes[0];
        } else {
            setMatrix(parent, node.matrix);
            std::vector<double> coverage;
            for (const SceneLevel& level : scene.meshes[node.mesh].levels) coverage.push_back(level.screenCoverage);
            parent["children"] = addLodChildren(doc["nodes"], node.name, meshes, coverage, dequantise);
            lods = true;
        }
        sceneNodes.push_back(static_cast<int>(doc["nodes"].size()));
        doc["nodes"].push_back(parent);
    }
    doc["scenes"] = json::array({{{"name", "scene"}, {"nodes", sceneNodes}}});
    if (sceneNodes.empty()) doc["scenes"][0].erase("nodes");
    doc["scene"] = 0;
    if (doc.contains("textures")) {
        doc["samplers"] = treeSamplers();
    }
    std::vector<std::string> used, required;
    if (lods) used.push_back("MSFT_lod");
    if (options.compress) {
        required = {"KHR_mesh_quantization", "EXT_meshopt_compression"};
        used.insert(used.end(), required.begin(), required.end());
    }
    if (!used.empty()) doc["extensionsUsed"] = used;
    if (!required.empty()) doc["extensionsRequired"] = required;

    std::string bufferUri;
    if (separate) {
        bufferUri = binNameOf(baseName);
    } else if (options.container == GltfContainer::GltfEmbedded) {
        bufferUri = "data:application/octet-stream;base64,";
    }
    buffers.writeInto(doc, bufferUri);
    if (options.container == GltfContainer::GltfEmbedded) {
        doc["buffers"][0]["uri"] = bufferUri + (source ? kEmbeddedData : base64(buffers.data()));
    }
    try {
        // A design's bytes that are not UTF-8 are replaced rather than refused.
        text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot encode the glTF document: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace

bool gltfSceneFiles(const ExportScene& scene, const GltfOptions& options, const std::string& baseName,
                    std::vector<NamedFile>& files, std::string* error) {
    files.clear();
    GltfBuffers buffers(options.compress);
    std::string text;
    std::vector<NamedFile> images;
    if (!encodeScene(scene, options, baseName, nullptr, buffers, text, images, error)) return false;
    if (options.container == GltfContainer::Glb) {
        files.emplace_back(baseName + ".glb", glb(text, buffers.data()));
    } else {
        files.emplace_back(baseName + ".gltf", text);
        if (options.container == GltfContainer::GltfSeparate) files.emplace_back(binNameOf(baseName), buffers.data());
    }
    files.insert(files.end(), images.begin(), images.end());
    return true;
}

namespace {

// Base64 of the spooled bytes into out, three bytes at a time across the chunks.
bool streamBase64(SpoolFile& bin, const std::function<void(const std::string&)>& out, std::string* error) {
    std::string pending;
    const bool read = bin.readFrom(0, [&](const char* data, size_t n) {
        pending.append(data, n);
        const size_t whole = pending.size() / 3 * 3;
        out(base64(pending.substr(0, whole)));
        pending.erase(0, whole);
    }, error);
    if (read) out(base64(pending));
    return read;
}

}  // namespace

bool writeGltfScene(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                    std::string* error) {
    const std::string folder = folderPart(path);
    const std::string base = stemPart(path);
    std::vector<NamedFile> files;
    if (!gltfSceneFiles(scene, options, base, files, error)) return false;
    FileSetWriter set;
    // The main file keeps the name asked for, extension's case and all.
    set.add(path, std::move(files[0].second));
    for (size_t i = 1; i < files.size(); ++i) set.add(folder + files[i].first, std::move(files[i].second));
    return set.commit(error);
}

bool writeGltfSceneStreamed(const std::string& path, const ExportScene& scene, const GltfOptions& options,
                            SceneLevelSource& source, std::string* glbBytes, std::string* error) {
    const std::string folder = folderPart(path);
    const std::string base = stemPart(path);
    const bool separate = options.container == GltfContainer::GltfSeparate && !glbBytes;
    // The arrays go beside the target as its .bin would; asked for bytes, a
    // device's temporary lives in the temporary folder.
    SpoolFile bin;
    if (!bin.open(glbBytes ? "/dev/null" : separate ? folder + binNameOf(base) : path, error)) return false;
    GltfBuffers buffers(options.compress);
    buffers.spoolTo(bin);
    std::string text;
    std::vector<NamedFile> images;
    GltfOptions encoding = options;
    if (glbBytes) encoding.container = GltfContainer::Glb;
    if (!encodeScene(scene, encoding, base, &source, buffers, text, images, error)) return false;
    if (separate) {
        FileSetWriter set;
        set.add(path, std::move(text));
        if (!bin.handOver(set, error)) return false;
        for (NamedFile& image : images) set.add(folder + image.first, std::move(image.second));
        return set.commit(error);
    }
    SpoolFile file;
    if (!glbBytes && !file.open(path, error)) return false;
    auto out = [&](const std::string& bytes) {
        if (glbBytes) {
            glbBytes->append(bytes);
        } else {
            file.append(bytes.data(), bytes.size());
        }
    };
    if (glbBytes) glbBytes->clear();
    bool written;
    if (encoding.container == GltfContainer::Glb) {
        text.resize((text.size() + 3) & ~size_t(3), ' ');
        out(glbHead(text, buffers.size() > 0, buffers.size()));
        written = bin.readFrom(0, [&](const char* data, size_t n) { out(std::string(data, n)); }, error);
    } else {
        const size_t at = text.rfind(kEmbeddedData);
        out(text.substr(0, at));
        written = at == std::string::npos || (streamBase64(bin, out, error) &&
                                               (out(text.substr(at + std::strlen(kEmbeddedData))), true));
    }
    bin.discard();
    return written && (glbBytes || file.commit(error));
}

}  // namespace fernwick
