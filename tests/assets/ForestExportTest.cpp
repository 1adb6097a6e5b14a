#include "assets/ForestExport.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The default design, young so that it builds in a moment, as a forest's designs.
std::vector<std::unique_ptr<TreeModel>> youngDefault() {
    std::vector<std::unique_ptr<TreeModel>> designs;
    designs.push_back(defaultTree());
    designs.back()->appliedParams.treeAge = 8;
    return designs;
}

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

// A forest of one unvaried tree is the export of that tree, placed: the
// same meshes, accessor for accessor, the same materials and images, and
// the same drawn tree once its node's place and turn are undone.
TEST(ForestExportTest, AForestOfOneWritesTheExportsMeshesAndMaterials) {
    const auto designs = youngDefault();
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
        ASSERT_TRUE(exportTree(*designs[0], "", single, folder.file("tree.glb"), false, &renderer, tree))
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
        // The same level-of-detail group: LOD0 naming the lower levels,
        // with the same screen coverages.
        const auto lowerLevels = [](const tinygltf::Model& model) {
            for (const tinygltf::Node& node : model.nodes) {
                const auto lod = node.extensions.find("MSFT_lod");
                if (lod != node.extensions.end()) {
                    std::vector<double> coverage;
                    const tinygltf::Value& values = node.extras.Get("MSFT_screencoverage");
                    for (size_t k = 0; k < values.ArrayLen(); ++k) {
                        coverage.push_back(values.Get(int(k)).GetNumberAsDouble());
                    }
                    EXPECT_EQ(lod->second.Get("ids").ArrayLen() + 1, coverage.size());
                    return coverage;
                }
            }
            return std::vector<double>();
        };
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

// Each distinct tree gets its own impostor, its picture drawn on the
// calling thread while the trees are built on others; a renderer that
// fails stops the forest, and nothing is written.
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
        const tinygltf::Material& material = model.materials[quads.primitives[0].material];
        EXPECT_EQ(material.name, "impostor");
        atlases.insert(model.textures[material.pbrMetallicRoughness.baseColorTexture.index].source);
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

TEST(ForestExportTest, AForestThatDoesNotFitItsAreaIsRefusedAndNothingIsWritten) {
    TempFolder folder;
    ForestExportOptions options = forestOf(50, folder.file("forest.glb"));
    options.width = options.depth = 0.01;
    ForestExportResult forest;
    EXPECT_FALSE(exportForest(youngDefault(), options, forest));
    EXPECT_EQ(forest.failure, ForestExportResult::Failure::DoesNotFit);
    EXPECT_LT(forest.placed, 50u);
    EXPECT_EQ(folder.entryCount(), 0u);
}

// Forty distinct old trees: their counts tell beforehand that no .glb can
// hold them, so the forest is refused before a single tree is built.
TEST(ForestExportTest, AForestTooLargeForAGlbIsRefusedBeforeBuilding) {
    TempFolder folder;
    auto designs = youngDefault();
    designs.back()->appliedParams.treeAge = 100000;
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
