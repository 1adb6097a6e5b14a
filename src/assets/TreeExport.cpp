/*
 * Exports one tree as OBJ, glTF or GLB, to a file or as GLB bytes in the result, and draws
 * impostor atlases. exportTree counts the frame before building it, refuses what is too large, and
 * lets the memory plan choose between holding all levels at once and streaming them one by one.
 * Both glTF routes share openWriter and finishWriter, which must run in that order around the
 * adding of the mesh. The result carries the failure kind, its message and the triangle counts.
 */
#include "assets/TreeExport.h"

#include "assets/ExportBudget.h"
#include "assets/TreeLevelStream.h"
#include "meshformats/ExportCounts.h"
#include "meshformats/GltfFileWriter.h"
#include "meshformats/ObjWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

// Any other extension, or none, falls through to GLB, so an unfamiliar name is not rejected here.
MeshFormat meshFormatOf(const std::string& output) {
    const std::string extension = fileExtensionLower(output);
    if (extension == "obj") return MeshFormat::Obj;
    if (extension == "gltf") return MeshFormat::Gltf;
    return MeshFormat::Glb;
}

namespace {

GltfOptions gltfOptions(const TreeExportOptions& o, MeshFormat format) {
    GltfOptions options;
    options.compress = o.compress;
    // embed matters only for .gltf output; with GLB it is ignored.
    options.container = format == MeshFormat::Glb ? GltfContainer::Glb
                        : o.embed                 ? GltfContainer::GltfEmbedded
                                                  : GltfContainer::GltfSeparate;
    return options;
}

// False, refused, for a tree of no triangles.
bool reportLod0(const ExportMesh& mesh, TreeExportResult& result) {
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
    return true;
}

// The writer of the output (or of the GLB's bytes), the design's text set
// and the tree's images declared: their index in images.
bool openWriter(GltfFileWriter& writer, TreeModel& model, const std::string& designText,
                const TreeExportOptions& options, const std::string& output, bool asBytes, int& images,
                TreeExportResult& result) {
    // Set before anything can fail, so that every early return from here to the end of finish
    // reports Unwritable; finishWriter resets it to None on success.
    result.failure = TreeExportResult::Failure::Unwritable;
    const MeshFormat format = asBytes ? MeshFormat::Glb : meshFormatOf(output);
    // For bytes the writer is opened with an empty name, and finishWriter copies the data out of
    // it.
    if (!writer.open(asBytes ? "" : output, gltfOptions(options, format), &result.error)) return false;
    writer.setDesignText(designText);
    images = writer.addImages(model.barkPixels, model.leafPixels, nullptr);
    if (images < 0) result.error = "cannot encode the texture images as PNG";
    return images >= 0;
}

// Places the chain as the node "tree" and finishes the file.
bool finishWriter(GltfFileWriter& writer, int chain, bool asBytes, TreeExportResult& result) {
    writer.addNode("tree", chain, nullptr);
    if (!writer.finish(&result.error)) return false;
    // The bytes are taken only after finish has succeeded.
    if (asBytes) result.glb = writer.bytes();
    result.failure = TreeExportResult::Failure::None;
    return true;
}

// A level at a time: LOD0 is built first (the impostor takes its bounds),
// then the levels go to the writer in turn, each freed once written.
bool exportStreamed(TreeModel& model, const FrameSetup& setup, const std::string& designText,
                    const TreeExportOptions& options, const std::string& output, bool asBytes,
                    AtlasRenderer* renderer, TreeExportResult& result) {
    // Covers the failures up to the opening of the writer, where openWriter changes it to
    // Unwritable.
    result.failure = TreeExportResult::Failure::Refused;
    ExportTessellation base;
    if (!exportBaseTessellation(model, setup, options, base, result.error)) return false;
    std::vector<LodSettings> chain = lodLevelSettings(model, base, static_cast<int>(options.lods));
    TreeLevel lod0;
    // With no level above given, the limit defaults to SIZE_MAX and LOD0's bark has no ceiling
    // from another level.
    buildLodLevel(model, setup, chain[0], lod0);
    if (!reportLod0(lod0.mesh, result)) return false;
    std::vector<double> coverage;
    TreeLevel impostor;
    // Needs LOD0's mesh and the chain intact, so it must come before both are moved into the
    // stream below.
    if (!chainEnd(model, setup, base, chain, lod0.mesh, options.impostor, renderer, coverage, impostor, result.error)) {
        return false;
    }
    GltfFileWriter writer;
    int images = -1;
    if (!openWriter(writer, model, designText, options, output, asBytes, images, result)) return false;
    // From here chain and lod0 are moved from; later counts have to come from levels.
    TreeLevelStream levels(model, setup, std::move(chain), std::move(lod0), writer.images(images));
    if (!impostor.atlasPng.empty()) levels.setImpostor(std::move(impostor), coverage);
    const int mesh = levels.writeTo(writer, "tree");
    if (!finishWriter(writer, mesh, asBytes, result)) return false;
    // Read after writeTo, when the levels have been built. Level k is paired with the coverage of
    // the level before it: of three levels, entry one holds triangles 1 with coverage 0, entry two
    // triangles 2 with coverage 1.
    for (size_t k = 1; k < levels.triangles().size(); ++k) {
        result.lowerLevels.push_back({levels.triangles()[k], levels.coverage()[k - 1]});
    }
    return true;
}

bool writeMesh(TreeModel& model, std::vector<TreeLevel>& levels, const std::string& designText,
               const TreeExportOptions& o, const std::string& output, bool asBytes, TreeExportResult& result) {
    // OBJ takes levels[0] alone and bypasses the glTF writer. The failure set here stands only if
    // writing fails, as exportTree sets the final value.
    if (!asBytes && meshFormatOf(output) == MeshFormat::Obj) {
        result.failure = TreeExportResult::Failure::Unwritable;
        return writeObjFiles(output, levels[0].mesh, model, &result.error, designText);
    }
    GltfFileWriter writer;
    int images = -1;
    if (!openWriter(writer, model, designText, o, output, asBytes, images, result)) return false;
    const int mesh = writer.addTree("tree", std::move(levels), images);
    return finishWriter(writer, mesh, asBytes, result);
}

}  // namespace

bool exportTree(TreeModel& model, const std::string& designText, const TreeExportOptions& options,
                const std::string& output, bool asBytes, AtlasRenderer* renderer, TreeExportResult& result) {
    const FrameSetup setup = prepareExportFrame(model, options.mesh);
    const MeshCounts counts = countExportFrame(model, setup);
    // Works from counts alone, so an oversized tree is refused before any mesh is allocated. An
    // empty string means it fits.
    result.error = sizeRefusal(counts, options.mesh, kMaxVertices);
    if (!result.error.empty()) {
        result.failure = TreeExportResult::Failure::Refused;
        return false;
    }
    const MeshFormat format = asBytes ? MeshFormat::Glb : meshFormatOf(output);
    const ExportMemoryPlan plan = planExportMemory(exportFootprint(counts, options, format, asBytes), format,
                                                   asBytes, options.memoryBudget, result.error);
    if (plan == ExportMemoryPlan::Refused) {
        result.failure = TreeExportResult::Failure::Refused;
        return false;
    }
    if (plan == ExportMemoryPlan::Streamed) {
        return exportStreamed(model, setup, designText, options, output, asBytes, renderer, result);
    }
    std::vector<TreeLevel> levels;
    if (!buildExportLevels(model, setup, options, renderer, levels, result.error)) {
        result.failure = TreeExportResult::Failure::Refused;
        return false;
    }
    // The counts are read here and in the loop below because writeMesh moves the levels into the
    // writer, after which they can't be relied on.
    if (!reportLod0(levels[0].mesh, result)) return false;
    for (size_t k = 1; k < levels.size(); ++k) {
        result.lowerLevels.push_back({levels[k].mesh.triangleCount(), levels[k - 1].screenCoverage});
    }
    if (!writeMesh(model, levels, designText, options, output, asBytes, result)) {
        result.failure = TreeExportResult::Failure::Unwritable;
        return false;
    }
    result.failure = TreeExportResult::Failure::None;
    return true;
}

// Builds the frame twice into the same mesh: first at the default tessellation to learn the
// bounds, then at the atlas's own, whose thin-twig radius depends on the texel size and so on
// those bounds. With empty bounds the second build is skipped, and impostorAtlasPng decides the
// outcome.
bool impostorAtlasOfTree(TreeModel& model, AtlasRenderer& renderer, std::string& png, std::string& error) {
    const FrameSetup setup = prepareExportFrame(model, ExportOptions());
    const ImpostorLayout layout;
    ExportMesh mesh;
    buildExportFrame(model, setup, ExportTessellation(), mesh);
    const TreeBounds bounds = boundsOf(mesh);
    if (!bounds.empty()) buildExportFrame(model, setup, atlasTessellation(model, ExportTessellation(), bounds, layout), mesh);
    return impostorAtlasPng(model, mesh, bounds, layout, renderer, png, error);
}

}  // namespace fernwick
