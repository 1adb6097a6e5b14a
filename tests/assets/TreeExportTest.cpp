/*
 * Runs exportTree end to end on small designs and judges it by the result and the files left
 * behind. A fake renderer stands in for the one that draws the impostor's atlas, so the tests can
 * count its calls or make it fail. The central test exports each mix of options twice, once under
 * the standard memory budget and once under one just large enough for streaming, and compares the
 * two byte for byte. The others cover the refusals: a failing renderer and a budget too small for
 * either way.
 */
#include "assets/TreeExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FakeAtlasRenderer.h"
#include "TempFolder.h"
#include "meshformats/ExportCounts.h"
#include "TexturedTree.h"
#include "assets/ExportBudget.h"
#include "model/RandomDesign.h"

namespace fernwick {
namespace {

// Leaves the other options at their defaults; tests that need a budget, embedding or compression
// set them on the returned copy.
TreeExportOptions withLevels(long lods, bool impostor) {
    TreeExportOptions options;
    options.lods = lods;
    options.impostor = impostor;
    return options;
}

TEST(TreeExportTest, LevelsAndTheImpostorComeFromTheRendererGiven) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    FakeAtlasRenderer renderer;
    TreeExportResult result;
    ASSERT_TRUE(exportTree(*model, "design", withLevels(2, true), "tree.glb", true, &renderer, result))
        << result.error;
    // The atlas is drawn once for the whole export, however many levels go with it.
    EXPECT_EQ(renderer.calls, 1);
    EXPECT_GT(renderer.width, 0);
    EXPECT_GT(renderer.height, 0);
    ASSERT_EQ(result.lowerLevels.size(), 3u);  // two levels and the quads
    // lowerLevels leaves out the full tree, whose triangles are the bark and leaf counts of the
    // result itself; entry 0 is the first simplified level.
    EXPECT_LT(result.lowerLevels[0].triangles, result.barkTriangles + result.leafTriangles);
    for (size_t k = 1; k < result.lowerLevels.size(); ++k) {
        // Each level must take over at a strictly smaller coverage than the one before, or two
        // would claim the same range.
        EXPECT_LT(result.lowerLevels[k].fromCoverage, result.lowerLevels[k - 1].fromCoverage);
    }
    // A GLB header is 12 bytes: magic, version and total length, four each. The assertion also
    // keeps substr below within range.
    ASSERT_GE(result.glb.size(), 12u);
    EXPECT_EQ(result.glb.substr(0, 4), "glTF");
}

TEST(TreeExportTest, ARendererThatFailsRefusesTheExportWithItsReason) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    FakeAtlasRenderer renderer;
    renderer.fail = true;
    TreeExportResult result;
    // With no lower levels asked for, the impostor alone brings the renderer into play.
    EXPECT_FALSE(exportTree(*model, "design", withLevels(0, true), "tree.glb", true, &renderer, result));
    EXPECT_EQ(result.failure, TreeExportResult::Failure::Refused);
    EXPECT_NE(result.error.find("no display for the atlas"), std::string::npos) << result.error;
    EXPECT_TRUE(result.glb.empty());

    // Without an impostor there is nothing to draw and no renderer needed.
    TreeExportResult plain;
    EXPECT_TRUE(exportTree(*model, "design", withLevels(1, false), "tree.glb", true, nullptr, plain)) << plain.error;
    EXPECT_EQ(plain.lowerLevels.size(), 1u);
}

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> folderFiles(const TempFolder& folder) {
    // The map sorts by name, since directory_iterator promises no order; two folders then compare
    // equal whenever names and bytes agree.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    }
    return files;
}

// A budget too small to hold the levels streams them: the files come out
// byte for byte as held ones, in every container, compressed or not.
TEST(TreeExportTest, LevelsStreamedForASmallBudgetWriteTheFilesHeldOnesWould) {
    const struct {
        const char* name;
        bool embed, compress, wind, impostor;
        long lods;
        int age;  // 0: the design's own, a buffer of megabytes read back in several chunks
        uint64_t random = 0;  // a random design's seed instead of the default design
    } mixes[] = {
        {"tree.glb", false, false, true, true, 2, 8},
        {"tree.gltf", false, false, true, true, 2, 8},
        {"tree.gltf", true, false, true, true, 3, 8},
        {"tree.gltf", true, true, false, true, 2, 8},
        {"tree.gltf", true, false, true, false, 1, 0},
        {"tree.glb", false, true, true, false, 4, 8},
        {"tree.glb", false, false, false, false, 0, 8},
        {"-", false, true, false, true, 1, 8},
        // Its lowest level's bark is held to the room the leaves leave under the level above.
        {"tree.glb", false, false, false, false, 4, 0, 131},
    };
    for (const auto& m : mixes) {
        SCOPED_TRACE(std::string(m.name) + (m.embed ? " embed" : "") + (m.compress ? " compress" : "") +
                     " lods " + std::to_string(m.lods));
        TreeExportOptions options = withLevels(m.lods, m.impostor);
        options.embed = m.embed;
        options.compress = m.compress;
        options.mesh.tessellation.wind = m.wind;
        // The name "-" asks for the bytes in result.glb instead of a file. It has no extension to
        // read a format from, so GLB is set for it below.
        const bool asBytes = std::string(m.name) == "-";
        // Builds a fresh model for the sizing and for each run, so no export sees what an earlier
        // one did to its model. The age goes in after the random parameters, so it wins over
        // theirs.
        auto design = [&m] {
            auto model = defaultTree();
            CurvePairs curves;
            if (m.random) RandomDesign::make(m.random, model->appliedParams, curves);
            if (m.age) model->appliedParams.treeAge = m.age;
            return model;
        };
        auto sized = design();
        // Counted only once wind, compression and levels are set, because the footprint is worked
        // out from these same options.
        const MeshCounts counts = countExportMesh(*sized, options.mesh);
        const MeshFormat format = asBytes ? MeshFormat::Glb : meshFormatOf(m.name);
        const ExportFootprint footprint = exportFootprint(counts, options, format, asBytes);
        std::string refusal;
        // Makes sure that this exact budget leads to streaming; otherwise the comparison below
        // could pass without a streamed export.
        ASSERT_EQ(planExportMemory(footprint, format, asBytes, footprint.streamed, refusal),
                  ExportMemoryPlan::Streamed);

        TempFolder held, streamed;
        TreeExportResult heldResult, streamedResult;
        for (auto* run : {&held, &streamed}) {
            auto model = design();
            options.memoryBudget = run == &held ? kExportMemoryBudget : footprint.streamed;
            TreeExportResult& result = run == &held ? heldResult : streamedResult;
            FakeAtlasRenderer renderer;
            // Both runs use the same file name in separate folders, so names, and any references
            // to them inside a .gltf, can match.
            const std::string output = asBytes ? m.name : run->file(m.name);
            ASSERT_TRUE(exportTree(*model, "design", options, output, asBytes, &renderer, result)) << result.error;
        }
        EXPECT_EQ(streamedResult.glb, heldResult.glb);
        EXPECT_EQ(folderFiles(streamed), folderFiles(held));
        // One file, or the .gltf with its .bin and images; bytes asked for leave none.
        EXPECT_EQ(streamed.entryCount(), asBytes ? 0u : m.embed || format == MeshFormat::Glb ? 1u : m.impostor ? 5u : 4u);
        EXPECT_EQ(streamedResult.glb.empty(), !asBytes);
        // An assertion, not an expectation, as the loop indexes both lists by the held one's size.
        ASSERT_EQ(streamedResult.lowerLevels.size(), heldResult.lowerLevels.size());
        for (size_t k = 0; k < heldResult.lowerLevels.size(); ++k) {
            EXPECT_EQ(streamedResult.lowerLevels[k].triangles, heldResult.lowerLevels[k].triangles);
            EXPECT_EQ(streamedResult.lowerLevels[k].fromCoverage, heldResult.lowerLevels[k].fromCoverage);
        }
        EXPECT_EQ(streamedResult.leafTriangles, heldResult.leafTriangles);
    }
}

TEST(TreeExportTest, AnExportBeyondTheMemoryBudgetIsRefusedBeforeAnythingIsWritten) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    TreeExportOptions options = withLevels(4, false);
    // 1024 bytes are too few even for streaming, so the plan has no way left but to refuse.
    options.memoryBudget = 1024;
    TempFolder folder;
    TreeExportResult result;
    EXPECT_FALSE(exportTree(*model, "design", options, folder.file("tree.gltf"), false, nullptr, result));
    EXPECT_EQ(result.failure, TreeExportResult::Failure::Refused);
    EXPECT_NE(result.error.find("memory"), std::string::npos) << result.error;
    // Not even an empty or partial file may remain in the folder.
    EXPECT_EQ(folder.entryCount(), 0u);
}

}  // namespace
}  // namespace fernwick
