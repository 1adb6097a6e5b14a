#include "assets/ExportBudget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "TexturedTree.h"
#include "assets/TreeExport.h"

namespace fernwick {
namespace {

MeshCounts leanCounts(int64_t vertices, int64_t triangles) {
    MeshCounts counts;
    counts.leanLeafVertices = vertices;
    counts.leanLeafTriangles = triangles;
    return counts;
}

TreeExportOptions mix(long lods, bool wind, bool embed) {
    TreeExportOptions options;
    options.lods = lods;
    options.mesh.tessellation.wind = wind;
    options.embed = embed;
    return options;
}

// Every level, the wind data and an embedded copy weigh on what is held:
// a budget between a mix without and with one of them holds the first and
// streams the second.
TEST(ExportBudgetTest, LevelsWindDataAndAnEmbeddedCopyEachTipHeldIntoStreamed) {
    const MeshCounts counts = leanCounts(1000000, 500000);
    const struct {
        const char* what;
        TreeExportOptions without, with;
        MeshFormat format;
    } cases[] = {
        {"levels", mix(0, false, false), mix(4, false, false), MeshFormat::Glb},
        {"wind data", mix(2, false, false), mix(2, true, false), MeshFormat::Glb},
        {"embedded copy", mix(2, false, false), mix(2, false, true), MeshFormat::Gltf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportFootprint small = exportFootprint(counts, c.without, c.format, false);
        const ExportFootprint large = exportFootprint(counts, c.with, c.format, false);
        ASSERT_LT(small.held, large.held);
        std::string refusal;
        EXPECT_EQ(planExportMemory(small, c.format, false, small.held, refusal), ExportMemoryPlan::Held);
        EXPECT_EQ(planExportMemory(large, c.format, false, small.held, refusal), ExportMemoryPlan::Streamed);
        EXPECT_TRUE(refusal.empty()) << refusal;
    }
    // Streaming holds one level whatever the chain's length, and less than holding.
    const ExportFootprint one = exportFootprint(counts, mix(0, false, false), MeshFormat::Glb, false);
    const ExportFootprint five = exportFootprint(counts, mix(4, false, true), MeshFormat::Gltf, false);
    EXPECT_EQ(one.streamed, five.streamed);
    EXPECT_LT(one.streamed, one.held);
    // Each vertex weighs more than its positions alone, the wind data included.
    EXPECT_GE(exportFootprint(counts, mix(0, true, false), MeshFormat::Glb, false).level, 1000000u * (32 + 12));
}

TEST(ExportBudgetTest, WhatCannotBeStreamedWithinTheBudgetIsRefusedSayingWhatHelps) {
    const MeshCounts counts = leanCounts(1000000, 500000);
    const struct {
        const char* what;
        MeshFormat format;
        bool asBytes;
        const char* advice;
    } cases[] = {
        {"a glb", MeshFormat::Glb, false, "lower the tree age"},
        {"an obj, held whole", MeshFormat::Obj, false, "write a .glb or .gltf"},
        {"a glb to standard output, held whole", MeshFormat::Glb, true, "rather than standard output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportFootprint f = exportFootprint(counts, mix(4, true, false), c.format, c.asBytes);
        // Enough for one level and its encoding, not for a copy of the file.
        const uint64_t budget = c.format == MeshFormat::Glb && !c.asBytes ? f.streamed - 1 : 2 * f.level;
        std::string refusal;
        EXPECT_EQ(planExportMemory(f, c.format, c.asBytes, budget, refusal), ExportMemoryPlan::Refused);
        EXPECT_NE(refusal.find("memory"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.advice), std::string::npos) << refusal;
    }
    // An OBJ that fits is held: it has no streamed way, so one that would
    // fit only streamed is refused.
    const ExportFootprint obj = exportFootprint(counts, mix(0, false, false), MeshFormat::Obj, false);
    std::string refusal;
    EXPECT_EQ(planExportMemory(obj, MeshFormat::Obj, false, obj.held, refusal), ExportMemoryPlan::Held);
    ExportFootprint streamable = obj;
    streamable.streamed = obj.held / 4;
    EXPECT_EQ(planExportMemory(streamable, MeshFormat::Obj, false, obj.held / 2, refusal), ExportMemoryPlan::Refused);
}

// The smallest memory budget under which exportTree takes the tree, found
// by halving to a quarter of a percent; the counts of LOD0 as written come back in written.
uint64_t leastBudgetTaken(bool exact, TreeExportResult& written) {
    auto model = defaultTree();
    model->appliedParams.treeAge = 8;
    TreeExportOptions options;
    options.mesh.tessellation.exact = exact;
    TempFolder folder;
    uint64_t refused = 1, taken = uint64_t(1) << 24;
    while (taken - refused > taken / 400) {
        options.memoryBudget = refused + (taken - refused) / 2;
        TreeExportResult result;
        if (exportTree(*model, "design", options, folder.file("tree.glb"), false, nullptr, result)) {
            taken = options.memoryBudget;
            written = result;
        } else {
            EXPECT_EQ(result.failure, TreeExportResult::Failure::Refused) << result.error;
            refused = options.memoryBudget;
        }
    }
    return taken;
}

// The budget weighs the mesh that is written: a lean export needs less
// than an exact one, in proportion to what it writes less of, so a lean
// tree that fits is not refused for the exact tree's size.
TEST(ExportBudgetTest, ALeanExportIsWeighedByTheLeanMeshItWrites) {
    TreeExportResult lean, exact;
    const double leanBudget = double(leastBudgetTaken(false, lean));
    const double exactBudget = double(leastBudgetTaken(true, exact));
    ASSERT_GT(lean.barkVertices, 0u) << "16 MB should take the tree";
    ASSERT_GT(exact.barkVertices, 0u) << "16 MB should take the tree";
    const double vertices = double(lean.barkVertices + lean.leafVertices) / double(exact.barkVertices + exact.leafVertices);
    const double triangles =
        double(lean.barkTriangles + lean.leafTriangles) / double(exact.barkTriangles + exact.leafTriangles);
    ASSERT_LT(std::max(vertices, triangles), 0.95) << "the lean mesh should be clearly smaller";
    const double ratio = leanBudget / exactBudget;
    EXPECT_GE(ratio, 0.98 * std::min(vertices, triangles));
    EXPECT_LE(ratio, 1.02 * std::max(vertices, triangles))
        << "lean needs " << leanBudget << " bytes, exact " << exactBudget << "; written vertices " << vertices
        << ", triangles " << triangles << " of the exact mesh's";
}

}  // namespace
}  // namespace fernwick
