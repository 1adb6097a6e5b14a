#include "meshformats/MeshDesign.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "meshformats/GlbContainer.h"
#include "meshformats/ObjWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

bool designFromJson(const std::string& text, std::string& designText, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "its glTF JSON cannot be read";
        return false;
    }
    const auto asset = doc.find("asset");
    if (asset != doc.end() && asset->is_object()) {
        const auto extras = asset->find("extras");
        if (extras != asset->end() && extras->is_object()) {
            const auto design = extras->find("fernwickDesign");
            if (design != extras->end() && design->is_string()) {
                designText = design->get<std::string>();
                return true;
            }
        }
    }
    error = "it holds no design (no asset.extras.fernwickDesign)";
    return false;
}

}  // namespace

bool isMeshFile(const std::string& path) {
    const std::string extension = fileExtensionLower(path);
    return extension == "glb" || extension == "gltf" || extension == "obj";
}

bool readMeshDesign(const std::string& path, std::string& designText, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string extension = fileExtensionLower(path);
    if (extension == "obj") {
        designText = objDesignText(bytes);
        if (designText.empty()) error = "it holds no design (no design comment block)";
        return !designText.empty();
    }
    if (bytes.compare(0, 4, "glTF") == 0) {
        // The JSON chunk comes first, right after the header.
        constexpr uint64_t jsonStart = glbframe::kHeaderBytes + glbframe::kChunkHeaderBytes;
        uint32_t length = 0, type = 0;
        if (bytes.size() >= jsonStart) {
            std::memcpy(&length, bytes.data() + glbframe::kHeaderBytes, 4);
            std::memcpy(&type, bytes.data() + glbframe::kHeaderBytes + 4, 4);
        }
        if (type != glbframe::kJsonChunk || length > bytes.size() - jsonStart) {
            error = "it is not a GLB file";
            return false;
        }
        return designFromJson(bytes.substr(jsonStart, length), designText, error);
    }
    return designFromJson(bytes, designText, error);
}

}  // namespace fernwick
