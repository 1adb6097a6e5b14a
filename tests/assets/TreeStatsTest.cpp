/*
 * Checks that the vertex and triangle counts treeStats gives for a design are those of the mesh
 * that export writes. For each design the same function changes two copies of the default tree:
 * one is only counted, the other goes through buildExportMesh and writeObjText, and barkAndLeaves
 * counts the lines of the text. Exact and lean tessellation are built in turn and compared with
 * separate fields of one MeshCounts.
 */
#include "assets/TreeStats.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "TexturedTree.h"
#include "meshformats/ExportFrame.h"
#include "meshformats/ObjWriter.h"
#include "model/RandomDesign.h"

namespace fernwick {
namespace {

// The vertices and faces of one group of an OBJ's text.
struct ObjGroup {
    int64_t vertices = 0, faces = 0;
};

// Lines before the first group line are skipped. After that the pointer stays on the current group
// until the other one is named, so a group opened twice adds to the same counts.
std::pair<ObjGroup, ObjGroup> barkAndLeaves(const std::string& text) {
    ObjGroup bark, leaf, *group = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "g bark") group = &bark;
        if (line == "g leaf") group = &leaf;
        if (!group) continue;
        // The space in the prefix keeps "vn" and "vt" lines out of the vertex count.
        if (line.rfind("v ", 0) == 0) ++group->vertices;
        if (line.rfind("f ", 0) == 0) ++group->faces;
    }
    return {bark, leaf};
}

// What stats says against what export writes, exact and lean, on designs
// where a segment is short or flat enough that whether its triangles keep
// an area shows only once they are placed.
TEST(TreeStatsTest, CountsAreWhatTheExportedFileHolds) {
    struct Case {
        std::string name;
        std::function<void(TreeParams&)> design;
    };
    std::vector<Case> cases = {
        {"defaults", [](TreeParams&) {}},
        {"no trunk, age 1", [](TreeParams& p) { p.trunkHeight = 0, p.treeAge = 1; }},
        {"no trunk, age 40", [](TreeParams& p) { p.trunkHeight = 0, p.treeAge = 40; }},
    };
    for (uint64_t seed : {3, 11, 27, 64}) {
        for (double trunk : {0.0, 1e-4}) {
            cases.push_back({"random " + std::to_string(seed) + ", trunk " + std::to_string(trunk),
                             [seed, trunk](TreeParams& p) {
                                 // Needed only for the call: the curves drawn here are dropped,
                                 // and the tree keeps those of defaultTree.
                                 CurvePairs curves;
                                 RandomDesign::make(seed, p, curves);
                                 // Set after make, which would otherwise overwrite the trunk under
                                 // test with its own.
                                 p.trunkHeight = trunk;
                                 p.treeAge = std::min(p.treeAge, 600);
                             }});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto counted = defaultTree();
        c.design(counted->appliedParams);
        const MeshCounts m = treeStats(*counted).mesh;
        for (bool exact : {true, false}) {
            SCOPED_TRACE(exact ? "exact" : "lean");
            auto built = defaultTree();
            c.design(built->appliedParams);
            ExportOptions options;
            options.tessellation.exact = exact;
            ExportMesh mesh;
            buildExportMesh(*built, options, mesh);
            std::ostringstream obj;
            writeObjText(obj, mesh, "tree.mtl");
            const auto [bark, leaf] = barkAndLeaves(obj.str());
            EXPECT_EQ(bark.vertices, exact ? m.barkVertices : m.leanBarkVertices);
            EXPECT_EQ(bark.faces, exact ? m.barkTriangles : m.leanBarkTriangles);
            EXPECT_EQ(leaf.vertices, exact ? m.leafVertices : m.leanLeafVertices);
            EXPECT_EQ(leaf.faces, exact ? m.leafTriangles : m.leanLeafTriangles);
        }
    }
}

}  // namespace
}  // namespace fernwick
