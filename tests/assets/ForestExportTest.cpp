#include "assets/ForestExport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "TexturedTree.h"
#include "assets/TreeExport.h"

namespace fernwick {
namespace {

using nlohmann::json;

json glbJson(const std::string& bytes) {
    uint32_t length = 0;
    if (bytes.size() < 20) return json();
    std::memcpy(&length, bytes.data() + 12, 4);
    return json::parse(bytes.substr(20, length));
}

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
TEST(ForestExportTest, AForestOfOneHasTheExportsMaterialsAndLevels) {
    const auto designs = youngDefault();
    TreeExportOptions single;
    single.lods = 1;
    TreeExportResult tree;
    ASSERT_TRUE(exportTree(*designs[0], "", single, "tree.glb", true, nullptr, tree)) << tree.error;

    TempFolder folder;
    ForestExportOptions options = forestOf(1, folder.file("forest.glb"));
    options.lods = 1;
    ForestExportResult forest;
    ASSERT_TRUE(exportForest(designs, options, forest)) << forest.error;

    const json a = glbJson(tree.glb), b = glbJson(readBytes(options.output));
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a["materials"], b["materials"]);
    EXPECT_EQ(a["samplers"], b["samplers"]);
    EXPECT_EQ(a["meshes"].size(), b["meshes"].size());
    for (size_t m = 0; m < a["meshes"].size(); ++m) {
        EXPECT_EQ(a["meshes"][m]["primitives"].size(), b["meshes"][m]["primitives"].size()) << "mesh " << m;
    }
    const auto lodOf = [](const json& doc) {
        for (const json& node : doc["nodes"]) {
            if (node.contains("extensions")) return node["extensions"]["MSFT_lod"]["ids"].size();
        }
        return size_t(0);
    };
    EXPECT_EQ(lodOf(a), 1u);
    EXPECT_EQ(lodOf(b), 1u);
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
