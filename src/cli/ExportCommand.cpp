// fernwick-cli export: the tree of one frame as a mesh for other programs,
// Wavefront OBJ (with its materials and images beside it) or glTF 2.0.
#include "cli/ExportCommand.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "files/FileNames.h"
#include "files/GltfWriter.h"
#include "files/MeshExport.h"
#include "files/ObjWriter.h"
#include "files/TreeScene.h"

namespace fernwick {
namespace {

// About 1.5 GB while the mesh is built and written: far beyond any tree a
// game engine wants, and still within an ordinary machine.
constexpr int64_t kMaxVertices = 8000000;

enum class MeshFormat { Obj, Glb, Gltf };

MeshFormat formatOf(const std::string& output) {
    const std::string extension = fileExtensionLower(output);
    if (extension == "obj") return MeshFormat::Obj;
    if (extension == "gltf") return MeshFormat::Gltf;
    return MeshFormat::Glb;
}

std::string meshNameProblem(const std::string& name) {
    const std::string extension = fileExtensionLower(name);
    if (name == kStandardStream || extension == "obj" || extension == "glb" || extension == "gltf") return "";
    return "the output file must end in .obj, .glb or .gltf: " + name;
}

bool writeGltf(const ExportCommandOptions& o, const std::string& path, const ExportMesh& mesh,
               const TreeModel& model, std::string& error) {
    std::string barkPng, leafPng;
    if (!encodeTreeImages(model, barkPng, leafPng)) {
        error = "cannot encode the texture images as PNG";
        return false;
    }
    ExportScene scene;
    std::vector<TreeLevel> levels(1);
    levels[0].mesh = mesh;
    addTreeNode(scene, "tree", addTreeMesh(scene, "tree", levels, barkPng, leafPng));
    GltfOptions options;
    options.compress = o.compress;
    options.container = formatOf(o.output) == MeshFormat::Glb ? GltfContainer::Glb
                        : o.embed                              ? GltfContainer::GltfEmbedded
                                                               : GltfContainer::GltfSeparate;
    if (o.output != kStandardStream) return writeGltfScene(path, scene, options, &error);
    // Straight to the stream: the file set's rename would replace /dev/stdout
    // itself when standard output is a file.
    std::vector<NamedFile> files;
    if (!gltfSceneFiles(scene, options, "tree", files, &error)) return false;
    const std::string& glb = files.front().second;
    if (std::fwrite(glb.data(), 1, glb.size(), stdout) != glb.size() || std::fflush(stdout) != 0) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<ExportCommandOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addAllowMissingImages(command, o->allowMissingImages);
    addOutput(command, o->output, "the mesh: .obj, .glb or .gltf (- writes GLB to standard output)",
              meshNameProblem);
    addWholeNumber(command, "--frames", o->mesh.frames, 1, kMaxFrames, "export the last of N frames (default 1)");
    command.add_flag("--wind", o->mesh.wind, "sway in the wind");
    command.add_flag("--grow", o->mesh.grow, "grow the tree from nothing");
    command.add_flag("--low-quality", o->mesh.lowQuality, "fewer facets per branch");
    command.add_flag("--no-leaves", o->mesh.noLeaves, "leave the leaves out");
    command.add_flag("--exact-tessellation", o->mesh.tessellation.exact, "the window's mesh, vertex for vertex");
    command.add_flag("--embed", o->embed, "a .gltf with everything in it");
    command.add_flag("--compress", o->compress, "quantised and meshopt-compressed glTF");
    addVariation(command, o->variation);
    return [o] {
        if (formatOf(o->output) == MeshFormat::Obj && (o->embed || o->compress)) {
            std::fprintf(stderr, "fernwick-cli export: --embed and --compress are for glTF output\n");
            return 2;
        }
        return runExport(*o);
    };
}

CliCommand command("export", "write the tree as a mesh: OBJ with its materials, or glTF 2.0", &declare);

}  // namespace

int runExport(const ExportCommandOptions& o) {
    CliPrompts prompts;
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    if (!imagesAccepted(prompts, o.allowMissingImages)) return 1;
    model->variation = o.variation;

    // Sized first, so a huge tree age is refused before it takes the memory.
    const FrameSetup setup = prepareExportFrame(*model, o.mesh);
    const MeshCounts counts = countExportFrame(*model, setup);
    if (counts.vertices() > kMaxVertices) {
        std::fprintf(stderr,
                     "fernwick-cli export: the tree would have %" PRId64 " vertices, more than the %" PRId64
                     " an export may hold; lower the tree age or use --low-quality\n",
                     counts.vertices(), kMaxVertices);
        return 1;
    }
    auto mesh = std::make_unique<ExportMesh>();
    buildExportFrame(*model, setup, o.mesh.tessellation, *mesh);
    if (mesh->truncated) {
        std::fprintf(stderr, "fernwick-cli export: warning: the tree exceeds the primitive budget; "
                             "only its first part is exported\n");
    }

    std::string error;
    const std::string path = outputPath(o.output);
    const bool written = formatOf(o.output) == MeshFormat::Obj ? writeObjFiles(path, *mesh, *model, &error)
                                                               : writeGltf(o, path, *mesh, *model, error);
    if (!written) {
        std::fprintf(stderr, "fernwick-cli export: cannot write %s: %s\n", displayName(o.output).c_str(),
                     error.c_str());
        return 1;
    }
    // The summary must not mix with a mesh on standard output.
    std::fprintf(o.output == kStandardStream ? stderr : stdout,
                 "%s: bark %zu vertices %zu triangles, leaves %zu vertices %zu triangles\n",
                 displayName(o.output).c_str(), mesh->bark.vertexCount(), mesh->bark.triangleCount(),
                 mesh->leaf.vertexCount(), mesh->leaf.triangleCount());
    return 0;
}

}  // namespace fernwick
