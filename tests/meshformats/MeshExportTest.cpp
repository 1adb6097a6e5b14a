// The exported mesh: split by material, counted against the strand rule,
// in the tree's own coordinates, and written as OBJ with its materials.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptedPrompts.h"
#include "TexturedTree.h"
#include "meshformats/ExportCounts.h"
#include "meshformats/ExportFrame.h"
#include "meshformats/PngEncoder.h"
#include "meshformats/ObjWriter.h"
#include "images/TextureImage.h"
#include "meshformats/TreeScene.h"
#include "images/DesignLoading.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// The position doubles as the texture coordinate, and the normal points along z with whatever
// length the caller gives, so a test can hand in one that is not of unit length.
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

// The arguments first and count are a range in the mesh's index array, not vertex numbers. Green,
// blue and alpha are the same for every run, so red alone tells which run a colour came from.
MeshRun run(MeshPrimitive primitive, TextureSlot texture, float red, uint32_t first, uint32_t count) {
    return MeshRun{primitive, texture, {red, 0.5f, 0.25f, 1.0f}, first, count};
}

TEST(MeshExportTest, SplitsRunsByTextureRenumbersAndLeavesOutLines) {
    TreeMesh mesh;
    // Each vertex's x is its own number, so a position in the output names the source vertex it
    // came from. The normals have length 2, without which the unit-length check further down would
    // prove nothing.
    for (int i = 0; i < 10; ++i) mesh.vertices.push_back(vertex(float(i), 0, 0, 2.0f));
    // bark 0-2, leaf 3-5 twice, a line 6-7, bark again 8, 9 and 2.
    for (uint32_t i : {0, 1, 2, 3, 4, 5, 5, 4, 3, 6, 7, 8, 9, 2}) mesh.indices.push_back(i);
    // The four runs tile the 14 indices without a gap: 3 + 6 + 2 + 3, starting at 0, 3, 9 and 11.
    // Two bark runs lie apart so that the split has to gather them into one part.
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Bark, 0.1f, 0, 3));
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Leaf, 0.2f, 3, 6));
    mesh.runs.push_back(run(MeshPrimitive::Lines, TextureSlot::Leaf, 0.3f, 9, 2));
    mesh.runs.push_back(run(MeshPrimitive::Triangles, TextureSlot::Bark, 0.4f, 11, 3));
    ExportMesh out;
    splitTreeMesh(mesh, out);

    ASSERT_EQ(out.bark.vertexCount(), 5u);
    // Bark vertices are numbered as they are first used: 0, 1 and 2 keep their numbers, 8 becomes
    // 3 and 9 becomes 4. The last run's vertex 2 finds the number the first run gave it, though
    // the two runs differ in colour, which makes five vertices and not six.
    EXPECT_EQ(out.bark.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 2}));
    ASSERT_EQ(out.leaf.vertexCount(), 3u);
    // Source vertices 3, 4, 5 become 0, 1, 2. The second triangle, 5, 4, 3, reuses them with its
    // reversed winding kept.
    EXPECT_EQ(out.leaf.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    // Positions follow the renumbering; the line vertices 6 and 7 are gone.
    const std::vector<float> barkX = {out.bark.positions[0], out.bark.positions[3], out.bark.positions[6],
                                      out.bark.positions[9], out.bark.positions[12]};
    EXPECT_EQ(barkX, (std::vector<float>{0, 1, 2, 8, 9}));
    EXPECT_EQ(out.leaf.positions[0], 3.0f);
    // Each vertex carries its run's colour; normals come out unit length.
    EXPECT_FLOAT_EQ(out.bark.colors[0], 0.1f);
    // Bark vertex 3 is source vertex 8, which only the fourth run uses, hence that run's red.
    EXPECT_FLOAT_EQ(out.bark.colors[4 * 3], 0.4f);
    EXPECT_FLOAT_EQ(out.leaf.colors[4 * 2], 0.2f);
    EXPECT_FLOAT_EQ(out.leaf.colors[4 * 2 + 3], 1.0f);
    for (size_t i = 0; i < out.bark.vertexCount(); ++i) EXPECT_FLOAT_EQ(out.bark.normals[3 * i + 2], 1.0f);
    EXPECT_EQ(out.bark.texCoords.size(), 10u);
    EXPECT_EQ(out.bark.colors.size(), 20u);
}

// Every segment of a kind (final or not) and every leaf is drawn alike, so a
// tree's counts follow its strand splitting: n strands give n final
// branches and n - 1 others. The share of each is measured on the smallest
// trees: one strand is one final segment, two strands one segment more.
TEST(MeshExportTest, CountsFollowTheStrandSplitting) {
    struct Counts {
        long barkVertices, barkTriangles, leafVertices, leafTriangles;
    };
    auto model = defaultTree();
    // Every call works on the same model, so both parameters are set again before each build. A
    // strand count left by the last call would otherwise carry over into the next.
    auto counts = [&model](int age, const ExportOptions& options) {
        model->appliedParams.treeAge = age;
        model->appliedParams.showLeaves = true;
        ExportMesh mesh;
        buildExportMesh(*model, options, mesh);
        EXPECT_FALSE(mesh.truncated);
        return Counts{long(mesh.bark.vertexCount()), long(mesh.bark.triangleCount()), long(mesh.leaf.vertexCount()),
                      long(mesh.leaf.triangleCount())};
    };
    struct Case {
        const char* name;
        bool lowQuality, noLeaves;
    };
    // The shares are measured anew for each pair of options and tessellation, as both change how
    // many vertices and triangles a segment gets.
    for (const Case& c : {Case{"defaults", false, false}, Case{"low quality", true, false}, Case{"no leaves", false, true}}) {
        for (bool exact : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (exact ? " exact" : " lean"));
            ExportOptions options;
            options.lowQuality = c.lowQuality;
            options.noLeaves = c.noLeaves;
            options.tessellation.exact = exact;
            // One strand gives one final segment, two strands give two final segments and one
            // inner one.
            const Counts final = counts(1, options), two = counts(2, options);
            // Taking two final segments from the two-strand tree leaves the inner one. By the lean
            // vertex rule tested further down, at default quality a final segment has 12 vertices
            // (a ring of 11 and a tip) and two strands have 35, so the inner one has 35 - 24 = 11.
            // Leaves stay 0 here because only final branches bear them.
            const Counts inner{two.barkVertices - 2 * final.barkVertices, two.barkTriangles - 2 * final.barkTriangles,
                               0, 0};
            ASSERT_GT(final.barkTriangles, 0);
            ASSERT_GT(inner.barkTriangles, 0);
            EXPECT_EQ(final.leafVertices == 0, c.noLeaves);
            if (exact) {
                EXPECT_EQ(inner.barkTriangles, final.barkTriangles) << "GLU closes no tip";
            } else {
                EXPECT_GT(inner.barkTriangles, final.barkTriangles) << "a pointed tip leaves triangles out";
            }
            for (int age : {1000, 3000}) {
                SCOPED_TRACE(age);
                const Counts got = counts(age, options);
                // At 1000 strands the default lean bark comes to 1000 * 12 + 999 * 11 = 22989
                // vertices. The equality is exact, so a single joint that failed to share its ring
                // would show.
                EXPECT_EQ(got.barkVertices, age * final.barkVertices + (age - 1) * inner.barkVertices);
                EXPECT_EQ(got.barkTriangles, age * final.barkTriangles + (age - 1) * inner.barkTriangles);
                // Leaves follow the final branches alone, so there is no inner term.
                EXPECT_EQ(got.leafVertices, age * final.leafVertices);
                EXPECT_EQ(got.leafTriangles, age * final.leafTriangles);
            }
        }
    }
}

// Sizing a frame before it is built must give what the build then holds,
// for the exact and the lean tessellation alike.
TEST(MeshExportTest, CountingAFrameAgreesWithBuildingIt) {
    struct Case {
        const char* name;
        int leafType;
        ExportOptions options;
    };
    ExportOptions low, bare, wind, grow;
    low.lowQuality = true;
    bare.noLeaves = true;
    wind.wind = true;
    wind.frames = 3;
    grow.grow = true;
    grow.frames = 400;
    // Leaf types are spread over the cases, and low quality, bare, wind and growing frames each
    // get one, since a count that ignores any of these settings would differ from the build.
    const Case cases[] = {
        {"spiral", 0, ExportOptions()}, {"staggered", 2, ExportOptions()}, {"bunched", 3, low},
        {"coniferous", 4, ExportOptions()}, {"no leaves", 0, bare}, {"wind", 1, wind},
        {"growing", 0, grow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto counted = defaultTree();
        counted->appliedParams.leafType = c.leafType;
        // One call gives the totals for both tessellations, while a build makes one of them. That
        // is why the options are passed as they are here and set to exact or lean only for the
        // builds below.
        const MeshCounts counts = countExportMesh(*counted, c.options);
        ExportMesh lean, exact;
        for (bool isExact : {false, true}) {
            // Each build starts from a fresh tree, as does the count, so no result can depend on
            // state that an earlier frame left in the model.
            auto built = defaultTree();
            built->appliedParams.leafType = c.leafType;
            ExportOptions options = c.options;
            options.tessellation.exact = isExact;
            buildExportMesh(*built, options, isExact ? exact : lean);
        }
        // Counts of two empty meshes would agree as well, so the bark must hold something. Leaves
        // are not checked this way because one case has none.
        EXPECT_GT(lean.bark.triangleCount(), 0u);
        EXPECT_EQ(counts.barkVertices, int64_t(exact.bark.vertexCount()));
        EXPECT_EQ(counts.barkTriangles, int64_t(exact.bark.triangleCount()));
        EXPECT_EQ(counts.leafVertices, int64_t(exact.leaf.vertexCount()));
        EXPECT_EQ(counts.leafTriangles, int64_t(exact.leaf.triangleCount()));
        EXPECT_EQ(counts.leanBarkVertices, int64_t(lean.bark.vertexCount()));
        EXPECT_EQ(counts.leanBarkTriangles, int64_t(lean.bark.triangleCount()));
        EXPECT_EQ(counts.leanLeafVertices, int64_t(lean.leaf.vertexCount()));
        EXPECT_EQ(counts.leanLeafTriangles, int64_t(lean.leaf.triangleCount()));
        // The lean mesh holds what a file holds: no vertex that no triangle uses.
        for (const ExportPart* part : {&lean.bark, &lean.leaf}) {
            // Marks each vertex that some index names; what stays false would be a vertex written
            // to a file for nothing.
            std::vector<bool> used(part->vertexCount(), false);
            for (uint32_t v : part->indices) used[v] = true;
            EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
        }
    }
}

// Rebuilds a part with its vertices in the order the triangles first use them, so that two parts
// with the same triangles but different numbering can be compared with ==. Indices 5, 2, 5 become
// 0, 1, 0. A vertex that no index names is dropped.
ExportPart firstUseOrder(const ExportPart& part) {
    ExportPart out;
    std::copy(part.color, part.color + 4, out.color);
    // UINT32_MAX marks a vertex not met yet, so it can never serve as a new number.
    std::vector<uint32_t> map(part.vertexCount(), UINT32_MAX);
    for (uint32_t v : part.indices) {
        if (map[v] == UINT32_MAX) {
            // The new number is the count before the vertex is appended, so this line has to come
            // ahead of the inserts.
            map[v] = uint32_t(out.vertexCount());
            out.positions.insert(out.positions.end(), &part.positions[3 * v], &part.positions[3 * v] + 3);
            out.normals.insert(out.normals.end(), &part.normals[3 * v], &part.normals[3 * v] + 3);
            out.texCoords.insert(out.texCoords.end(), &part.texCoords[2 * v], &part.texCoords[2 * v] + 2);
            // A part may have no colours per vertex. Taking an element's address would then be out
            // of bounds, and the copy must stay without them to compare equal.
            if (!part.colors.empty()) out.colors.insert(out.colors.end(), &part.colors[4 * v], &part.colors[4 * v] + 4);
        }
        out.indices.push_back(map[v]);
    }
    return out;
}

// The exact tessellation is the window's own mesh, vertex for vertex; the
// lean one keeps its end rings and drops only triangles of no area.
TEST(MeshExportTest, ExactIsTheWindowsMeshAndLeanKeepsItsShape) {
    auto model = defaultTree();
    // The one setup feeds the window's drawing and both export builds, so any difference between
    // the meshes comes from the tessellation and not from the frame.
    const FrameSetup setup = prepareExportFrame(*model, ExportOptions());
    MatrixStack stack;
    // The identity matrix adds no view transform, which leaves the window's vertices in the same
    // coordinates as the exported ones.
    stack.loadIdentity();
    MeshCanvas window;
    generateFrame(*model, setup, stack, window);
    ExportMesh fromWindow, exact, lean;
    splitTreeMesh(window.mesh(), fromWindow);
    ExportTessellation tessellation;
    tessellation.exact = true;
    buildExportFrame(*model, setup, tessellation, exact);
    buildExportFrame(*model, setup, ExportTessellation(), lean);
    // The window's split numbers vertices as the triangles first use them.
    EXPECT_TRUE(firstUseOrder(exact.bark) == fromWindow.bark);
    EXPECT_TRUE(firstUseOrder(exact.leaf) == fromWindow.leaf);
    // Every exact vertex and triangle is kept, in arrays reserved for them
    // beforehand, not grown through the frame.
    for (const ExportPart* part : {&exact.bark, &exact.leaf}) {
        // Capacity equal to size fails both ways: when the reserve was too small and the array
        // grew past it, and when it was larger than the frame needed.
        EXPECT_EQ(part->positions.capacity(), part->positions.size());
        EXPECT_EQ(part->indices.capacity(), part->indices.size());
    }

    // Each exact cylinder has six rings of 11 vertices. The lean mesh has
    // one ring a segment, its base (shared with the segment below where the
    // branch goes on), and one vertex at each final branch's pointed tip:
    // every joint of the default tree shares its ring.
    ASSERT_EQ(exact.bark.vertexCount() % 66, 0u);
    // With 1000 strands there are 1999 segments, so 1999 * 66 = 131934 exact vertices against 11 *
    // 1999 + 1000 = 22989 lean ones.
    EXPECT_EQ(lean.bark.vertexCount(),
              11 * (exact.bark.vertexCount() / 66) + size_t(model->appliedParams.treeAge));
    // Half the length of the cross product of two edges. The argument t is the place of the
    // triangle's first index, so callers step by 3. Two corners at the same position give an area
    // of 0, which the tests against 0.0 below count on.
    auto area = [](const ExportPart& p, size_t t) {
        const float* a = &p.positions[3 * p.indices[t]];
        const float* b = &p.positions[3 * p.indices[t + 1]];
        const float* c = &p.positions[3 * p.indices[t + 2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    };
    double exactArea = 0, leanArea = 0;
    size_t zero = 0;
    for (size_t t = 0; t < exact.bark.indices.size(); t += 3) {
        exactArea += area(exact.bark, t);
        zero += area(exact.bark, t) == 0.0;
    }
    // Shows that the exact mesh does contain such triangles, without which the lean mesh's having
    // none would say nothing.
    EXPECT_GT(zero, 0u) << "the pointed tips the lean mesh leaves out";
    for (size_t t = 0; t < lean.bark.indices.size(); t += 3) {
        EXPECT_GT(area(lean.bark, t), 0.0);
        leanArea += area(lean.bark, t);
    }
    // The mitres at the joints add on a kink's outer side what they take
    // from its inner one.
    EXPECT_NEAR(leanArea, exactArea, exactArea * 1e-4);
    double exactLeaves = 0, leanLeaves = 0;
    for (size_t t = 0; t < exact.leaf.indices.size(); t += 3) exactLeaves += area(exact.leaf, t);
    for (size_t t = 0; t < lean.leaf.indices.size(); t += 3) leanLeaves += area(lean.leaf, t);
    // Total area is compared and not triangle by triangle, since the two tessellations may divide
    // a leaf differently.
    EXPECT_NEAR(leanLeaves, exactLeaves, exactLeaves * 1e-4);
}

TEST(MeshExportTest, DrawsFilledInTheTreesOwnCoordinates) {
    auto model = defaultTree();
    model->renderState.wireframe = true;  // as the window may have left it
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    // An export that followed the wireframe setting would have lines to offer where triangles are
    // wanted; both parts holding triangles shows that it is ignored.
    ASSERT_FALSE(mesh.bark.empty());
    ASSERT_FALSE(mesh.leaf.empty());
    // The trunk's base ring of 11 vertices lies on y = 0 about the origin,
    // with the radius of 1000 strands of 0.01.
    int base = 0;
    for (size_t i = 0; i < mesh.bark.vertexCount(); ++i) {
        const float* p = &mesh.bark.positions[3 * i];
        if (std::fabs(p[1]) > 1e-5f) continue;
        ++base;
        // The expected radius is 0.01 * sqrt(1000), about 0.316: thickness grows with the square
        // root of the strand count. Any other vertex at ground level would fail here or in the
        // count below.
        EXPECT_NEAR(std::hypot(p[0], p[2]), 0.01 * std::sqrt(1000.0), 1e-5);
    }
    EXPECT_EQ(base, 11);
    float top = 0;
    for (size_t i = 0; i < mesh.bark.vertexCount(); ++i) top = std::max(top, mesh.bark.positions[3 * i + 1]);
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
    // The loader picks its own pixel format. This one fixes the byte order as R, G, B, A on every
    // platform, so byte 4 * x + 3 is alpha, as in the buffer.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(image.width(), 256);
    ASSERT_EQ(image.height(), 256);
    int transparent = 0;
    for (int y = 0; y < 256; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < 256; ++x) {
            const size_t at = (size_t(y) * 256 + x) * 4;
            ASSERT_EQ(row[4 * x + 3], model->leafPixels[at + 3]) << x << "," << y;
            // Colour is compared at opaque texels only, while alpha must match everywhere.
            if (model->leafPixels[at + 3] == 255) {
                ASSERT_EQ(row[4 * x], model->leafPixels[at]);
            }
            transparent += row[4 * x + 3] == 0;
        }
    }
    EXPECT_GT(transparent, 1000);  // the leaf image's white background
}

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed search in the caller.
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
            // The post-increment counts every vt line but reads the values of the first one alone,
            // which the check on the flipped row needs.
            if (vt++ == 0) words >> firstVt[0] >> firstVt[1];
        } else if (tag == "mtllib") {
            words >> mtllib;
        } else if (tag == "usemtl") {
            // Skips the seven characters of the tag and its blank, and keeps the rest of the line
            // whole, so stray text after the name would show.
            materials.emplace_back(line.substr(7));
        } else if (tag == "f") {
            ++faces;
            std::string corner;
            int corners = 0;
            while (words >> corner) {
                ++corners;
                // stol stops at the first slash, so "12/12/12" gives 12.
                const long a = std::stol(corner);
                // OBJ numbers from 1, and one numbering runs through both parts, so the limit is
                // the sum of their vertices. The test for a < 1 comes first because a negative
                // number cast to size_t would turn huge.
                if (a < 1 || size_t(a) > mesh.bark.vertexCount() + mesh.leaf.vertexCount()) ++badIndices;
                const std::string same = std::to_string(a);
                // Position, texture coordinate and normal are written once per vertex, so a corner
                // has to name the same number three times.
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
    EXPECT_EQ(materials, (std::vector<std::string>{"bark", "leaf"}));
    // OBJ counts texture rows from the bottom.
    EXPECT_FLOAT_EQ(firstVt[0], mesh.bark.texCoords[0]);
    // A texture row coordinate of 0.25 in the mesh is written as 0.75.
    EXPECT_FLOAT_EQ(firstVt[1], 1.0f - mesh.bark.texCoords[1]);

    ASSERT_EQ(mtllib, "oak.mtl");
    const std::string mtl = readFile(dir.filePath("oak.mtl"));
    for (const char* line : {"newmtl bark\n", "map_Kd oak_bark.png\n", "map_Kd oak_leaf.png\n",
                             "map_d oak_leaf_alpha.png\n"}) {
        EXPECT_NE(mtl.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(QImage(dir.filePath("oak_bark.png")).isNull());
}

// Texels of a written image, RGBA.
QImage rgbaImage(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGBA8888);
}

TEST(MeshExportTest, ObjImagesCarryTheColoursAndTheLeafCoverageAsEveryReaderTakesThem) {
    auto model = defaultTree();
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    QTemporaryDir dir;
    std::string error;
    ASSERT_TRUE(writeObjFiles(dir.filePath("t.obj").toStdString(), mesh, *model, &error)) << error;
    // The colours are in the images: white Kd reads the same in any colour space.
    const std::string mtl = readFile(dir.filePath("t.mtl"));
    size_t whites = 0;
    // The search moves on by one character and not by the pattern's length, because two such lines
    // in a row share the newline between them and the second would be missed.
    for (size_t at = mtl.find("\nKd 1 1 1\n"); at != std::string::npos; at = mtl.find("\nKd 1 1 1\n", at + 1)) ++whites;
    EXPECT_EQ(whites, 2u) << mtl;
    // Only the start of the threshold is checked, so its exact value may change with the leaf
    // image.
    EXPECT_NE(mtl.find("alpha-tested at 0."), std::string::npos) << mtl;

    const QImage bark = rgbaImage(dir.filePath("t_bark.png"));
    const QImage leaf = rgbaImage(dir.filePath("t_leaf.png"));
    const QImage alpha = rgbaImage(dir.filePath("t_leaf_alpha.png"));
    ASSERT_EQ(leaf.size(), alpha.size());
    auto byte = [](float v) { return int(std::lround(v * 255)); };
    size_t visible = 0;
    for (int y = 0; y < kTextureSize; ++y) {
        const uchar* b = bark.constScanLine(y);
        const uchar* l = leaf.constScanLine(y);
        const uchar* a = alpha.constScanLine(y);
        for (int x = 0; x < kTextureSize; ++x) {
            const size_t at = (size_t(y) * kTextureSize + x) * 4;
            const uint8_t coverage = model->leafPixels[at + 3];
            // Coverage stands in all four channels, so a reader that takes the map's brightness
            // and one that takes its alpha get the same value.
            for (int c = 0; c < 4; ++c) ASSERT_EQ(a[4 * x + c], coverage) << x << "," << y << " channel " << c;
            // Coverage is map_d's alone: a reader multiplying both would square it.
            ASSERT_EQ(l[4 * x + 3], 255) << x << "," << y;
            for (int c = 0; c < 3; ++c) {
                // As the window's texturing multiplies them, to a rounding.
                const int barkSeen = model->barkPixels[at + c] * byte(mesh.bark.colorOf(0)[c]) / 255;
                // Integer division cuts off where a writer may round: 201 * 100 / 255 is 78.8, so
                // 78 here and possibly 79 in the file.
                ASSERT_NEAR(b[4 * x + c], barkSeen, 1) << x << "," << y;
                // At a clear texel the colour is never seen, so the file may hold another one
                // there.
                if (coverage == 0) continue;
                const int leafSeen = model->leafPixels[at + c] * byte(mesh.leaf.colorOf(0)[c]) / 255;
                ASSERT_NEAR(l[4 * x + c], leafSeen, 1) << x << "," << y;
            }
            visible += coverage != 0;
        }
    }
    // Both bounds together make sure that the loop met covered and clear texels in number, so
    // neither side of the coverage test went unused.
    EXPECT_GT(visible, 1000u);
    EXPECT_LT(visible, size_t(kTextureSize) * kTextureSize - 1000);
}

TEST(MeshExportTest, ObjSideFilesOfANameWithBlanksAreNamedWithout) {
    auto model = defaultTree();
    ExportMesh mesh;
    buildExportMesh(*model, ExportOptions(), mesh);
    QTemporaryDir dir;
    std::string error;
    ASSERT_TRUE(writeObjFiles(dir.filePath("old oak.obj").toStdString(), mesh, *model, &error)) << error;
    const std::string obj = readFile(dir.filePath("old oak.obj"));
    // MTL and OBJ lines are split at blanks, so a reader could take "old oak.mtl" for a file
    // called "old". The OBJ itself keeps the name that was asked for.
    EXPECT_NE(obj.find("mtllib old_oak.mtl\n"), std::string::npos);
    const std::string mtl = readFile(dir.filePath("old_oak.mtl"));
    EXPECT_NE(mtl.find("map_Kd old_oak_bark.png\n"), std::string::npos);
    // Opening the image under the new name shows that the file on disk was renamed along with the
    // text that refers to it.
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
    EXPECT_NE(error.find(dir.filePath("no/such/").toStdString()), std::string::npos) << error;
    // The writer must not create the missing folders or leave a side file behind when it fails.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(MeshExportTest, ObjDesignCommentReadsBackAsTheDesign) {
    // Carriage returns, a backslash, an empty line and a final line end are what a comment written
    // line by line could easily lose or alter.
    const std::string design = "FERNWICK\r\n1000\r\nimg\\bark.jpg\r\n\r\nlast line\r\n";
    std::ostringstream obj;
    writeObjText(obj, ExportMesh(), "tree.mtl", design);
    // Searching backwards from position 0 can match only there, so this asks whether the text
    // starts with the marker.
    EXPECT_EQ(obj.str().rfind(kObjDesignMarker, 0), 0u);
    EXPECT_EQ(objDesignText(obj.str()), design);
    std::ostringstream plain;
    writeObjText(plain, ExportMesh(), "tree.mtl");
    EXPECT_EQ(objDesignText(plain.str()), "");
}

}  // namespace
}  // namespace fernwick
