// fernwick-cli forest: many trees from one or several designs, each a
// variant of its own, placed without overlap and written as one glTF file.
#include "cli/ForestCommand.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "designfiles/ParameterFile.h"
#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompts.h"
#include "cli/SnapshotAtlasRenderer.h"
#include "assets/ExportLevels.h"
#include "assets/ForestExport.h"
#include "images/TextureCache.h"
#include "safewrite/FileNames.h"

namespace fernwick {
namespace {

// Gathers the options of a forest, loads its designs, lets exportForest plan, build and write the
// trees, and turns the result into messages and an exit code. declare binds the options and
// returns a runner that checks combinations before calling runForest. loadDesigns produces one
// design and one set of counts per argument, in argument order, and printList relies on that order
// to name each tree's design. Progress and errors go to standard error, which leaves standard
// output to the JSON list or the one-line summary.
constexpr long kMaxCount = 100000;
constexpr double kMaxSide = 1e6;
constexpr long kMaxJobs = 256;

// Returns why the name is refused, or an empty string. "-" is tested first because
// outputNameProblem lets it through, and it would otherwise get the less helpful message about the
// extension. A name such as -x.glb has a good extension but is still refused, as it looks like a
// mistyped option.
std::string forestNameProblem(const std::string& name) {
    const std::string extension = fileExtensionLower(name);
    if (name == kStandardStream) return "a forest cannot go to standard output: it is written to a .glb or .gltf file";
    const std::string problem = outputNameProblem(name);
    if (!problem.empty()) return problem;
    if (extension == "glb" || extension == "gltf") return "";
    return "the output file must end in .glb or .gltf: " + name;
}

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<ForestOptions>();
    // Empty names are refused here because loadDesigns uses an empty path to mean the defaults; an
    // empty argument would otherwise quietly plant the default tree.
    command.add_option("DESIGN", o->designs, "design files, taken in turn (default: the defaults)")
        ->type_name("FILE.tree")
        ->check(emptyNameProblem, "", "");
    // Not marked as required, since --list works without a file. The runner below refuses a
    // command that has neither.
    command.add_option("-o,--output", o->output, "the forest: .glb, or .gltf with NAME.bin beside it")
        ->type_name("FILE")
        ->check(forestNameProblem, "", "");
    addWholeNumber(command, "--count", o->count, 1, kMaxCount, "number of trees (default 10)");
    addVariation(command, o->variation);
    // get_option throws for a name that is not declared, so these two lines must come after
    // addVariation. They replace the shared help with what the options mean for a forest.
    command.get_option("--variation")->description("how far each tree strays from its design, 0 to 1 (default 0.5)");
    command.get_option("--seed")->description("the forest's seed, from which each tree gets its own (default 0)");
    addArea(command, o->width, o->depth, kMaxSide,
            "the ground to cover, centred on the origin (default: a square that fits the crowns)");
    addWholeNumber(command, "--lods", o->lods, 0, kMaxLods, "levels of detail below LOD0 for each tree, as export");
    addWholeNumber(command, "--variants", o->variants, 0, kMaxCount,
                   "distinct trees per design, each planted many times (default 8; 0: every tree its own)");
    // The limit of 0.9 keeps sizes above zero: at most the scale is drawn between 0.1 and 1.9.
    addAmount(command, "--scale-spread", o->scaleSpread, 0.9, "each tree's size drawn within 1 -+ AMOUNT (default 0)");
    command.add_flag("--impostor", o->impostor, "a last level of textured quads per distinct tree, as export");
    // Kept in a variable so that --cell can name it in needs(), which makes the parser refuse
    // --cell without --gpu-instancing.
    auto* instancing = command.add_flag("--gpu-instancing", o->gpuInstancing,
                                        "a node per square cell of the area, holding one node per distinct tree "
                                        "whose placements in the cell are EXT_mesh_gpu_instancing attributes "
                                        "(required of the reader)");
    addPositiveNumber(command, "--cell", o->cellSide, kMaxSide,
                      "the side of --gpu-instancing's cells in metres (default: ten crowns across, "
                      "and at most eight cells along the area's longer side)")
        ->type_name("METRES")
        ->needs(instancing);
    command.add_flag("--compress", o->compress, "quantised, meshopt-compressed attributes, as export");
    command.add_flag("--list", o->list, "print each tree's design, seed, place and counts as JSON");
    addWholeNumber(command, "--jobs", o->jobs, 1, kMaxJobs, "trees built at once (default: one per core)");
    command.add_flag("--low-quality", o->mesh.lowQuality, "fewer facets per branch");
    command.add_flag("--no-leaves", o->mesh.noLeaves, "leave the leaves out");
    addLeafNormals(command, o->mesh.tessellation.crownNormals);
    addDesignSettings(command, o->settings);
    addAllowMissingImages(command, o->allowMissingImages);
    addQuiet(command, o->quiet);
    return [o] {
        // Combinations are checked once parsing is done, when the fields are final. Like export,
        // these return 2, before a design is read.
        if (o->output.empty() && !o->list) {
            std::fprintf(stderr, "fernwick-cli forest: no output file (-o OUT.glb or OUT.gltf) and no --list\n");
            return 2;
        }
        // Each impostor is a picture drawn on the GPU: one per tree of a
        // forest of a thousand would take minutes and a thousand images.
        if (o->impostor && o->variants == 0) {
            std::fprintf(stderr, "fernwick-cli forest: --impostor needs --variants 1 or more, so that each "
                                 "distinct tree gets one\n");
            return 2;
        }
        return runForest(*o);
    };
}

CliCommand command("forest", "many variants of designs, placed without overlap, in one glTF file", &declare);

// Prints a JSON array with one tree per line. Trees and spots run in step by tree index, but built
// is indexed by mesh: two trees with the same mesh number show the same radius and counts, while
// place, yaw and scale stay their own.
void printList(const ForestOptions& o, const ForestExportResult& forest) {
    const ForestPlan& plan = forest.plan;
    const std::vector<BuiltTree>& built = forest.built;
    const std::vector<ForestLayout::Spot>& spots = forest.spots;
    using Json = nlohmann::ordered_json;
    std::printf("[\n");
    for (size_t i = 0; i < plan.trees.size(); ++i) {
        const ForestPlan::Tree& t = plan.trees[i];
        const BuiltTree& b = built[t.mesh];
        // The ordered JSON type keeps the keys in the order written here. Without design arguments
        // o.designs is empty and must not be indexed, so design is null.
        const Json tree = {{"name", "tree_" + std::to_string(i)},
                           {"design", o.designs.empty() ? Json(nullptr) : Json(o.designs[t.design])},
                           {"seed", t.seed},
                           {"variation", o.variation.amount},
                           {"x", spots[i].x},
                           {"z", spots[i].z},
                           {"yaw", t.yaw},
                           {"scale", t.scale},
                           {"radius", b.radius},
                           {"mesh", t.mesh},
                           {"barkVertices", b.counts.barkVertices},
                           {"barkTriangles", b.counts.barkTriangles},
                           {"leafVertices", b.counts.leafVertices},
                           {"leafTriangles", b.counts.leafTriangles}};
        // JSON allows no comma after the last element: of three trees, the first two lines end in
        // one.
        std::printf("  %s%s\n", tree.dump().c_str(), i + 1 < plan.trees.size() ? "," : "");
    }
    std::printf("]\n");
}

// Reads each design once, refusing one whose tree would be too large.
// Designs and images that are the same are kept once, however many
// arguments name them.
bool loadDesigns(const ForestOptions& o, std::vector<ForestDesign>& designs, std::vector<MeshCounts>& counts,
                 std::string& designText) {
    CliPrompts prompts;
    // The single empty path makes the loop run once for the defaults, so a forest has at least one
    // design.
    const std::vector<std::string> paths = o.designs.empty() ? std::vector<std::string>{""} : o.designs;
    // The cache and the pool live outside the loop, so that later designs can share what earlier
    // ones brought in.
    TextureCache images;
    ForestDesignPool pool;
    // Maps shared parameters to their index in counts. Comparing pointers is enough because the
    // pool hands out the same object for equal parameters, and the entries in designs keep those
    // objects alive.
    std::unordered_map<const TreeParams*, size_t> countOf;  // the first design's of each
    for (const std::string& path : paths) {
        // Read into a model of its own, as every design is read, then kept lean.
        const auto model = std::make_unique<TreeModel>();
        CurvePairs curves;
        SharedDesignImages shared(images);
        if (!loadDesign(path, *model, curves, prompts, o.settings, &shared)) return false;
        if (!imagesAccepted(prompts, o.allowMissingImages)) return false;
        // Only a forest of one design has a design to keep in the file.
        designText = paths.size() == 1 ? designFileText(*model, curves) : std::string();
        // Pushed for repeated designs too, so that designs, counts and the arguments keep the same
        // indices.
        designs.push_back({pool.share(model->appliedParams), shared.bark, shared.leaf});
        // A design seen before was counted, and accepted, then.
        const auto seen = countOf.emplace(designs.back().params.get(), counts.size());
        if (!seen.second) {
            counts.push_back(counts[seen.first->second]);
            continue;
        }
        counts.push_back(forestDesignCounts(*designs.back().params, o.mesh));
        const std::string tooLarge = forestDesignRefusal(counts.back(), o.mesh);
        if (!tooLarge.empty()) {
            std::fprintf(stderr, "fernwick-cli forest: %s: %s\n", path.empty() ? "the defaults" : path.c_str(),
                         tooLarge.c_str());
            return false;
        }
    }
    return true;
}

// Returns the exit code so that a caller can report and leave in one statement. It takes the
// reason as a second argument, which tells it apart from the shared cannotWrite that only builds
// the text.
int cannotWrite(const std::string& path, const std::string& error) {
    std::fprintf(stderr, "fernwick-cli forest: cannot write %s: %s\n", path.c_str(), error.c_str());
    return 1;
}

}  // namespace

int runForest(const ForestOptions& o) {
    std::vector<ForestDesign> designs;
    std::vector<MeshCounts> counts;
    std::string designText;
    if (!loadDesigns(o, designs, counts, designText)) return 1;

    // Works on a copy, because o is const and the design text, counts, progress callback and
    // renderer are filled in here.
    ForestExportOptions options = o;
    options.designText = designText;
    options.designCounts = std::move(counts);
    // The count of distinct trees is the plan's, known from the first one built.
    std::unique_ptr<CliProgress> progress;
    const bool showProgress = CliProgress::shouldShow(o.quiet);
    // The callback holds progress by reference, so progress must stay in scope for as long as
    // exportForest may call it. The last step finishes the line at once; left to the destructor,
    // that would happen only on return, after the summary. If the export stops early, the
    // destructor does end the line.
    options.progress = [&progress, showProgress](long done, long total) {
        if (!progress) progress = std::make_unique<CliProgress>("fernwick-cli forest: tree", total, showProgress);
        progress->step(done);
        if (done == total) progress->finish();
    };
    SnapshotAtlasRenderer renderer;
    // Only the address is passed on, so the renderer has to outlive the exportForest call.
    options.impostorRenderer = &renderer;
    ForestExportResult forest;
    const bool exported = exportForest(designs, options, forest);
    // The output failed before a tree was built, so there is nothing else to report. A write that
    // fails after trees were built goes on instead, so that the truncation warning can still
    // appear, and ends at the general check further down.
    if (forest.failure == ForestExportResult::Failure::Unwritable && forest.built.empty()) {
        return cannotWrite(o.output, forest.error);
    }
    if (forest.truncated) {
        std::fprintf(stderr, "fernwick-cli forest: warning: some trees exceed the primitive budget; "
                             "only their first part is exported\n");
    }
    if (forest.failure == ForestExportResult::Failure::NoTriangles) {
        std::fprintf(stderr, "fernwick-cli forest: the trees have no triangles (see their tree age and trunk "
                             "height); nothing was written\n");
        return 1;
    }
    // With an error text the reason is known and printed. This test must precede the next one,
    // which takes the remaining misfits and reports how many trees found a place, for example 12
    // of 20.
    if (forest.failure == ForestExportResult::Failure::DoesNotFit && !forest.error.empty()) {
        std::fprintf(stderr,
                     "fernwick-cli forest: the %zu trees cannot fit without overlap in %gx%g: %s; "
                     "give a larger --area or fewer trees\n",
                     forest.plan.trees.size(), forest.width, forest.depth, forest.error.c_str());
        return 1;
    }
    if (forest.failure == ForestExportResult::Failure::DoesNotFit) {
        std::fprintf(stderr,
                     "fernwick-cli forest: only %zu of %zu trees fit without overlap in %gx%g; "
                     "give a larger --area or fewer trees\n",
                     forest.placed, forest.plan.trees.size(), forest.width, forest.depth);
        return 1;
    }
    if (forest.failure == ForestExportResult::Failure::NoImpostor) {
        std::fprintf(stderr, "fernwick-cli forest: cannot draw an impostor: %s; nothing was written\n",
                     forest.error.c_str());
        return 1;
    }
    // Comes after the failures that have their own message, and takes what is left as a failed
    // write.
    if (!exported) return cannotWrite(o.output, forest.error);
    // The list replaces the summary, so that standard output can be parsed as JSON even when a
    // file was written as well.
    if (o.list) {
        printList(o, forest);
    } else {
        // Stays empty without instancing, so the summary's %s adds nothing. One cell of 25 metres
        // gives ", 1 cell of 25 m".
        char cells[64] = "";
        if (o.gpuInstancing) {
            std::snprintf(cells, sizeof cells, ", %zu cell%s of %g m", forest.cells, forest.cells == 1 ? "" : "s",
                          forest.cellSide);
        }
        std::printf("%s: %zu trees, %zu meshes, area %gx%g%s, %" PRIu64 " bytes of arrays\n", o.output.c_str(),
                    forest.plan.trees.size(), forest.plan.meshes.size(), forest.width, forest.depth, cells,
                    forest.binarySize);
    }
    return 0;
}

}  // namespace fernwick
