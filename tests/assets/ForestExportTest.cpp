#include "assets/ForestExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <nlohmann/json.hpp>

#include "FakeAtlasRenderer.h"
#include "GltfReadBack.h"
#include "TempFolder.h"
#include "TexturedTree.h"
#include "assets/TreeExport.h"

namespace fernwick {
namespace {

using nlohmann::json;

// The default design, young so that it builds in a moment.
std::unique_ptr<TreeModel> youngTree(int32_t age = 8) {
    auto tree = defaultTree();
    tree->appliedParams.treeAge = age;
    return tree;
}

// The same as a forest's designs.
std::vector<ForestDesign> youngDefault(int32_t age = 8) { return {forestDesignOf(*youngTree(age))}; }

ForestExportOptions forestOf(long count, const std::string& output) {
    ForestExportOptions options;
    options.output = output;
    options.count = count;
    options.variation = {0.0, 0};
    options.jobs = 2;
    return options;
}

// A forest of one unvaried tree is the export of that tree, placed: the same
// materials, samplers and level-of-detail chain, whichever writer wrote it.
// The bytes an accessor reads, after any decompression.
std::string accessorBytes(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& a = model.accessors[index];
    const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
    const size_t size = a.count * size_t(a.ByteStride(v));
    const auto* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The meshes of b are a's, accessor for accessor.
void expectSameMeshes(const tinygltf::Model& a, const tinygltf::Model& b) {
    for (size_t m = 0; m < a.meshes.size(); ++m) {
        ASSERT_EQ(a.meshes[m].primitives.size(), b.meshes[m].primitives.size()) << "mesh " << m;
        for (size_t p = 0; p < a.meshes[m].primitives.size(); ++p) {
            const tinygltf::Primitive& pa = a.meshes[m].primitives[p];
            const tinygltf::Primitive& pb = b.meshes[m].primitives[p];
            EXPECT_EQ(pa.material, pb.material);
            ASSERT_EQ(pa.attributes.size(), pb.attributes.size());
            for (const auto& attribute : pa.attributes) {
                ASSERT_TRUE(pb.attributes.count(attribute.first)) << attribute.first;
                const int other = pb.attributes.at(attribute.first);
                EXPECT_EQ(a.accessors[attribute.second], b.accessors[other]) << attribute.first;
                EXPECT_EQ(accessorBytes(a, attribute.second), accessorBytes(b, other)) << attribute.first;
            }
            EXPECT_EQ(a.accessors[pa.indices], b.accessors[pb.indices]);
            EXPECT_EQ(accessorBytes(a, pa.indices), accessorBytes(b, pb.indices));
        }
    }
}

// The screen coverages of the first node with MSFT_lod (none: empty).
std::vector<double> lowerLevels(const tinygltf::Model& model) {
    for (const tinygltf::Node& node : model.nodes) {
        const auto lod = node.extensions.find("MSFT_lod");
        if (lod == node.extensions.end()) continue;
        std::vector<double> coverage;
        const tinygltf::Value& values = node.extras.Get("MSFT_screencoverage");
        for (size_t k = 0; k < values.ArrayLen(); ++k) coverage.push_back(values.Get(int(k)).GetNumberAsDouble());
        EXPECT_EQ(lod->second.Get("ids").ArrayLen() + 1, coverage.size());
        return coverage;
    }
    return std::vector<double>();
}

// A forest of one unvaried tree is the export of that tree, placed: the
// same meshes, accessor for accessor, the same materials and images, and
// the same drawn tree once its node's place and turn are undone.
TEST(ForestExportTest, AForestOfOneWritesTheExportsMeshesAndMaterials) {
    const auto young = youngTree();
    const std::vector<ForestDesign> designs = {forestDesignOf(*young)};
    // Every combination of compression, impostor and one lower level.
    for (int c = 0; c < 8; ++c) {
        const bool compress = c & 1, impostor = c & 2;
        const long lods = c & 4 ? 1 : 0;
        SCOPED_TRACE((compress ? "compressed, lods " : "plain, lods ") + std::to_string(lods) +
                     (impostor ? ", impostor" : ""));
        TempFolder folder;
        FakeAtlasRenderer renderer;
        TreeExportOptions single;
        single.lods = lods;
        single.compress = compress;
        single.impostor = impostor;
        TreeExportResult tree;
        ASSERT_TRUE(exportTree(*young, "", single, folder.file("tree.glb"), false, &renderer, tree))
            << tree.error;
        ForestExportOptions options = forestOf(1, folder.file("forest.glb"));
        options.lods = lods;
        options.compress = compress;
        options.impostor = impostor;
        options.impostorRenderer = &renderer;
        ForestExportResult forest;
        ASSERT_TRUE(exportForest(designs, options, forest)) << forest.error;

        tinygltf::Model a, b;
        std::string error;
        ASSERT_TRUE(loadGltf(folder.file("tree.glb"), a, error)) << error;
        ASSERT_TRUE(loadGltf(options.output, b, error)) << error;
        EXPECT_EQ(a.materials, b.materials);
        EXPECT_EQ(a.samplers, b.samplers);
        ASSERT_EQ(a.images.size(), b.images.size());
        for (size_t i = 0; i < a.images.size(); ++i) EXPECT_EQ(a.images[i].image, b.images[i].image);
        EXPECT_EQ(a.extensionsRequired, b.extensionsRequired);
        const size_t levels = size_t(lods + 1 + (impostor ? 1 : 0));
        ASSERT_EQ(a.meshes.size(), levels);
        ASSERT_EQ(a.meshes.size(), b.meshes.size());
        expectSameMeshes(a, b);
        // The same level-of-detail group: LOD0 naming the lower levels,
        // with the same screen coverages.
        const std::vector<double> coverage = lowerLevels(a);
        EXPECT_EQ(coverage.size(), levels > 1 ? levels : 0);
        EXPECT_EQ(lowerLevels(b), coverage);
        // Drawn: the export's tree turned by the forest's yaw and moved to its spot.
        const std::vector<ReadPrimitive> drawnA = readPrimitives(a), drawnB = readPrimitives(b);
        ASSERT_EQ(drawnA.size(), drawnB.size());
        const double turn = forest.plan.trees[0].yaw * 3.14159265358979323846 / 180.0;
        const double x = forest.spots[0].x, z = forest.spots[0].z;
        for (size_t p = 0; p < drawnA.size(); ++p) {
            const std::vector<float>& pa = drawnA[p].positions;
            const std::vector<float>& pb = drawnB[p].positions;
            ASSERT_EQ(pa.size(), pb.size());
            for (size_t i = 0; i + 2 < pa.size(); i += 3) {
                EXPECT_NEAR(pb[i], pa[i] * std::cos(turn) + pa[i + 2] * std::sin(turn) + x, 1e-3);
                EXPECT_NEAR(pb[i + 1], pa[i + 1], 1e-3);
                ASSERT_NEAR(pb[i + 2], -pa[i] * std::sin(turn) + pa[i + 2] * std::cos(turn) + z, 1e-3);
            }
        }
    }
}

// The decoded atlas of a mesh's impostor level.
const tinygltf::Image& impostorAtlas(const tinygltf::Model& model, const tinygltf::Mesh& quads) {
    const tinygltf::Material& material = model.materials[quads.primitives.at(0).material];
    EXPECT_EQ(material.name, "impostor");
    return model.images[model.textures[material.pbrMetallicRoughness.baseColorTexture.index].source];
}

// Each distinct tree gets its own impostor, picturing that tree as its own
// export's does, drawn on the calling thread while the trees are built on
// others; a renderer that fails stops the forest, and nothing is written.
TEST(ForestExportTest, EachVariantGetsAnImpostorDrawnOnTheCallingThread) {
    TempFolder folder;
    ForestExportOptions options = forestOf(12, folder.file("forest.glb"));
    options.variation = {0.5, 3};
    options.variants = 3;
    options.lods = 1;
    options.gpuInstancing = true;
    options.impostor = true;
    options.jobs = 3;
    FakeAtlasRenderer renderer;
    options.impostorRenderer = &renderer;
    ForestExportResult forest;
    ASSERT_TRUE(exportForest(youngDefault(), options, forest)) << forest.error;
    ASSERT_EQ(forest.plan.meshes.size(), 3u);
    EXPECT_EQ(renderer.calls, 3);
    for (const std::thread::id& id : renderer.threads) EXPECT_EQ(id, std::this_thread::get_id());

    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(loadGltf(options.output, model, error)) << error;
    ASSERT_EQ(model.meshes.size(), 9u);
    std::set<int> atlases;
    for (size_t variant = 0; variant < 3; ++variant) {
        const tinygltf::Mesh& quads = model.meshes[3 * variant + 2];
        ASSERT_EQ(quads.primitives.size(), 1u) << quads.name;
        const tinygltf::Image& atlas = impostorAtlas(model, quads);
        atlases.insert(int(&atlas - model.images.data()));
        // The variant's own tree, exported alone with the same levels.
        auto tree = youngTree();
        tree->variation = {options.variation.amount, forest.plan.meshes[variant].seed};
        TreeExportOptions single;
        single.lods = options.lods;
        single.impostor = true;
        TreeExportResult alone;
        const std::string path = folder.file("variant" + std::to_string(variant) + ".glb");
        ASSERT_TRUE(exportTree(*tree, "", single, path, false, &renderer, alone)) << alone.error;
        tinygltf::Model own;
        ASSERT_TRUE(loadGltf(path, own, error)) << error;
        ASSERT_EQ(own.meshes.size(), 3u);
        EXPECT_TRUE(impostorAtlas(own, own.meshes[2]).image == atlas.image)
            << "variant " << variant << "'s impostor pictures another tree";
    }
    EXPECT_EQ(atlases.size(), 3u) << "variants share an atlas";

    FakeAtlasRenderer failing;
    failing.fail = true;
    options.impostorRenderer = &failing;
    options.output = folder.file("again.glb");
    EXPECT_FALSE(exportForest(youngDefault(), options, forest));
    EXPECT_EQ(forest.failure, ForestExportResult::Failure::NoImpostor);
    EXPECT_NE(forest.error.find("no display"), std::string::npos) << forest.error;
    EXPECT_FALSE(std::filesystem::exists(options.output));
}

// An impostor that cannot be drawn stops the build at once, also when the
// trees in work wait for memory that the stopped run will never give back.
TEST(ForestExportTest, AFailedImpostorStopsABuildWhoseTreesWaitForMemory) {
    const auto designs = youngDefault();
    const ForestPlan plan(6, 1, 3, true, 6);
    ForestBuildSettings settings;
    settings.amount = 0.5;
    settings.jobs = 3;
    // One tree at a time.
    settings.budgetBytes = 1;
    settings.designBytes = {1};
    FakeAtlasRenderer failing;
    failing.fail = true;
    settings.impostorRenderer = &failing;
    std::vector<BuiltTree> built;
    std::string error;
    EXPECT_FALSE(buildForest(plan, designs, settings, nullptr, {}, built, error));
    EXPECT_EQ(failing.calls, 1);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

// A tree too large to share the build budget has its lower levels built
// as the writer takes them: the file is the one its levels built together
// make, byte for byte, compressed or not, with and without an impostor.
TEST(ForestExportTest, ATreeLargerThanTheBudgetStreamsItsLevelsIntoTheSameFile) {
    const auto designs = youngDefault(12);
    const ForestPlan plan(3, 1, 4, true, 3);
    for (int c = 0; c < 4; ++c) {
        const bool compress = c & 1, impostor = c & 2;
        SCOPED_TRACE(std::string(compress ? "compressed" : "plain") + (impostor ? ", impostor" : ""));
        TempFolder folder;
        std::string files[2];
        for (int streamed = 0; streamed < 2; ++streamed) {
            ForestBuildSettings settings;
            settings.amount = 0.5;
            settings.jobs = 2;
            settings.lods = 2;
            FakeAtlasRenderer renderer;
            if (impostor) settings.impostorRenderer = &renderer;
            // Every tree's share is the whole budget, or a sliver of it.
            settings.budgetBytes = 1000;
            settings.designBytes = {streamed ? 1000u : 1u};
            const std::string path = folder.file(std::to_string(streamed) + ".glb");
            GltfFileWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(path, GltfOptions(GltfContainer::Glb, compress), &error)) << error;
            int images = -1;
            auto imagesOf = [&](size_t d) {
                if (images < 0) images = writer.addImages(*designs[d].bark, *designs[d].leaf, &error);
                return images;
            };
            std::vector<BuiltTree> built;
            ASSERT_TRUE(buildForest(plan, designs, settings, &writer, imagesOf, built, error)) << error;
            for (size_t i = 0; i < built.size(); ++i) {
                writer.addNode("tree_" + std::to_string(i), built[i].mesh, double(i), 0.0, 0.0);
            }
            ASSERT_TRUE(writer.finish(&error)) << error;
            EXPECT_EQ(renderer.calls, impostor ? 3 : 0);
            files[streamed] = readBytes(path);
        }
        EXPECT_GT(files[0].size(), 1000u);
        EXPECT_TRUE(files[0] == files[1]);
    }
}

// An instanced forest is cut into cells: each a root node at the middle of
// its cell, holding one instanced node per distinct tree standing in it,
// whose copies are placed from the cell's middle and lie within it. Every
// tree stands once, where the layout put it, with levels or without.
TEST(ForestExportTest, AnInstancedForestIsWrittenInCells) {
    TempFolder folder;
    for (long lods : {0L, 1L}) {
        ForestExportOptions options = forestOf(60, folder.file("cells" + std::to_string(lods) + ".glb"));
        options.variation = {0.5, 2};
        options.variants = 3;
        options.lods = lods;
        options.width = options.depth = 150;
        options.gpuInstancing = true;
        options.cellSide = 40;
        ForestExportResult forest;
        ASSERT_TRUE(exportForest(youngDefault(), options, forest)) << forest.error;
        const ForestCells cells(150, 150, 40);
        ASSERT_EQ(cells.count(), 16u);
        EXPECT_EQ(forest.cellSide, 40.0);

        tinygltf::Model model;
        std::string error;
        ASSERT_TRUE(loadGltf(options.output, model, error)) << error;
        std::vector<std::pair<double, double>> stood, laid;
        for (const ForestLayout::Spot& s : forest.spots) laid.emplace_back(s.x, s.z);
        const std::vector<int>& roots = model.scenes[0].nodes;
        EXPECT_EQ(roots.size(), forest.cells);
        EXPECT_GT(forest.cells, 4u) << "the trees stand in a few cells only";
        for (int r : roots) {
            const tinygltf::Node& cell = model.nodes[r];
            int column = -1, row = -1;
            ASSERT_EQ(std::sscanf(cell.name.c_str(), "cell_%d_%d", &column, &row), 2) << cell.name;
            const size_t c = size_t(row) * 4 + size_t(column);
            ASSERT_EQ(cell.translation.size(), 3u) << cell.name;
            EXPECT_DOUBLE_EQ(cell.translation[0], cells.centreX(c)) << cell.name;
            EXPECT_DOUBLE_EQ(cell.translation[2], cells.centreZ(c)) << cell.name;
            ASSERT_FALSE(cell.children.empty()) << cell.name;
            for (int v : cell.children) {
                const tinygltf::Node& variant = model.nodes[v];
                EXPECT_EQ(variant.name.rfind(cell.name + "_variant_", 0), 0u) << variant.name;
                // With levels the chain's LOD0 carries the copies.
                const tinygltf::Node& drawing = lods ? model.nodes[variant.children.at(0)] : variant;
                const auto found = drawing.extensions.find("EXT_mesh_gpu_instancing");
                ASSERT_NE(found, drawing.extensions.end()) << drawing.name;
                const int at = found->second.Get("attributes").Get("TRANSLATION").GetNumberAsInt();
                const std::string bytes = accessorBytes(model, at);
                std::vector<float> t(bytes.size() / sizeof(float));
                std::memcpy(t.data(), bytes.data(), bytes.size());
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    EXPECT_LE(std::fabs(t[i]), 20.001) << variant.name;
                    EXPECT_LE(std::fabs(t[i + 2]), 20.001) << variant.name;
                    stood.emplace_back(cell.translation[0] + t[i], cell.translation[2] + t[i + 2]);
                }
            }
        }
        ASSERT_EQ(stood.size(), laid.size());
        std::sort(stood.begin(), stood.end());
        std::sort(laid.begin(), laid.end());
        for (size_t i = 0; i < laid.size(); ++i) {
            EXPECT_NEAR(stood[i].first, laid[i].first, 1e-4) << i;
            EXPECT_NEAR(stood[i].second, laid[i].second, 1e-4) << i;
        }
    }
}

TEST(ForestExportTest, AForestThatDoesNotFitItsAreaIsRefusedAndNothingIsWritten) {
    TempFolder folder;
    ForestExportOptions options = forestOf(50, folder.file("forest.glb"));
    options.width = options.depth = 0.01;
    options.variation = {0.5, 0};
    options.variants = 0;
    ForestExportResult forest;
    EXPECT_FALSE(exportForest(youngDefault(), options, forest));
    EXPECT_EQ(forest.failure, ForestExportResult::Failure::DoesNotFit);
    EXPECT_LT(forest.placed, 50u);
    // Found from the trees' footprints before any was built.
    EXPECT_TRUE(forest.built.empty());
    EXPECT_EQ(folder.entryCount(), 0u);
}

// Without an area the forest's square grows until every tree stands: two
// equal crowns whose darts find no room in the square that just fits them.
TEST(ForestExportTest, WithoutAnAreaTheSquareGrowsUntilEveryTreeStands) {
    ForestExportOptions options = forestOf(2, "");
    options.variation = {0.0, 17};
    ForestExportResult listed;
    ASSERT_TRUE(exportForest(youngDefault(), options, listed)) << listed.error;
    ASSERT_EQ(listed.spots.size(), 2u);
    const double radius = listed.built.at(0).radius;
    std::vector<ForestLayout::Spot> spots;
    const double first = ForestLayout::fittingSide({radius, radius});
    ASSERT_FALSE(ForestLayout::place({radius, radius}, first, first, options.variation.seed, spots))
        << "the first square holds both trees: this forest shows no growth";
    EXPECT_GT(listed.width, first);
    EXPECT_EQ(listed.depth, listed.width);
    EXPECT_GE(std::hypot(listed.spots[0].x - listed.spots[1].x, listed.spots[0].z - listed.spots[1].z), 2 * radius);
}

// A listing is made from the trees' footprints, without their meshes: it
// shows the written forest's trees, places and counts, tree for tree.
TEST(ForestExportTest, AListingShowsTheTreesTheFileWouldHold) {
    TempFolder folder;
    const std::vector<ForestDesign> designs = {forestDesignOf(*youngTree(9)), forestDesignOf(*youngTree(14))};
    ForestExportOptions options = forestOf(14, folder.file("forest.glb"));
    options.variation = {0.7, 4};
    options.variants = 0;
    options.scaleSpread = 0.3;
    options.lods = 1;
    ForestExportResult written;
    ASSERT_TRUE(exportForest(designs, options, written)) << written.error;
    options.output.clear();
    ForestExportResult listed;
    ASSERT_TRUE(exportForest(designs, options, listed)) << listed.error;
    ASSERT_EQ(listed.built.size(), written.built.size());
    for (size_t i = 0; i < listed.built.size(); ++i) {
        const MeshCounts& a = listed.built[i].counts;
        const MeshCounts& b = written.built[i].counts;
        EXPECT_EQ(listed.built[i].radius, written.built[i].radius) << "tree " << i;
        EXPECT_EQ(a.barkVertices, b.barkVertices) << "tree " << i;
        EXPECT_EQ(a.barkTriangles, b.barkTriangles) << "tree " << i;
        EXPECT_EQ(a.leafVertices, b.leafVertices) << "tree " << i;
        EXPECT_EQ(a.leafTriangles, b.leafTriangles) << "tree " << i;
    }
    ASSERT_EQ(listed.spots.size(), written.spots.size());
    for (size_t i = 0; i < listed.spots.size(); ++i) {
        EXPECT_EQ(listed.spots[i].x, written.spots[i].x) << "tree " << i;
        EXPECT_EQ(listed.spots[i].z, written.spots[i].z) << "tree " << i;
    }
    EXPECT_EQ(listed.width, written.width);
}

// A forest is cut short when any of its trees is, wherever it stands in
// the plan; one whose trees are all whole is not.
TEST(ForestExportTest, AListingIsCutShortWhenAnyTreeIs) {
    const ForestDesign whole = forestDesignOf(*youngTree()), huge = forestDesignOf(*youngTree(2147483647));
    const struct {
        const char* what;
        std::vector<ForestDesign> designs;
        bool truncated;
    } cases[] = {{"cut short first", {huge, whole, whole}, true},
                 {"cut short last", {whole, whole, huge}, true},
                 {"all whole", {whole, whole, whole}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForestExportOptions options = forestOf(3, "");
        ForestExportResult listed;
        ASSERT_TRUE(exportForest(c.designs, options, listed)) << listed.error;
        ASSERT_EQ(listed.built.size(), 3u);
        EXPECT_EQ(listed.truncated, c.truncated);
    }
}

// The footprints and counts measured before building are the built trees'
// own, whatever the tessellation and levels: a layout made from them is
// the one the built trees get.
TEST(ForestExportTest, MeasuredFootprintsAreTheBuiltTrees) {
    const std::vector<ForestDesign> designs = {forestDesignOf(*youngTree(9)), forestDesignOf(*youngTree(14))};
    const ForestPlan plan(12, designs.size(), 5, true, 0, 0.0);
    struct Case {
        const char* what;
        int lods;
        bool lowQuality, exact, noLeaves;
    } cases[] = {{"lean", 0, false, false, false},
                 {"levels", 2, false, false, false},
                 {"low quality", 0, true, false, false},
                 {"exact", 0, false, true, false},
                 {"no leaves", 1, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForestBuildSettings settings;
        settings.amount = 0.5;
        settings.jobs = 3;
        settings.lods = c.lods;
        settings.mesh.lowQuality = c.lowQuality;
        settings.mesh.noLeaves = c.noLeaves;
        settings.mesh.tessellation.exact = c.exact;
        const std::vector<TreeFootprint> measured = measureForest(plan, designs, settings);
        std::vector<BuiltTree> built;
        std::string error;
        ASSERT_TRUE(buildForest(plan, designs, settings, nullptr, {}, built, error)) << error;
        ASSERT_EQ(measured.size(), built.size());
        for (size_t i = 0; i < built.size(); ++i) {
            EXPECT_GT(built[i].radius, 0.0);
            EXPECT_EQ(measured[i].radius, built[i].radius) << "tree " << i;
            EXPECT_EQ(measured[i].counts.barkVertices, built[i].counts.barkVertices) << "tree " << i;
            EXPECT_EQ(measured[i].counts.leafVertices, built[i].counts.leafVertices) << "tree " << i;
            EXPECT_EQ(measured[i].counts.barkTriangles, built[i].counts.barkTriangles) << "tree " << i;
            EXPECT_EQ(measured[i].counts.leafTriangles, built[i].counts.leafTriangles) << "tree " << i;
        }
    }
}

// A .glb whose designs' counts say it may fit but whose trees' own counts
// say it cannot is refused, and nothing is written; the trees' bound never
// exceeds what the file really holds, so a forest that fits is written.
TEST(ForestExportTest, AGlbTooLargeByItsTreesOwnCountsIsRefused) {
    TempFolder folder;
    const auto designs = youngDefault(14);
    ForestExportOptions options = forestOf(30, folder.file("forest.glb"));
    options.variation = {1.0, 0};
    options.variants = 0;
    ForestExportResult written;
    ASSERT_TRUE(exportForest(designs, options, written)) << written.error;

    uint64_t ofDesigns = 0, ofTrees = 0;
    const MeshCounts design = forestDesignCounts(*designs[0].params, options.mesh);
    ForestBuildSettings settings;
    settings.amount = options.variation.amount;
    for (const TreeFootprint& f : measureForest(written.plan, designs, settings)) {
        ofDesigns += leastGlbBytes(design, true);
        ofTrees += leastGlbBytes(f.counts, false);
    }
    ASSERT_LT(ofDesigns, ofTrees);
    EXPECT_LE(ofTrees, written.binarySize);

    // Short by a byte, the last tree tells; at the designs' bound, the
    // first tree larger than its design tells, with the rest unbuilt.
    for (const uint64_t limit : {ofTrees - 1, ofDesigns}) {
        ForestExportOptions tight = options;
        tight.output = folder.file("tight.glb");
        tight.glbLimit = limit;
        long builtTrees = 0;
        tight.progress = [&builtTrees](long done, long) { builtTrees = done; };
        ForestExportResult refused;
        EXPECT_FALSE(exportForest(designs, tight, refused));
        EXPECT_EQ(refused.failure, ForestExportResult::Failure::Refused);
        EXPECT_TRUE(refused.built.empty());
        if (limit == ofTrees - 1) {
            EXPECT_NE(refused.error.find(std::to_string(ofTrees)), std::string::npos) << refused.error;
        } else {
            EXPECT_LT(builtTrees, 29);
        }
        EXPECT_NE(refused.error.find(std::to_string(limit)), std::string::npos) << refused.error;
        EXPECT_EQ(folder.entryCount(), 1u);
    }
}

// Forty distinct old trees: their counts tell beforehand that no .glb can
// hold them, so the forest is refused before a single tree is built.
TEST(ForestExportTest, AForestTooLargeForAGlbIsRefusedBeforeBuilding) {
    TempFolder folder;
    const auto designs = youngDefault(100000);
    ForestExportOptions options = forestOf(40, folder.file("forest.glb"));
    options.variation = {0.5, 0};
    options.variants = 0;
    ForestExportResult forest;
    EXPECT_FALSE(exportForest(designs, options, forest));
    EXPECT_EQ(forest.failure, ForestExportResult::Failure::Refused);
    EXPECT_NE(forest.error.find(".gltf"), std::string::npos) << forest.error;
    EXPECT_TRUE(forest.built.empty());
    EXPECT_EQ(folder.entryCount(), 0u);
}

}  // namespace
}  // namespace fernwick
