#include "meshformats/GltfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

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

}  // namespace

bool gltfSceneFiles(const ExportScene& scene, const GltfOptions& options, const std::string& baseName,
                    std::vector<NamedFile>& files, std::string* error) {
    files.clear();
    const bool separate = options.container == GltfContainer::GltfSeparate;
    json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "Fernwick"}};
    if (!scene.designText.empty()) doc["asset"]["extras"] = {{"fernwickDesign", scene.designText}};
    GltfBuffers buffers(options.compress);
    std::vector<NamedFile> images;

    // Materials (and their images) only where a primitive uses them.
    std::vector<int> materialIndex(scene.materials.size(), -1);
    auto useMaterial = [&](int m) {
        if (m < 0 || static_cast<size_t>(m) >= scene.materials.size()) return -1;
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
        grids[m] = quantGridOf(mesh);
        for (size_t k = 0; k < mesh.levels.size(); ++k) {
            json primitives = json::array();
            for (const ScenePrimitive& p : mesh.levels[k].primitives) {
                if (p.part.empty()) continue;
                const int material = useMaterial(p.material);
                json primitive = encodePrimitive(buffers, p.part, material, options.compress ? &grids[m] : nullptr);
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

    const std::string binName = sideName(baseName + ".bin");
    std::string bufferUri;
    if (separate) {
        bufferUri = binName;
    } else if (options.container == GltfContainer::GltfEmbedded) {
        bufferUri = "data:application/octet-stream;base64,";
    }
    buffers.writeInto(doc, bufferUri);
    if (options.container == GltfContainer::GltfEmbedded) {
        doc["buffers"][0]["uri"] = bufferUri + base64(buffers.data());
    }
    std::string text;
    try {
        // A design's bytes that are not UTF-8 are replaced rather than refused.
        text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot encode the glTF document: ") + e.what();
        return false;
    }
    if (options.container == GltfContainer::Glb) {
        files.emplace_back(baseName + ".glb", glb(text, buffers.data()));
    } else {
        files.emplace_back(baseName + ".gltf", text);
        if (separate) files.emplace_back(binName, buffers.data());
    }
    files.insert(files.end(), images.begin(), images.end());
    return true;
}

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

}  // namespace fernwick
