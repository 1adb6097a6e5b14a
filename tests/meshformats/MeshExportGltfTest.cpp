// glTF export read back with tinygltf (and meshoptimizer's decoder for the
// compressed files): the same triangles in every container, the materials,
// images and extensions the writer promises, and a picture of the file's
// own triangles and textures.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GltfReadBack.h"
#include "TexturedTree.h"
#include "meshformats/GltfFileWriter.h"
#include "meshformats/ExportFrame.h"
#include "images/TextureImage.h"
#include "meshformats/TreeScene.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

class MeshExportGltfTest : public ::testing::Test {
protected:
    // A fatal assertion leaves only the function it stands in, so HasFailure is asked before the
    // model is used.
    void SetUp() override {
        model = defaultTree();
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(encodeTreeImages(model->barkPixels, model->leafPixels, images));
        ASSERT_TRUE(dir.isValid());
    }

    void buildScene(const ExportOptions& options) {
        levels.assign(1, TreeLevel());
        buildExportMesh(*model, options, levels[0].mesh);
        mesh = levels[0].mesh;
        meshName = "tree";
        nodes = {{"tree", kIdentity}};
    }

    // Writes the scene and loads it back.
    std::vector<ReadPrimitive> roundTrip(const char* name, GltfContainer container, bool compress) {
        path = dir.filePath(name).toStdString();
        GltfOptions options;
        options.container = container;
        options.compress = compress;
        std::string error;
        GltfFileWriter writer;
        EXPECT_TRUE(writer.open(path, options, &error)) << error;
        writer.setDesignText(designText);
        const int chain = writer.addTree(meshName, levels, writer.addImages(model->barkPixels, model->leafPixels, &error));
        for (const auto& node : nodes) writer.addNode(node.first, chain, node.second.data());
        EXPECT_TRUE(writer.finish(&error)) << error;
        gltf = tinygltf::Model();
        EXPECT_TRUE(loadGltf(path, gltf, error)) << error;
        return readPrimitives(gltf);
    }

    const tinygltf::Material& materialNamed(const std::string& name) {
        for (const tinygltf::Material& m : gltf.materials) {
            if (m.name == name) return m;
        }
        // The test has failed by now; the first material only gives the caller a reference to go
        // on with.
        ADD_FAILURE() << "no material " << name;
        return gltf.materials.at(0);
    }

    std::unique_ptr<TreeModel> model;
    TreeImages images;
    std::string path;
    ExportMesh mesh;
    // One tree's chain, placed by named nodes.
    static constexpr std::array<double, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<TreeLevel> levels;
    std::string meshName;
    std::vector<std::pair<std::string, std::array<double, 16>>> nodes;
    const std::string designText = "design text \xc3\xa9";
    QTemporaryDir dir;
    tinygltf::Model gltf;
};

// The sRGB curve undone: a straight line near black, a power above it. 0.5 becomes about 0.214.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The same triangles whatever the container; quantised ones within half a
// grid step of the float ones, in the same order.
TEST_F(MeshExportGltfTest, EveryContainerHoldsTheSameTriangles) {
    buildScene(ExportOptions());
    const std::vector<ReadPrimitive> plain = roundTrip("plain.glb", GltfContainer::Glb, false);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].triangleCount(), mesh.bark.triangleCount());
    EXPECT_EQ(plain[1].triangleCount(), mesh.leaf.triangleCount());
    // The float file is the mesh reordered: the same set of corner triples.
    auto triangles = [](const std::vector<float>& p, const std::vector<uint32_t>& idx) {
        std::vector<std::vector<float>> out;
        for (size_t t = 0; t + 3 <= idx.size(); t += 3) {
            std::vector<float> tri;
            for (int k = 0; k < 3; ++k) tri.insert(tri.end(), &p[3 * idx[t + k]], &p[3 * idx[t + k]] + 3);
            std::rotate(tri.begin(), tri.begin() + 3 * int((std::min_element(tri.begin(), tri.end()) - tri.begin()) / 3), tri.end());
            out.push_back(tri);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(triangles(plain[0].positions, plain[0].indices), triangles(mesh.bark.positions, mesh.bark.indices));
    // Flat leaves leave their normals for the client to compute from the winding; the bark keeps its own.
    EXPECT_EQ(plain[0].normals.size(), plain[0].positions.size());
    EXPECT_TRUE(plain[1].normals.empty());

    const struct {
        const char* name;
        GltfContainer container;
        bool compress;
    } cases[] = {{"sep.gltf", GltfContainer::GltfSeparate, false},
                 {"emb.gltf", GltfContainer::GltfEmbedded, false},
                 {"small.glb", GltfContainer::Glb, true},
                 {"small.gltf", GltfContainer::GltfSeparate, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReadPrimitive> read = roundTrip(c.name, c.container, c.compress);
        ASSERT_EQ(read.size(), plain.size());
        const float tolerance = c.compress ? 30.0f / 16383 : 0.0f;  // the tree is under 30 units across
        for (size_t p = 0; p < read.size(); ++p) {
            // meshopt's index codec may start a triangle at another corner,
            // and quantised vertices that became equal are one: triangle by
            // triangle, the corners turned to match.
            ASSERT_EQ(read[p].indices.size(), plain[p].indices.size());
            if (!c.compress) {
                EXPECT_EQ(read[p].indices, plain[p].indices);
            }
            float worst = 0, worstNormal = 0;
            ASSERT_EQ(read[p].normals.size(), plain[p].normals.size());
            const bool hasNormals = !plain[p].normals.empty();
            for (size_t t = 0; t + 3 <= plain[p].indices.size(); t += 3) {
                float best = 1e30f, bestNormal = 0;
                for (int turn = 0; turn < 3; ++turn) {
                    float apart = 0, normalApart = 0;
                    for (int k = 0; k < 3; ++k) {
                        const uint32_t r = read[p].indices[t + (k + turn) % 3], q = plain[p].indices[t + k];
                        for (int x = 0; x < 3; ++x) {
                            apart = std::max(apart, std::fabs(read[p].positions[3 * r + x] - plain[p].positions[3 * q + x]));
                            if (!hasNormals) continue;
                            normalApart =
                                std::max(normalApart, std::fabs(read[p].normals[3 * r + x] - plain[p].normals[3 * q + x]));
                        }
                    }
                    if (apart < best) best = apart, bestNormal = normalApart;
                }
                worst = std::max(worst, best);
                worstNormal = std::max(worstNormal, bestNormal);
            }
            EXPECT_LE(worst, tolerance);
            // Octahedral bytes: within about a degree.
            EXPECT_LE(worstNormal, c.compress ? 0.02f : 0.0f);
        }
        // Compressed bark coordinates need their texture transform.
        EXPECT_EQ(gltf.extensionsRequired.size(), c.compress ? 3u : 0u);
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("sep.bin")));
    EXPECT_TRUE(QFile::exists(dir.filePath("sep_bark.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("sep_leaf.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("emb.bin")));
}

TEST_F(MeshExportGltfTest, ConstantColoursLiveInLinearMaterialsWithMipmappedImages) {
    buildScene(ExportOptions());
    const std::vector<ReadPrimitive> read = roundTrip("tree.glb", GltfContainer::Glb, false);
    ASSERT_EQ(read.size(), 2u);
    for (const ReadPrimitive& p : read) EXPECT_TRUE(p.colors.empty()) << p.material;
    const tinygltf::Material& bark = materialNamed("bark");
    const tinygltf::Material& leaf = materialNamed("leaf");
    EXPECT_EQ(bark.alphaMode, "OPAQUE");
    EXPECT_EQ(leaf.alphaMode, "MASK");
    EXPECT_DOUBLE_EQ(leaf.alphaCutoff, images.leafCutoff);
    EXPECT_TRUE(leaf.doubleSided);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bark.pbrMetallicRoughness.baseColorFactor[k], linear(mesh.bark.color[k]), 1e-9);
        // The leaf's colour is in its image, multiplied as the window does.
        EXPECT_EQ(leaf.pbrMetallicRoughness.baseColorFactor[k], 1.0);
    }
    // What passes the mask is whole: the window's translucency cannot survive it.
    EXPECT_EQ(leaf.pbrMetallicRoughness.baseColorFactor[3], 1.0);
    // Mipmapped; the bark repeats, the leaf is clamped at its clear edges.
    auto samplerOf = [&](const tinygltf::Material& m) {
        return gltf.samplers.at(gltf.textures.at(m.pbrMetallicRoughness.baseColorTexture.index).sampler);
    };
    EXPECT_EQ(samplerOf(bark).minFilter, TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(samplerOf(leaf).minFilter, TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(samplerOf(bark).wrapS, TINYGLTF_TEXTURE_WRAP_REPEAT);
    EXPECT_EQ(samplerOf(leaf).wrapS, TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
    // The images come back pixel for pixel, the leaf's transparency included;
    // the leaf's visible texels carry its tint, its clear ones a colour for
    // the client's mipmaps.
    const struct {
        const tinygltf::Material& material;
        const PixelBuffer& pixels;
    } images[] = {{bark, model->barkPixels}, {leaf, model->leafPixels}};
    for (const auto& i : images) {
        const tinygltf::Image& image =
            gltf.images.at(gltf.textures.at(i.material.pbrMetallicRoughness.baseColorTexture.index).source);
        EXPECT_GE(image.bufferView, 0);
        ASSERT_EQ(image.width * image.height * image.component, 256 * 256 * 4);
        const bool isLeaf = &i.pixels == &model->leafPixels;
        size_t differing = 0;
        for (size_t t = 0; t < i.pixels.size(); t += 4) {
            const bool clear = i.pixels[t + 3] == 0;
            bool same = image.image[t + 3] == i.pixels[t + 3];
            for (int c = 0; c < 3 && !clear; ++c) {
                const int tint = isLeaf ? model->leafPixels[kCentreTexel + c] : 255;
                same = same && image.image[t + c] == (i.pixels[t + c] * tint + 127) / 255;
            }
            differing += !same;
        }
        EXPECT_EQ(differing, 0u);
    }
    // 16-bit indices wherever they fit.
    for (const tinygltf::Mesh& m : gltf.meshes) {
        for (const tinygltf::Primitive& p : m.primitives) {
            const bool fits = gltf.accessors.at(p.attributes.at("POSITION")).count <= 65535;
            EXPECT_EQ(gltf.accessors.at(p.indices).componentType,
                      fits ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
        }
    }
    ASSERT_TRUE(gltf.asset.extras.Has("fernwickDesign"));
    EXPECT_EQ(gltf.asset.extras.Get("fernwickDesign").Get<std::string>(), designText);
}

TEST_F(MeshExportGltfTest, VaryingColoursGoPerVertexAndUnusedMaterialsStayOut) {
    ExportOptions options;
    options.noLeaves = true;
    model->renderState.colorByLevels = true;
    buildScene(options);
    ASSERT_FALSE(mesh.bark.colors.empty());
    const std::vector<ReadPrimitive> read = roundTrip("levels.glb", GltfContainer::Glb, false);
    // With the leaves left out only the bark remains, and the leaf's material and image must not
    // be written for nothing.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(gltf.materials.size(), 1u);
    EXPECT_EQ(gltf.images.size(), 1u);
    // Four colour components for every three position coordinates: one RGBA value per vertex.
    ASSERT_EQ(read[0].colors.size(), 4 * read[0].positions.size() / 3);
    const float* first = mesh.bark.colorOf(0);
    bool found = false;
    // The writer may reorder vertices, so the first vertex of the mesh is searched for among all
    // of them instead of being expected at index 0.
    for (size_t i = 0; i < read[0].colors.size() && !found; i += 4) {
        found = std::fabs(read[0].colors[i] - linear(first[0])) < 1e-4 &&
                std::fabs(read[0].colors[i + 1] - linear(first[1])) < 1e-4 &&
                std::fabs(read[0].colors[i + 2] - linear(first[2])) < 1e-4;
    }
    EXPECT_TRUE(found) << "the first vertex's tint, made linear";

    // No strands at all: a valid file with nothing in its scene.
    model->appliedParams.treeAge = 0;
    // The default options allow leaves again, so an empty result comes from the tree's age and not
    // from noLeaves.
    buildScene(ExportOptions());
    EXPECT_TRUE(roundTrip("empty.glb", GltfContainer::Glb, false).empty());
    EXPECT_TRUE(gltf.meshes.empty());
    ASSERT_EQ(gltf.scenes.size(), 1u);
}

// A forest's shape: several nodes sharing one mesh, each a chain of
// levels of which a client without MSFT_lod finds LOD0 alone, and one with
// it each lower level in LOD0's place, moved with its tree.
TEST_F(MeshExportGltfTest, NodesShareEqualMeshesAndChainsShowLod0Alone) {
    ExportOptions options;
    options.lowQuality = true;
    levels.assign(2, TreeLevel());
    buildExportMesh(*model, ExportOptions(), levels[0].mesh);
    buildExportMesh(*model, options, levels[1].mesh);
    levels[0].screenCoverage = 0.5;
    levels[1].screenCoverage = 0.1;
    meshName = "oak";
    nodes = {{"oak1", kIdentity}, {"oak2", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}}};
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        const std::vector<ReadPrimitive> read = roundTrip("forest.glb", GltfContainer::Glb, compress);
        EXPECT_EQ(gltf.meshes.size(), 2u);
        ASSERT_EQ(read.size(), 4u);
        EXPECT_EQ(read[0].node, "oak1_LOD0");
        EXPECT_EQ(read[2].node, "oak2_LOD0");
        EXPECT_EQ(read[0].triangleCount(), levels[0].mesh.bark.triangleCount());
        const std::vector<ReadPrimitive> lower = readPrimitives(gltf, 1);
        ASSERT_EQ(lower.size(), 4u);
        EXPECT_EQ(lower[0].node, "oak1_LOD1");
        EXPECT_EQ(lower[2].node, "oak2_LOD1");
        EXPECT_EQ(lower[0].triangleCount(), levels[1].mesh.bark.triangleCount());
        // The second tree is the first moved by ten units, at either level.
        EXPECT_NEAR(read[2].positions[0], read[0].positions[0] + 10, 1e-3);
        EXPECT_NEAR(lower[2].positions[0], lower[0].positions[0] + 10, 1e-3);
        for (const tinygltf::Node& node : gltf.nodes) {
            for (int child : node.children) EXPECT_EQ(gltf.nodes.at(child).name.substr(4), "_LOD0");
        }
        const tinygltf::Node& lod0 = gltf.nodes.at(gltf.nodes.at(gltf.scenes[0].nodes[0]).children.at(0));
        ASSERT_TRUE(lod0.extensions.count("MSFT_lod"));
        EXPECT_EQ(gltf.nodes.at(lod0.extensions.at("MSFT_lod").Get("ids").Get(0).GetNumberAsInt()).name, "oak1_LOD1");
        EXPECT_DOUBLE_EQ(lod0.extras.Get("MSFT_screencoverage").Get(1).GetNumberAsDouble(), 0.1);
    }
}

// The file's triangles seen from the front, each pixel textured from the
// file's own images at the interpolated coordinates and kept as the
// material's alpha mode says. Counts the pixels each material covers.
TEST_F(MeshExportGltfTest, PictureOfTheFileShowsTexturedBarkAndLeaves) {
    buildScene(ExportOptions());
    const std::vector<ReadPrimitive> primitives = roundTrip("tree.glb", GltfContainer::Glb, true);
    constexpr int kSide = 256;
    // Each pixel holds the index of the last primitive drawn there, or -1 for none. There is no
    // depth test: the leaves come after the bark and cover it whichever is nearer.
    std::vector<int> owner(kSide * kSide, -1);
    std::vector<int> unmasked(kSide * kSide, -1);  // the same without the alpha test

    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const ReadPrimitive& p : primitives) {
        for (size_t i = 0; i < p.positions.size(); i += 3) {
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], p.positions[i + k]);
                hi[k] = std::max(hi[k], p.positions[i + k]);
            }
        }
    }
    // One scale for both axes keeps the proportions, and the longer side spans 255 pixels. A tree
    // 10 wide and 20 high gets 255 / 20 = 12.75 pixels per unit.
    const float scale = (kSide - 1) / std::max(hi[0] - lo[0], hi[1] - lo[1]);

    for (size_t which = 0; which < primitives.size(); ++which) {
        const ReadPrimitive& p = primitives[which];
        const tinygltf::Material& material = materialNamed(p.material);
        const tinygltf::Image& image =
            gltf.images.at(gltf.textures.at(material.pbrMetallicRoughness.baseColorTexture.index).source);
        const bool masked = material.alphaMode == "MASK";
        const float baseAlpha = float(material.pbrMetallicRoughness.baseColorFactor[3]);
        const std::vector<float>& xyz = p.positions;
        const std::vector<float>& st = p.texCoords;
        const std::vector<uint32_t>& tri = p.indices;
        for (size_t t = 0; t + 3 <= tri.size(); t += 3) {
            float px[3], py[3];
            for (int k = 0; k < 3; ++k) {
                px[k] = (xyz[3 * tri[t + k]] - lo[0]) * scale;
                // Rows count downwards while the scene's y points up, so the highest point lands
                // in row 0.
                py[k] = (hi[1] - xyz[3 * tri[t + k] + 1]) * scale;
            }
            // Twice the signed area. Triangles seen edge-on are skipped, as the weights below
            // divide by it; a negative area is fine, since the signs cancel and both windings are
            // drawn.
            const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
            if (std::fabs(area) < 1e-12f) continue;
            const int x0 = std::max(0, int(std::floor(*std::min_element(px, px + 3))));
            const int x1 = std::min(kSide - 1, int(std::ceil(*std::max_element(px, px + 3))));
            const int y0 = std::max(0, int(std::floor(*std::min_element(py, py + 3))));
            const int y1 = std::min(kSide - 1, int(std::ceil(*std::max_element(py, py + 3))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float cx = x + 0.5f, cy = y + 0.5f;
                    // Weights of the corners at the pixel's centre, negative outside the triangle.
                    // With corners (0, 0), (4, 0), (0, 4) the area is 16, and the centre (1.5,
                    // 0.5) gives b1 = 6 / 16 = 0.375, b2 = 2 / 16 = 0.125 and b0 = 0.5.
                    const float b1 = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                    const float b2 = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                    const float b0 = 1 - b1 - b2;
                    if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                    const float w[3] = {b0, b1, b2};
                    float s = 0, u = 0;
                    for (int k = 0; k < 3; ++k) {
                        s += w[k] * st[2 * tri[t + k]];
                        u += w[k] * st[2 * tri[t + k] + 1];
                    }
                    // A coordinate of exactly 1 would give texel 256 of 256, so it is held at 255.
                    // Repeating bark coordinates are held at the edge too, which does not matter
                    // here: only the alpha is read, and the opaque bark is not tested against it.
                    const int tx = std::clamp(int(s * image.width), 0, image.width - 1);
                    const int ty = std::clamp(int(u * image.height), 0, image.height - 1);
                    const float alpha = baseAlpha * image.image[(size_t(ty) * image.width + tx) * 4 + 3] / 255.0f;
                    // Recorded before the alpha test, so that unmasked holds the whole leaf
                    // squares and owner only what the mask keeps. A texel that fails the test
                    // leaves the bark drawn earlier in place.
                    unmasked[y * kSide + x] = int(which);
                    if (masked && alpha < material.alphaCutoff) continue;
                    owner[y * kSide + x] = int(which);
                }
            }
        }
    }
    // 0 and 1 are positions in primitives: bark, then leaf.
    const long bark = std::count(owner.begin(), owner.end(), 0);
    const long leaves = std::count(owner.begin(), owner.end(), 1);
    const long leafSquares = std::count(unmasked.begin(), unmasked.end(), 1);
    // At least one pixel in 200 of the picture: 65536 / 200 = 327.
    EXPECT_GT(bark, kSide * kSide / 200) << "bark pixels";
    // The mask cuts the white around the leaf, and keeps the leaf itself.
    EXPECT_GT(leaves, leafSquares / 4);
    // The upper bound fails if the mask removes almost nothing, as an image without transparency
    // would; the lower one fails if it eats the leaves. With 10000 pixels of leaf squares, more
    // than 2500 and fewer than 9500 must remain.
    EXPECT_LT(leaves, leafSquares * 95 / 100);
}

}  // namespace
}  // namespace fernwick
