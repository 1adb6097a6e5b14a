// The exported mesh: split by material, counted against the strand rule,
// in the tree's own coordinates, and written as OBJ with its materials.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptedPrompts.h"
#include "StrandTally.h"
#include "files/MeshExport.h"
#include "files/ObjWriter.h"
#include "files/TextureImage.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// Each call gives a separate model with its textures loaded, so tests may change the parameters
// freely. The check is an EXPECT because a fatal ASSERT cannot be used in a function that returns
// a value.
std::unique_ptr<TreeModel> defaultTree() {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    ScriptedPrompts prompts;
    const TreeParams& p = model->appliedParams;
    loadTextureImages(*model, p.barkTexturePath, p.leafTexturePath, true, true, prompts);
    EXPECT_TRUE(prompts.errors.empty()) << "run from the build folder, where img/ is";
    return model;
}

// The normal points along z with length nz, so passing 2 shows whether the export normalizes it.
// The texture coordinates repeat x and y.
MeshVertex vertex(float x, float y, float z, float nz) {
    MeshVertex v;
    const float p[3] = {x, y, z};
    const float n[3] = {0, 0, nz};
    const float st[2] = {x, y};
    std::copy(p, p + 3, v.position);
    std::copy(n, n + 3, v.normal);
    std::copy(st, st + 2, v.texCoord);
    return v;
}

// first and count select a stretch of the mesh's index list, not of its vertices. Only red varies
// between runs, which is enough to tell whose colour a vertex got.
MeshRun run(MeshPrimitive primitive, TextureSlot texture, float red, uint32_t first, uint32_t count) {
    return MeshRun{primitive, texture, {red, 0.5f, 0.25f, 1.0f}, first, count};
}

TEST(MeshExportTest, SplitsRunsByTextureRenumbersAndLeavesOutLines) {
    TreeMesh mesh;
    // Each vertex has its own number as x, so a position in the output tells which vertex it came
    // from.
    for (int i = 0; i < 10; ++i) mesh.vertices.push_back(vertex(float(i), 0, 0, 2.0f));
    // bark 0-2, leaf 3-5 twice, a line 6-7, bark again 8, 9 and 2.
    for (uint32_t i : {0, 1, 2, 3, 4, 5, 5, 4, 3, 6, 7, 8, 9, 2}) mesh.indices.push_back(i);
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Bark, 0.1f, 0, 3));
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Leaf, 0.2f, 3, 6));
    mesh.runs.push_back(run(MeshPrimitive::Lines, TextureSlot::Leaf, 0.3f, 9, 2));
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Bark, 0.4f, 11, 3));
    ExportMesh out;
    splitTreeMesh(mesh, out);

    ASSERT_EQ(out.bark.vertexCount(), 5u);
    // Bark uses vertices 0, 1, 2, 8 and 9, which become 0 to 4 in order of first use. Vertex 2
    // occurs in both bark runs but is stored once, so the last index is 2 again. The leaf part
    // counts from 0 on its own.
    EXPECT_EQ(out.bark.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 2}));
    ASSERT_EQ(out.leaf.vertexCount(), 3u);
    EXPECT_EQ(out.leaf.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    // Positions follow the renumbering; the line vertices 6 and 7 are gone.
    const std::vector<float> barkX = {out.bark.positions[0], out.bark.positions[3], out.bark.positions[6],
                                      out.bark.positions[9], out.bark.positions[12]};
    EXPECT_EQ(barkX, (std::vector<float>{0, 1, 2, 8, 9}));
    EXPECT_EQ(out.leaf.positions[0], 3.0f);
    // Each vertex carries its run's colour; normals come out unit length.
    EXPECT_FLOAT_EQ(out.bark.colors[0], 0.1f);
    // New vertex 3 is old vertex 8, first used by the second bark run, hence that run's red.
    EXPECT_FLOAT_EQ(out.bark.colors[4 * 3], 0.4f);
    EXPECT_FLOAT_EQ(out.leaf.colors[4 * 2], 0.2f);
    EXPECT_FLOAT_EQ(out.leaf.colors[4 * 2 + 3], 1.0f);
    for (size_t i = 0; i < out.bark.vertexCount(); ++i) EXPECT_FLOAT_EQ(out.bark.normals[3 * i + 2], 1.0f);
    // Five vertices with two texture coordinates and four colour components each.
    EXPECT_EQ(out.bark.texCoords.size(), 10u);
    EXPECT_EQ(out.bark.colors.size(), 20u);
}

// A cylinder of s slices and k stacks is (s + 1)(k + 1) vertices and 2sk
// triangles; a leaf square is a centre and four corners, four triangles.
TEST(MeshExportTest, CountsFollowTheStrandSplitting) {
    struct Case {
        const char* name;
        int age;
        bool lowQuality;
        bool noLeaves;
        // What one strand segment adds to the bark. Ten slices and five stacks give 11 * 6 = 66
        // vertices and 2 * 10 * 5 = 100 triangles; low quality has five slices and one stack, so 6
        // * 2 = 12 and 2 * 5 * 1 = 10.
        int ringVertices, ringTriangles;
    };
    const Case cases[] = {
        {"defaults", 1000, false, false, 66, 100},
        {"low quality", 1000, true, false, 12, 10},
        {"no leaves", 1000, false, true, 66, 100},
        {"one strand", 1, false, false, 66, 100},
        {"older", 3000, false, false, 66, 100},
    };
    auto model = defaultTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is shared by all cases, so the parameters that vary are set afresh each time
        // and no case depends on the one before.
        model->appliedParams.treeAge = c.age;
        model->appliedParams.showLeaves = true;
        StrandTally tally;
        // The tally supplies the expected number of segments and final strands, so the counts need
        // not be written out for each age.
        tallyStrands(c.age, 0, 0, tally);
        ExportOptions options;
        options.lowQuality = c.lowQuality;
        options.noLeaves = c.noLeaves;
        ExportMesh mesh;
        buildExportMesh(*model, options, mesh);
        EXPECT_FALSE(mesh.truncated);
        EXPECT_EQ(mesh.bark.vertexCount(), size_t(tally.segments * c.ringVertices));
        EXPECT_EQ(mesh.bark.triangleCount(), size_t(tally.segments * c.ringTriangles));
        // Every final strand bears five leaves. One such strand therefore adds 25 vertices and 20
        // triangles to the leaf part.
        const long leaves = c.noLeaves ? 0 : 5 * tally.finals;
        EXPECT_EQ(mesh.leaf.vertexCount(), size_t(leaves * 5));
        EXPECT_EQ(mesh.leaf.triangleCount(), size_t(leaves * 4));
    }
}

// Sizing a frame before it is built must give what the build then holds.
TEST(MeshExportTest, CountingAFrameAgreesWithBuildingIt) {
    struct Case {
        const char* name;
        int leafType;
        ExportOptions options;
    };
    // Each option set departs from the defaults in one respect, apart from the frame count that
    // goes with wind and growth.
    ExportOptions low, bare, wind, grow;
    low.lowQuality = true;
    bare.noLeaves = true;
    wind.wind = true;
    wind.frames = 3;
    grow.grow = true;
    grow.frames = 400;
    const Case cases[] = {
        {"spiral", 0, ExportOptions()}, {"staggered", 2, ExportOptions()}, {"bunched", 3, low},
        {"coniferous", 4, ExportOptions()}, {"no leaves", 0, bare}, {"wind", 1, wind},
        {"growing", 0, grow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two separate models, so that nothing the counting might leave behind in one can help the
        // build agree with it.
        auto counted = defaultTree();
        auto built = defaultTree();
        counted->appliedParams.leafType = built->appliedParams.leafType = c.leafType;
        const MeshCounts counts = countExportMesh(*counted, c.options);
        ExportMesh mesh;
        buildExportMesh(*built, c.options, mesh);
        // Guards against a hollow pass in which both sides report zero.
        EXPECT_GT(mesh.bark.triangleCount(), 0u);
        EXPECT_EQ(counts.barkVertices, int64_t(mesh.bark.vertexCount()));
        EXPECT_EQ(counts.barkTriangles, int64_t(mesh.bark.triangleCount()));
        EXPECT_EQ(counts.leafVertices, int64_t(mesh.leaf.vertexCount()));
        EXPECT_EQ(counts.leafTriangles, int64_t(mesh.leaf.triangleCount()));
    }
}

TEST(MeshExportTest, DrawsFilledInTheTreesOwnCoordinates) {
    auto model = defaultTree();
    // The export must give filled triangles whatever the window's drawing state is; a mesh of
    // lines would leave the parts empty.
    model->renderState.wireframe = true;  // as the window may have left it
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    ASSERT_FALSE(mesh.bark.empty());
    ASSERT_FALSE(mesh.leaf.empty());
    // The first cylinder is the trunk: its base ring of 11 vertices lies on
    // y = 0 about the origin, with the radius of 1000 strands of 0.01.
    int base = 0;
    // Only the first 66 vertices are looked at, one cylinder at default quality, so other branches
    // cannot add to the count.
    for (int i = 0; i < 66; ++i) {
        const float* p = &mesh.bark.positions[3 * i];
        if (std::fabs(p[1]) > 1e-5f) continue;
        ++base;
        // The radius grows with the square root of the number of strands: 0.01 * sqrt(1000) is
        // about 0.316.
        EXPECT_NEAR(std::hypot(p[0], p[2]), 0.01 * std::sqrt(1000.0), 1e-5);
    }
    // Ten slices need eleven vertices, because the first position is repeated where the texture's
    // two edges meet.
    EXPECT_EQ(base, 11);
    float top = 0;
    for (size_t i = 0; i < mesh.bark.vertexCount(); ++i) top = std::max(top, mesh.bark.positions[3 * i + 1]);
    // The crown has to rise above the trunk, which would fail if only the trunk were exported.
    EXPECT_GT(top, model->appliedParams.trunkHeight);
    // The bark's colour is its centre texel, the leaves' the leaf's with alpha 200.
    const size_t centre = (128 * 256 + 128) * 4;
    EXPECT_FLOAT_EQ(mesh.bark.colors[0], model->barkPixels[centre] / 255.0f);
    EXPECT_FLOAT_EQ(mesh.leaf.colors[1], model->leafPixels[centre + 1] / 255.0f);
    EXPECT_FLOAT_EQ(mesh.leaf.colors[3], 200 / 255.0f);
}

TEST(MeshExportTest, TexturePngKeepsTheTransparencyOfTheBuffer) {
    auto model = defaultTree();
    std::string png;
    ASSERT_TRUE(encodeTexturePng(model->leafPixels, png));
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    // A decoded image may use another channel order; after this, each pixel is the bytes red,
    // green, blue, alpha, as in the model's buffer.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(image.width(), 256);
    ASSERT_EQ(image.height(), 256);
    int transparent = 0;
    for (int y = 0; y < 256; ++y) {
        // Rows are fetched one by one because QImage may pad them, while the model's buffer is
        // indexed as one unbroken block.
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < 256; ++x) {
            const size_t at = (size_t(y) * 256 + x) * 4;
            ASSERT_EQ(row[4 * x + 3], model->leafPixels[at + 3]) << x << "," << y;
            // Alpha must match everywhere, but colour is compared, by its red byte, only where the
            // pixel is opaque.
            if (model->leafPixels[at + 3] == 255) {
                ASSERT_EQ(row[4 * x], model->leafPixels[at]);
            }
            transparent += row[4 * x + 3] == 0;
        }
    }
    EXPECT_GT(transparent, 1000);  // the leaf image's white background
}

// Reads the whole file in binary mode, so line ends arrive as written. A file that cannot be
// opened gives an empty string, which the searches in the callers then fail on.
std::string readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MeshExportTest, ObjFilesNameEachOtherAndHoldEveryTriangle) {
    auto model = defaultTree();
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    ASSERT_TRUE(writeObjFiles(dir.filePath("oak.obj").toStdString(), mesh, *model, &error)) << error;

    std::istringstream obj(readFile(dir.filePath("oak.obj")));
    size_t v = 0, vt = 0, vn = 0, faces = 0, badIndices = 0;
    std::string mtllib, line;
    std::vector<std::string> materials;
    // Starts outside the expected values, so a file without any vt line does not pass by chance.
    float firstVt[2] = {-1, -1};
    while (std::getline(obj, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "v") {
            ++v;
        } else if (tag == "vn") {
            ++vn;
        } else if (tag == "vt") {
            if (vt++ == 0) words >> firstVt[0] >> firstVt[1];
        } else if (tag == "mtllib") {
            words >> mtllib;
        } else if (tag == "usemtl") {
            // Skips the seven characters of the keyword and its blank, keeping the rest of the
            // line as the name.
            materials.emplace_back(line.substr(7));
        } else if (tag == "f") {
            ++faces;
            std::string corner;
            int corners = 0;
            while (words >> corner) {
                ++corners;
                // stol stops at the first slash, so "12/12/12" gives 12. Rebuilding the corner
                // from that number then proves that position, texture and normal share one index.
                const long a = std::stol(corner);
                // OBJ indices start at 1 and run on through the whole file, so leaf faces continue
                // after the last bark vertex instead of starting over.
                if (a < 1 || size_t(a) > mesh.bark.vertexCount() + mesh.leaf.vertexCount()) ++badIndices;
                const std::string same = std::to_string(a);
                if (corner != same + "/" + same + "/" + same) ++badIndices;
            }
            if (corners != 3) ++badIndices;
        }
    }
    EXPECT_EQ(faces, mesh.bark.triangleCount() + mesh.leaf.triangleCount());
    EXPECT_EQ(v, mesh.bark.vertexCount() + mesh.leaf.vertexCount());
    EXPECT_EQ(vt, v);
    EXPECT_EQ(vn, v);
    EXPECT_EQ(badIndices, 0u);
    // One usemtl for each part, bark first; a switch back and forth would add entries here.
    EXPECT_EQ(materials, (std::vector<std::string>{"bark", "leaf"}));
    // OBJ counts texture rows from the bottom.
    EXPECT_FLOAT_EQ(firstVt[0], mesh.bark.texCoords[0]);
    // A coordinate of 0.25 in the mesh has to be written as 0.75.
    EXPECT_FLOAT_EQ(firstVt[1], 1.0f - mesh.bark.texCoords[1]);

    // The name has no folder in it, so the files still find each other when they are moved
    // together.
    ASSERT_EQ(mtllib, "oak.mtl");
    const std::string mtl = readFile(dir.filePath("oak.mtl"));
    EXPECT_NE(mtl.find("newmtl bark"), std::string::npos);
    EXPECT_NE(mtl.find("map_Kd oak_bark.png"), std::string::npos);
    EXPECT_NE(mtl.find("map_Kd oak_leaf.png"), std::string::npos);
    EXPECT_NE(mtl.find("map_d oak_leaf.png"), std::string::npos);
    const QImage leaf(dir.filePath("oak_leaf.png"));
    const QImage bark(dir.filePath("oak_bark.png"));
    ASSERT_FALSE(leaf.isNull());
    ASSERT_FALSE(bark.isNull());
    EXPECT_TRUE(leaf.hasAlphaChannel());
    // The top left pixel is the first in the buffer, so its alpha is byte 3.
    EXPECT_EQ(qAlpha(leaf.pixel(0, 0)), model->leafPixels[3]);
}

TEST(MeshExportTest, ObjSideFilesOfANameWithBlanksAreNamedWithout) {
    auto model = defaultTree();
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    QTemporaryDir dir;
    std::string error;
    ASSERT_TRUE(writeObjFiles(dir.filePath("old oak.obj").toStdString(), mesh, *model, &error)) << error;
    const std::string obj = readFile(dir.filePath("old oak.obj"));
    // The OBJ keeps the name it was given, blank included, while the side files get an underscore
    // for it. The line break in the searched text makes sure the name ends there.
    EXPECT_NE(obj.find("mtllib old_oak.mtl\n"), std::string::npos);
    const std::string mtl = readFile(dir.filePath("old_oak.mtl"));
    EXPECT_NE(mtl.find("map_Kd old_oak_bark.png\n"), std::string::npos);
    EXPECT_FALSE(QImage(dir.filePath("old_oak_leaf.png")).isNull());
}

TEST(MeshExportTest, ObjIntoAMissingFolderFailsAndSaysWhere) {
    auto model = defaultTree();
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    QTemporaryDir dir;
    const std::string path = dir.filePath("no/such/tree.obj").toStdString();
    std::string error;
    EXPECT_FALSE(writeObjFiles(path, mesh, *model, &error));
    // The message has to contain the folder, so the user can see which path was at fault.
    EXPECT_NE(error.find(dir.filePath("no/such/").toStdString()), std::string::npos) << error;
    // A failed export leaves nothing behind: neither the missing folders nor any side file may
    // have been created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace fernwick
