// fernwick-cli forest: many trees from one or several designs, each a
// variant of its own, placed without overlap and written as one glTF file.
// Built in parallel; the file is written in pieces, so memory holds the
// trees under construction and the JSON, never the whole forest.
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "cli/ForestPlan.h"
#include "cli/OrderedPool.h"
#include "files/FileNames.h"
#include "files/ForestGltfWriter.h"
#include "files/MeshExport.h"
#include "geometry/ForestLayout.h"

namespace fernwick {
namespace {

constexpr const char* kUsage =
    "forest [DESIGN.tree ...] -o OUT.(glb|gltf) [--count N] [--seed N] [--variation AMOUNT] [--area WxD] "
    "[--list] [--jobs N] [--low-quality] [--no-leaves]";

int usage(const std::string& message) { return usageError("forest", kUsage, message); }

constexpr long kMaxCount = 100000;
constexpr double kMaxSide = 1e6;
// As for a single export: a design whose tree would not fit in memory is refused.
constexpr int64_t kMaxVertices = 8000000;

struct ForestOptions {
    std::vector<std::string> designs;
    std::string output;
    ForestGltfWriter::Container container = ForestGltfWriter::Container::Glb;
    long count = 10;
    TreeVariation variation{0.5, 0};
    double width = 0, depth = 0;  // 0: an area that fits the crowns
    bool list = false;
    long jobs = 0;  // 0: one per core
    ExportOptions mesh;
};

// "WIDTHxDEPTH" in scene units, each above 0.
bool parseArea(const std::string& text, double& width, double& depth) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    char* end = nullptr;
    const std::string w = text.substr(0, x), d = text.substr(x + 1);
    width = std::strtod(w.c_str(), &end);
    if (w.empty() || *end || !(width > 0 && width <= kMaxSide)) return false;
    depth = std::strtod(d.c_str(), &end);
    return !d.empty() && !*end && depth > 0 && depth <= kMaxSide;
}

int parseOptions(const std::vector<std::string>& args, ForestOptions& o) {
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
        } else if (a == "--count") {
            if (!hasValue || !parseWholeNumber(args[i + 1], 1, kMaxCount, o.count)) {
                return usage("--count needs a whole number from 1 to " + std::to_string(kMaxCount));
            }
            ++i;
        } else if (a == "--area") {
            if (!hasValue || !parseArea(args[i + 1], o.width, o.depth)) {
                return usage("--area needs WIDTHxDEPTH, each above 0 and at most 1000000");
            }
            ++i;
        } else if (a == "--jobs") {
            if (!hasValue || !parseWholeNumber(args[i + 1], 1, 256, o.jobs)) {
                return usage("--jobs needs a whole number from 1 to 256");
            }
            ++i;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--low-quality") {
            o.mesh.lowQuality = true;
        } else if (a == "--no-leaves") {
            o.mesh.noLeaves = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (a.empty()) {
            return usage("a design file name is empty");
        } else {
            o.designs.push_back(a);
        }
    }
    if (o.output.empty()) {
        if (!o.list) return usage("no output file (-o OUT.glb or OUT.gltf), and no --list");
        return 0;
    }
    const std::string extension = fileExtensionLower(o.output);
    if (extension == "glb") {
        o.container = ForestGltfWriter::Container::Glb;
    } else if (extension == "gltf") {
        o.container = ForestGltfWriter::Container::Gltf;
    } else {
        return usage("the output file must end in .glb or .gltf: " + o.output);
    }
    return 0;
}

// What the file and the list keep of a built tree.
struct TreeRecord {
    int mesh = -1;  // in the file; -1 when it has nothing in it (or there is no file)
    double radius = 0.0;
    MeshCounts counts;
};

// One tree being built: a model of its own and the mesh it fills.
struct BuildSlot {
    ExportMesh mesh;
    double radius = 0.0;
};

// The widest reach of the crown from the trunk's axis: the footprint's radius.
double crownRadius(const ExportMesh& mesh) {
    double widest = 0.0;
    for (const ExportPart* part : {&mesh.bark, &mesh.leaf}) {
        const std::vector<float>& p = part->positions;
        for (size_t i = 0; i + 2 < p.size(); i += 3) widest = std::max(widest, std::hypot(double(p[i]), double(p[i + 2])));
    }
    return widest;
}

void copyDesign(const TreeModel& from, TreeModel& to) {
    to.appliedParams = from.appliedParams;
    to.barkPixels = from.barkPixels;
    to.leafPixels = from.leafPixels;
    to.renderState = RenderState();
}

// "n/total trees" on standard error: rewritten in place on a terminal, a
// line per tenth otherwise.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), terminal_(isatty(fileno(stderr))) {}
    void step(size_t done) {
        if (terminal_) {
            std::fprintf(stderr, "\rfernwick-cli forest: %zu/%zu trees built", done, total_);
            if (done == total_) std::fputc('\n', stderr);
        } else if (done * 10 / total_ != (done - 1) * 10 / total_ || done == total_) {
            std::fprintf(stderr, "fernwick-cli forest: %zu/%zu trees built\n", done, total_);
        }
    }

private:
    size_t total_;
    bool terminal_;
};

// Places the footprints; without an area of the user's, a square that fits
// them, widened until the darts find room.
bool layOut(const ForestOptions& o, const std::vector<double>& radii, double& width, double& depth,
            std::vector<ForestLayout::Spot>& spots, size_t& placed) {
    width = o.width;
    depth = o.depth;
    if (width > 0) return ForestLayout::place(radii, width, depth, o.variation.seed, spots, &placed);
    width = depth = ForestLayout::fittingSide(radii);
    for (int attempt = 0; attempt < 20; ++attempt, width = depth = width * 1.2) {
        if (ForestLayout::place(radii, width, depth, o.variation.seed, spots, &placed)) return true;
    }
    return false;
}

void printList(const ForestOptions& o, const ForestPlan& plan, const std::vector<TreeRecord>& built,
               const std::vector<ForestLayout::Spot>& spots) {
    std::printf("[\n");
    for (size_t i = 0; i < plan.trees.size(); ++i) {
        const ForestPlan::Tree& t = plan.trees[i];
        const TreeRecord& r = built[t.mesh];
        nlohmann::ordered_json tree = {{"name", "tree_" + std::to_string(i)},
                               {"design", o.designs.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(o.designs[t.design])},
                               {"seed", t.seed},
                               {"variation", o.variation.amount},
                               {"x", spots[i].x},
                               {"z", spots[i].z},
                               {"yaw", t.yaw},
                               {"radius", r.radius},
                               {"mesh", r.mesh},
                               {"barkVertices", r.counts.barkVertices},
                               {"barkTriangles", r.counts.barkTriangles},
                               {"leafVertices", r.counts.leafVertices},
                               {"leafTriangles", r.counts.leafTriangles}};
        std::printf("  %s%s\n", tree.dump().c_str(), i + 1 < plan.trees.size() ? "," : "");
    }
    std::printf("]\n");
}

int run(const std::vector<std::string>& args) {
    ForestOptions o;
    if (const int bad = parseOptions(args, o)) return bad;

    CliPrompts prompts;
    std::vector<std::unique_ptr<TreeModel>> designs;
    const std::vector<std::string> paths = o.designs.empty() ? std::vector<std::string>{""} : o.designs;
    for (const std::string& path : paths) {
        designs.push_back(std::make_unique<TreeModel>());
        CurvePairs curves;
        if (!loadDesign(path, *designs.back(), curves, prompts)) return 1;
        // Sized first, so a huge tree age is refused before it takes the memory.
        auto probe = std::make_unique<TreeModel>();
        copyDesign(*designs.back(), *probe);
        const MeshCounts counts = countExportMesh(*probe, o.mesh);
        if (counts.vertices() > kMaxVertices) {
            std::fprintf(stderr,
                         "fernwick-cli forest: a tree of %s would have %" PRId64 " vertices, more than the %" PRId64
                         " an export may hold; lower the tree age or use --low-quality\n",
                         path.empty() ? "the defaults" : path.c_str(), counts.vertices(), kMaxVertices);
            return 1;
        }
    }

    const ForestPlan plan(static_cast<size_t>(o.count), designs.size(), o.variation.seed, o.variation.amount > 0);
    std::string error;
    ForestGltfWriter writer;
    const bool writing = !o.output.empty();
    std::vector<int> materials;
    if (writing) {
        if (!writer.open(o.output, o.container, plan.meshes.size(), plan.trees.size(), &error)) {
            std::fprintf(stderr, "fernwick-cli forest: cannot write %s: %s\n", o.output.c_str(), error.c_str());
            return 1;
        }
        for (const auto& design : designs) {
            materials.push_back(writer.addMaterials(design->barkPixels, design->leafPixels, &error));
            if (materials.back() < 0) {
                std::fprintf(stderr, "fernwick-cli forest: cannot write %s: %s\n", o.output.c_str(), error.c_str());
                return 1;
            }
        }
    }

    const unsigned cores = std::thread::hardware_concurrency();
    OrderedPool pool(o.jobs > 0 ? unsigned(o.jobs) : (cores ? cores : 1), 0);
    std::vector<std::unique_ptr<TreeModel>> workers;
    for (unsigned w = 0; w < pool.jobs(); ++w) workers.push_back(std::make_unique<TreeModel>());
    std::vector<BuildSlot> slots(pool.window());
    std::vector<TreeRecord> built(plan.meshes.size());
    bool truncated = false;
    Progress progress(plan.meshes.size());

    auto work = [&](size_t i, unsigned w) {
        const ForestPlan::Mesh& m = plan.meshes[i];
        TreeModel& model = *workers[w];
        copyDesign(*designs[m.design], model);
        model.variation = {o.variation.amount, m.seed};
        BuildSlot& slot = slots[i % slots.size()];
        buildExportMesh(model, o.mesh, slot.mesh);
        slot.radius = crownRadius(slot.mesh);
    };
    auto take = [&](size_t i) {
        BuildSlot& slot = slots[i % slots.size()];
        TreeRecord& r = built[i];
        r.radius = slot.radius;
        r.counts.barkVertices = int64_t(slot.mesh.bark.vertexCount());
        r.counts.barkTriangles = int64_t(slot.mesh.bark.triangleCount());
        r.counts.leafVertices = int64_t(slot.mesh.leaf.vertexCount());
        r.counts.leafTriangles = int64_t(slot.mesh.leaf.triangleCount());
        truncated = truncated || slot.mesh.truncated;
        if (writing) r.mesh = writer.addMesh("tree_mesh_" + std::to_string(i), slot.mesh, materials[plan.meshes[i].design]);
        progress.step(i + 1);
        return true;
    };
    pool.run(plan.meshes.size(), work, take);
    if (truncated) {
        std::fprintf(stderr, "fernwick-cli forest: warning: some trees exceed the primitive budget; "
                             "only their first part is exported\n");
    }

    std::vector<double> radii;
    for (const ForestPlan::Tree& t : plan.trees) radii.push_back(built[t.mesh].radius);
    std::vector<ForestLayout::Spot> spots;
    double width = 0, depth = 0;
    size_t placed = 0;
    if (!layOut(o, radii, width, depth, spots, placed)) {
        std::fprintf(stderr, "fernwick-cli forest: only %zu of %zu trees fit without overlap in %gx%g; "
                             "give a larger --area or fewer trees\n",
                     placed, radii.size(), width, depth);
        return 1;
    }

    if (writing) {
        for (size_t i = 0; i < plan.trees.size(); ++i) {
            const ForestPlan::Tree& t = plan.trees[i];
            writer.addNode("tree_" + std::to_string(i), built[t.mesh].mesh, spots[i].x, spots[i].z, t.yaw);
        }
        if (!writer.finish(&error)) {
            std::fprintf(stderr, "fernwick-cli forest: cannot write %s: %s\n", o.output.c_str(), error.c_str());
            return 1;
        }
    }
    if (o.list) {
        printList(o, plan, built, spots);
    } else {
        std::printf("%s: %zu trees, %zu meshes, area %gx%g, %" PRIu64 " bytes of arrays\n", o.output.c_str(),
                    plan.trees.size(), plan.meshes.size(), width, depth, writer.binarySize());
    }
    return 0;
}

static CliCommand command("forest", kUsage, "many variants of one or several designs, placed, in one glTF file",
                          &run);

}  // namespace
}  // namespace fernwick
