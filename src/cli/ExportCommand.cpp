// fernwick-cli export: the tree of one frame as a mesh for other programs,
// Wavefront OBJ (with its materials and images beside it) or glTF 2.0.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "files/FileNames.h"
#include "files/GltfWriter.h"
#include "files/MeshExport.h"
#include "files/ObjWriter.h"

namespace fernwick {
namespace {

constexpr const char* kUsage =
    "export [DESIGN.tree] -o OUT.(obj|glb|gltf) [--frames N] [--wind] [--grow] [--low-quality] [--no-leaves] "
    "[--variation AMOUNT] [--seed N]";

int usage(const std::string& message) { return usageError("export", kUsage, message); }

constexpr long kMaxFrames = 100000;
// About 1.5 GB while the mesh is built and written: far beyond any tree a
// game engine wants, and still within an ordinary machine.
constexpr int64_t kMaxVertices = 8000000;

enum class MeshFormat { Obj, Glb, Gltf };

struct Options {
    std::string design;
    std::string output;
    MeshFormat format = MeshFormat::Glb;
    ExportOptions mesh;
    TreeVariation variation;
};

// 0 when the options are good, else the exit code (the message printed).
int parseOptions(const std::vector<std::string>& args, Options& o) {
    bool haveDesign = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        std::string bad;
        if (takeVariationOption(args, i, o.variation, bad)) {
            if (!bad.empty()) return usage(bad);
            continue;
        }
        if (a == "-o" || a == "--output") {
            if (!hasValue || args[i + 1].empty()) return usage(a + " needs a file name");
            o.output = args[++i];
        } else if (a == "--frames") {
            if (!hasValue || !parseWholeNumber(args[i + 1], 1, kMaxFrames, o.mesh.frames)) {
                return usage("--frames needs a whole number from 1 to " + std::to_string(kMaxFrames));
            }
            ++i;
        } else if (a == "--wind") {
            o.mesh.wind = true;
        } else if (a == "--grow") {
            o.mesh.grow = true;
        } else if (a == "--low-quality") {
            o.mesh.lowQuality = true;
        } else if (a == "--no-leaves") {
            o.mesh.noLeaves = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (!haveDesign) {
            if (a.empty()) return usage("the design file name is empty");
            o.design = a;
            haveDesign = true;
        } else {
            return usage("more than one design file: " + o.design + ", " + a);
        }
    }
    if (o.output.empty()) return usage("no output file (-o OUT.obj, OUT.glb or OUT.gltf)");
    const std::string extension = fileExtensionLower(o.output);
    if (extension == "obj") {
        o.format = MeshFormat::Obj;
    } else if (extension == "glb") {
        o.format = MeshFormat::Glb;
    } else if (extension == "gltf") {
        o.format = MeshFormat::Gltf;
    } else {
        return usage("the output file must end in .obj, .glb or .gltf: " + o.output);
    }
    return 0;
}

int run(const std::vector<std::string>& args) {
    Options o;
    if (const int bad = parseOptions(args, o)) return bad;

    CliPrompts prompts;
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts)) return 1;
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
    buildExportFrame(*model, setup, *mesh);
    if (mesh->truncated) {
        std::fprintf(stderr, "fernwick-cli export: warning: the tree exceeds the primitive budget; "
                             "only its first part is exported\n");
    }

    std::string error;
    const bool written = o.format == MeshFormat::Obj
                             ? writeObjFiles(o.output, *mesh, *model, &error)
                             : writeGltfFile(o.output, *mesh, *model, o.format == MeshFormat::Glb, &error);
    if (!written) {
        std::fprintf(stderr, "fernwick-cli export: cannot write %s: %s\n", o.output.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: bark %zu vertices %zu triangles, leaves %zu vertices %zu triangles\n", o.output.c_str(),
                mesh->bark.vertexCount(), mesh->bark.triangleCount(), mesh->leaf.vertexCount(),
                mesh->leaf.triangleCount());
    return 0;
}

static CliCommand command("export", kUsage, "write the tree as a mesh: OBJ with its materials, or glTF 2.0",
                          &run);

}  // namespace
}  // namespace fernwick
