// fernwick-cli export: the tree of one frame as a mesh for other programs,
// Wavefront OBJ (with its materials and images beside it) or glTF 2.0 with
// levels of detail and an impostor.
#include "cli/ExportCommand.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "designfiles/ParameterFile.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliPrompts.h"
#include "cli/SnapshotAtlasRenderer.h"
#include "assets/TreeExport.h"
#include "safewrite/FileNames.h"

namespace fernwick {
namespace {

// Turns the export command line into options, then hands a loaded design to exportTree and reports
// the outcome. declare binds each option to a field of one shared options struct and returns a
// runner that calls runExport with it. runExport refuses bad combinations before reading anything,
// loads the design, exports it, and for "-" writes the returned bytes itself. Errors and warnings
// go to standard error; the exit code is 2 for options that do not go together and 1 for other
// failures. meshNameProblem checks the output name during parsing, an empty string meaning the
// name is good.
std::string meshNameProblem(const std::string& name) {
    const std::string extension = fileExtensionLower(name);
    if (name == kStandardStream || extension == "obj" || extension == "glb" || extension == "gltf") return "";
    return "the output file must end in .obj, .glb or .gltf: " + name;
}

CliCommand::Runner declare(CLI::App& command) {
    // The parser writes into these fields after declare has returned, so the struct must outlive
    // this call. The runner's copy of the pointer keeps it alive until the command runs.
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
    command.add_flag("--exact-tessellation", o->mesh.tessellation.exact,
                     "GLU's tessellation: every ring of a branch, as the window draws it, and a centre in each "
                     "leaf, every triangle kept");
    command.add_flag("--embed", o->embed, "glTF: one .gltf with its buffer and images inside");
    command.add_flag("--compress", o->compress, "glTF: quantised, meshopt-compressed attributes");
    addWholeNumber(command, "--lods", o->lods, 0, kMaxLods, "glTF: N levels of detail below LOD0");
    command.add_flag("--impostor", o->impostor, "glTF: a last level of textured quads");
    addPositiveNumber(command, "--height", o->height, kMaxExportScale, "scale the tree to this height in metres");
    addPositiveNumber(command, "--bark-density", o->mesh.tessellation.barkDensity, kMaxExportScale,
                      "repeat the bark image N times per unit of girth and length");
    command.add_flag("--wind-data", o->mesh.tessellation.wind,
                     "glTF: each vertex's branch orders and distance along the branch (_FERNWICK_WIND)");
    addLeafNormals(command, o->mesh.tessellation.crownNormals);
    addVariation(command, o->variation);
    addForce(command, o->force);
    return [o] { return runExport(*o); };
}

CliCommand command("export", "write the tree as a mesh: OBJ with its materials, or glTF 2.0", &declare);

}  // namespace

int runExport(const ExportCommandOptions& o) {
    if (refuseBinaryToTerminal(o.output, o.force)) return 1;
    const MeshFormat format = meshFormatOf(o.output);
    // These rules span two options, so checking each option alone cannot catch them. With an .obj
    // output, --lods 2 ends here with 2, while --lods 0 passes because it asks for no lower level.
    if (format == MeshFormat::Obj && (o.embed || o.compress || o.lods > 0 || o.impostor || o.mesh.tessellation.wind)) {
        std::fprintf(stderr, "fernwick-cli export: --embed, --compress, --lods, --impostor and --wind-data "
                             "are for glTF output\n");
        return 2;
    }
    if (format == MeshFormat::Glb && o.embed) {
        std::fprintf(stderr, "fernwick-cli export: --embed is for .gltf output; a GLB is always one file\n");
        return 2;
    }
    CliPrompts prompts;
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    if (!imagesAccepted(prompts, o.allowMissingImages)) return 1;
    // Set after loading, so that the variation from the command line is the one the model holds
    // when it is exported.
    model->variation = o.variation;

    const bool toStandardOutput = o.output == kStandardStream;
    SnapshotAtlasRenderer renderer;
    TreeExportResult result;
    // For standard output the mesh comes back in result.glb and is written below, where a failed
    // write can still change the result.
    const bool exported = exportTree(*model, designFileText(*model, curves), o, o.output, toStandardOutput,
                                     &renderer, result);
    // Truncation is a warning and does not change the exit code. It is printed before the failures
    // are looked at, so it appears even when the export then fails.
    if (result.truncated) {
        std::fprintf(stderr, "fernwick-cli export: warning: %s\n", kTruncatedExportWarning);
    }
    std::string error = result.error;
    // The write happens inside this condition, and only for a finished export to "-". If it fails,
    // error takes the system's reason and the failure becomes Unwritable. When exportTree itself
    // failed, neither branch runs and its own failure and reason stand.
    if (exported && toStandardOutput && !writeStandardOutput(result.glb, &error)) {
        result.failure = TreeExportResult::Failure::Unwritable;
    } else if (exported) {
        result.failure = TreeExportResult::Failure::None;
    }
    if (result.failure == TreeExportResult::Failure::Refused) {
        std::fprintf(stderr, "fernwick-cli export: %s\n", error.c_str());
        return 1;
    }
    if (result.failure == TreeExportResult::Failure::Unwritable) {
        std::fprintf(stderr, "fernwick-cli export: %s: %s\n", cannotWrite(o.output).c_str(),
                     error.c_str());
        return 1;
    }
    // The summary must not mix with a mesh on standard output.
    FILE* summary = toStandardOutput ? stderr : stdout;
    std::fprintf(summary, "%s: bark %zu vertices %zu triangles, leaves %zu vertices %zu triangles\n",
                 displayName(o.output).c_str(), result.barkVertices, result.barkTriangles, result.leafVertices,
                 result.leafTriangles);
    const size_t lod0 = result.barkTriangles + result.leafTriangles;
    for (size_t k = 0; k < result.lowerLevels.size(); ++k) {
        const TreeExportResult::Level& level = result.lowerLevels[k];
        // lowerLevels[0] is LOD1, hence k + 1. With 2000 triangles in LOD0 and 500 in this level
        // it prints 25.0 %. The divisor is at least 1, so an LOD0 without triangles does not
        // divide by zero.
        std::fprintf(summary, "  LOD%zu: %zu triangles (%.1f %% of LOD0), from %.3g of the view's height\n", k + 1,
                     level.triangles, 100.0 * level.triangles / std::max<size_t>(1, lod0), level.fromCoverage);
    }
    return 0;
}

}  // namespace fernwick
