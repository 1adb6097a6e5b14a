#include "assets/TreeExport.h"

#include "meshformats/GltfWriter.h"
#include "meshformats/ObjWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

MeshFormat meshFormatOf(const std::string& output) {
    const std::string extension = fileExtensionLower(output);
    if (extension == "obj") return MeshFormat::Obj;
    if (extension == "gltf") return MeshFormat::Gltf;
    return MeshFormat::Glb;
}

namespace {

bool writeMesh(TreeModel& model, const std::vector<TreeLevel>& levels, const std::string& designText,
               const TreeExportOptions& o, const std::string& output, bool asBytes, TreeExportResult& result) {
    const MeshFormat format = asBytes ? MeshFormat::Glb : meshFormatOf(output);
    if (format == MeshFormat::Obj) return writeObjFiles(output, levels[0].mesh, model, &result.error, designText);
    GltfOptions options;
    options.compress = o.compress;
    options.container = format == MeshFormat::Glb ? GltfContainer::Glb
                        : o.embed                 ? GltfContainer::GltfEmbedded
                                                  : GltfContainer::GltfSeparate;
    ExportScene scene;
    if (!treeExportScene(model, levels, designText, scene, result.error)) return false;
    if (!asBytes) return writeGltfScene(output, scene, options, &result.error);
    return glbSceneBytes(scene, options, result.glb, &result.error);
}

}  // namespace

bool exportTree(TreeModel& model, const std::string& designText, const TreeExportOptions& options,
                const std::string& output, bool asBytes, AtlasRenderer* renderer, TreeExportResult& result) {
    const FrameSetup setup = prepareExportFrame(model, options.mesh);
    const MeshCounts counts = countExportFrame(model, setup);
    result.error = sizeRefusal(counts, options.mesh, kMaxVertices);
    if (!result.error.empty()) {
        result.failure = TreeExportResult::Failure::Refused;
        return false;
    }
    std::vector<TreeLevel> levels;
    if (!buildExportLevels(model, setup, options, renderer, levels, result.error)) {
        result.failure = TreeExportResult::Failure::Refused;
        return false;
    }
    const ExportMesh& mesh = levels[0].mesh;
    if (mesh.triangleCount() == 0) {
        result.failure = TreeExportResult::Failure::Refused;
        result.error = "the tree has no triangles (see its tree age and trunk height); nothing was written";
        return false;
    }
    result.truncated = mesh.truncated;
    result.barkVertices = mesh.bark.vertexCount();
    result.barkTriangles = mesh.bark.triangleCount();
    result.leafVertices = mesh.leaf.vertexCount();
    result.leafTriangles = mesh.leaf.triangleCount();
    for (size_t k = 1; k < levels.size(); ++k) {
        result.lowerLevels.push_back({levels[k].mesh.triangleCount(), levels[k - 1].screenCoverage});
    }
    if (!writeMesh(model, levels, designText, options, output, asBytes, result)) {
        result.failure = TreeExportResult::Failure::Unwritable;
        return false;
    }
    return true;
}

bool impostorAtlasOfTree(TreeModel& model, AtlasRenderer& renderer, std::string& png, std::string& error) {
    const FrameSetup setup = prepareExportFrame(model, ExportOptions());
    ExportMesh mesh;
    buildExportFrame(model, setup, ExportTessellation(), mesh);
    return impostorAtlasPng(model, mesh, ImpostorLayout(), renderer, png, error);
}

}  // namespace fernwick
