// glTF export read back with tinygltf: counts, materials, embedded images,
// and a picture of the file's own triangles and textures.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedPrompts.h"
#include "files/GltfWriter.h"
#include "files/MeshExport.h"
#include "files/TextureImage.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

// Holds one default tree, the mesh built from it and the file read back, so a test can call
// roundTrip and then compare gltf with mesh. The mesh is the expected value throughout, which
// means the tests check the writer and not the shape of the tree.
class MeshExportGltfTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<TreeModel>();
        CurvePairs curves;
        setDefaultDesign(model->appliedParams, curves);
        ScriptedPrompts prompts;
        // The textures must be in the model before an export, because the image comparison and the
        // picture test both depend on their pixels.
        loadTextureImages(*model, model->appliedParams.barkTexturePath, model->appliedParams.leafTexturePath,
                          true, true, prompts);
        ASSERT_TRUE(prompts.errors.empty()) << "run from the build folder, where img/ is";
    }

    // Exports to a file and loads it back.
    void roundTrip(const ExportOptions& options, bool binary) {
        // Fills the member and not a local, since the tests compare the loaded file with this very
        // mesh after the call returns.
        buildExportMesh(*model, options, mesh);
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.filePath(binary ? "tree.glb" : "tree.gltf").toStdString();
        std::string error;
        ASSERT_TRUE(writeGltfFile(path, mesh, *model, binary, &error)) << error;
        tinygltf::TinyGLTF loader;
        std::string warn;
        const bool loaded = binary ? loader.LoadBinaryFromFile(&gltf, &error, &warn, path)
                                   : loader.LoadASCIIFromFile(&gltf, &error, &warn, path);
        ASSERT_TRUE(loaded) << error;
        // A file that loads with warnings also counts as a failure.
        EXPECT_TRUE(warn.empty()) << warn;
    }

    const tinygltf::Accessor& attribute(const tinygltf::Primitive& p, const char* name) {
        // Both lookups use at(), so a missing attribute throws and fails the test instead of
        // reading something else.
        return gltf.accessors.at(p.attributes.at(name));
    }

    // The elements of a float accessor, tightly packed as we write them.
    std::vector<float> floats(const tinygltf::Accessor& a, int components) {
        EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
        const tinygltf::BufferView& view = gltf.bufferViews.at(a.bufferView);
        // One block copy is enough only while the elements have no stride between them. The start
        // is the sum of the view's offset in the buffer and the accessor's offset in the view.
        std::vector<float> out(a.count * components);
        std::memcpy(out.data(), gltf.buffers.at(view.buffer).data.data() + view.byteOffset + a.byteOffset,
                    out.size() * sizeof(float));
        return out;
    }

    std::vector<uint32_t> indices(const tinygltf::Primitive& p) {
        const tinygltf::Accessor& a = gltf.accessors.at(p.indices);
        EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
        const tinygltf::BufferView& view = gltf.bufferViews.at(a.bufferView);
        std::vector<uint32_t> out(a.count);
        std::memcpy(out.data(), gltf.buffers.at(view.buffer).data.data() + view.byteOffset + a.byteOffset,
                    out.size() * sizeof(uint32_t));
        return out;
    }

    // Compares one primitive with the part it was written from. Floats are compared exactly
    // because the file stores them in binary, so even the last bit has to survive. The order of
    // vertices and indices must survive too.
    void expectPartMatches(const tinygltf::Primitive& p, const ExportPart& part) {
        EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
        EXPECT_EQ(attribute(p, "POSITION").count, part.vertexCount());
        EXPECT_EQ(floats(attribute(p, "POSITION"), 3), part.positions);
        EXPECT_EQ(floats(attribute(p, "NORMAL"), 3), part.normals);
        EXPECT_EQ(floats(attribute(p, "TEXCOORD_0"), 2), part.texCoords);
        EXPECT_EQ(floats(attribute(p, "COLOR_0"), 4), part.colors);
        EXPECT_EQ(indices(p), part.indices);
        // Only the presence of three bounds is checked here; the picture test uses their values to
        // frame the tree.
        EXPECT_EQ(attribute(p, "POSITION").minValues.size(), 3u);
    }

    const tinygltf::Image& imageOf(const tinygltf::Material& m) {
        // glTF reaches an image in three steps: the material names a texture, the texture names a
        // source, and the source is the index of the image.
        const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
        return gltf.images.at(gltf.textures.at(texture).source);
    }

    std::unique_ptr<TreeModel> model;
    ExportMesh mesh;
    QTemporaryDir dir;
    // Holds the last file loaded. A test that calls roundTrip twice puts an empty model here in
    // between.
    tinygltf::Model gltf;
};

TEST_F(MeshExportGltfTest, BinaryLoadsBackWithEveryVertexBothMaterialsAndBothImages) {
    roundTrip(ExportOptions(), true);
    ASSERT_EQ(gltf.meshes.size(), 1u);
    const std::vector<tinygltf::Primitive>& primitives = gltf.meshes[0].primitives;
    ASSERT_EQ(primitives.size(), 2u);
    // Bark is written before leaves. The picture test relies on the same order when it counts
    // material 0 as bark and 1 as leaves.
    expectPartMatches(primitives[0], mesh.bark);
    expectPartMatches(primitives[1], mesh.leaf);

    const tinygltf::Material& bark = gltf.materials.at(primitives[0].material);
    const tinygltf::Material& leaf = gltf.materials.at(primitives[1].material);
    EXPECT_EQ(bark.alphaMode, "OPAQUE");
    EXPECT_EQ(leaf.alphaMode, "MASK");
    EXPECT_DOUBLE_EQ(leaf.alphaCutoff, kLeafAlphaCutoff);
    EXPECT_TRUE(leaf.doubleSided);

    // The images come back pixel for pixel, the leaf's transparency included.
    const struct {
        // These are references into gltf and the model, so neither may be reloaded while the array
        // is in use.
        const tinygltf::Image& image;
        const PixelBuffer& pixels;
    } images[] = {{imageOf(bark), model->barkPixels}, {imageOf(leaf), model->leafPixels}};
    for (const auto& i : images) {
        EXPECT_EQ(i.image.mimeType, "image/png");
        EXPECT_GE(i.image.bufferView, 0);  // embedded, not beside the file
        // The size and channel checks come first because std::equal below runs over the length of
        // the tree's own pixels and trusts the loaded image to hold as many bytes, 256 * 256 * 4.
        ASSERT_EQ(i.image.width, 256);
        ASSERT_EQ(i.image.height, 256);
        ASSERT_EQ(i.image.component, 4);
        EXPECT_TRUE(std::equal(i.pixels.begin(), i.pixels.end(), i.image.image.begin()));
    }
    EXPECT_NE(&imageOf(bark), &imageOf(leaf));
    EXPECT_EQ(gltf.scenes.at(gltf.defaultScene).nodes, std::vector<int>{0});
}

TEST_F(MeshExportGltfTest, JsonCarriesTheSameMeshInADataUri) {
    ExportOptions options;
    options.lowQuality = true;
    roundTrip(options, false);
    ASSERT_EQ(gltf.buffers.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(gltf.buffers[0].uri.rfind("data:", 0), 0u);
    ASSERT_EQ(gltf.meshes.size(), 1u);
    ASSERT_EQ(gltf.meshes[0].primitives.size(), 2u);
    expectPartMatches(gltf.meshes[0].primitives[0], mesh.bark);
    expectPartMatches(gltf.meshes[0].primitives[1], mesh.leaf);
    EXPECT_EQ(gltf.images.size(), 2u);
}

TEST_F(MeshExportGltfTest, PartsWithoutTrianglesAreLeftOut) {
    ExportOptions options;
    options.noLeaves = true;
    roundTrip(options, true);
    ASSERT_EQ(gltf.meshes.size(), 1u);
    ASSERT_EQ(gltf.meshes[0].primitives.size(), 1u);
    expectPartMatches(gltf.meshes[0].primitives[0], mesh.bark);

    // No strands at all: a valid file with an empty scene.
    model->appliedParams.treeAge = 0;
    // Starts from an empty model so that what the emptiness checks find can only come from the
    // second file.
    gltf = tinygltf::Model();
    roundTrip(ExportOptions(), true);
    EXPECT_TRUE(gltf.meshes.empty());
    EXPECT_TRUE(gltf.nodes.empty());
    ASSERT_EQ(gltf.scenes.size(), 1u);
}

// The file's triangles seen from the front, each pixel textured from the
// file's own images at the interpolated coordinates and kept as the
// material's alpha mode says. Counts the pixels each material covers.
TEST_F(MeshExportGltfTest, PictureOfTheFileShowsTexturedBarkAndLeaves) {
    roundTrip(ExportOptions(), true);
    constexpr int kSide = 256;
    // The material last drawn at each pixel, or -1 for background. There is no depth test: later
    // triangles replace earlier ones, so leaves cover bark wherever they overlap on screen.
    std::vector<int> owner(kSide * kSide, -1);
    std::vector<int> unmasked(kSide * kSide, -1);  // the same without the alpha test
    const std::vector<tinygltf::Primitive>& primitives = gltf.meshes.at(0).primitives;

    // The frame comes from the bounds stored in the file, so wrong bounds would shift or shrink
    // the picture.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const tinygltf::Primitive& p : primitives) {
        const tinygltf::Accessor& a = attribute(p, "POSITION");
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], float(a.minValues[k]));
            hi[k] = std::max(hi[k], float(a.maxValues[k]));
        }
    }
    // One scale for both axes keeps the proportions. The longer side spans 255 pixels and fits
    // within the 256 columns or rows.
    const float scale = (kSide - 1) / std::max(hi[0] - lo[0], hi[1] - lo[1]);

    for (size_t which = 0; which < primitives.size(); ++which) {
        const tinygltf::Primitive& p = primitives[which];
        const tinygltf::Material& material = gltf.materials.at(p.material);
        const tinygltf::Image& image = imageOf(material);
        const bool masked = material.alphaMode == "MASK";
        const std::vector<float> xyz = floats(attribute(p, "POSITION"), 3);
        const std::vector<float> st = floats(attribute(p, "TEXCOORD_0"), 2);
        const std::vector<float> rgba = floats(attribute(p, "COLOR_0"), 4);
        const std::vector<uint32_t> tri = indices(p);
        for (size_t t = 0; t + 3 <= tri.size(); t += 3) {
            float px[3], py[3];
            for (int k = 0; k < 3; ++k) {
                px[k] = (xyz[3 * tri[t + k]] - lo[0]) * scale;
                // Pixel rows run downward while the tree's y runs up, so y is measured from the
                // top bound.
                py[k] = (hi[1] - xyz[3 * tri[t + k] + 1]) * scale;
            }
            // Twice the signed area; the sign depends on the winding. A triangle seen edge-on has
            // almost none and is skipped, as the weights below divide by it.
            const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
            if (std::fabs(area) < 1e-12f) continue;
            const int x0 = std::max(0, int(std::floor(*std::min_element(px, px + 3))));
            const int x1 = std::min(kSide - 1, int(std::ceil(*std::max_element(px, px + 3))));
            const int y0 = std::max(0, int(std::floor(*std::min_element(py, py + 3))));
            const int y1 = std::min(kSide - 1, int(std::ceil(*std::max_element(py, py + 3))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float cx = x + 0.5f, cy = y + 0.5f;
                    // Weights of the pixel centre toward corners 1 and 2. Dividing by the signed
                    // area makes both windings work, so triangles facing away are drawn too. With
                    // corners (0,0), (4,0) and (0,4) the area is 16, and the centre (0.5, 0.5)
                    // gets b1 = b2 = 0.125 and b0 = 0.75.
                    const float b1 = ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / area;
                    const float b2 = ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / area;
                    const float b0 = 1 - b1 - b2;
                    if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                    const float w[3] = {b0, b1, b2};
                    float s = 0, u = 0, alpha = 0;
                    for (int k = 0; k < 3; ++k) {
                        s += w[k] * st[2 * tri[t + k]];
                        u += w[k] * st[2 * tri[t + k] + 1];
                        alpha += w[k] * rgba[4 * tri[t + k] + 3];
                    }
                    // Takes the nearest texel. A coordinate of exactly 1 would give column 256,
                    // which the clamp brings back to 255.
                    const int tx = std::clamp(int(s * image.width), 0, image.width - 1);
                    const int ty = std::clamp(int(u * image.height), 0, image.height - 1);
                    // The cutoff applies to the product of vertex alpha and texel alpha, so the
                    // vertex colour can also push a texel below it.
                    alpha *= image.image[(size_t(ty) * image.width + tx) * 4 + 3] / 255.0f;
                    // Recorded before the alpha test, so this buffer holds whole leaf squares. A
                    // masked pixel leaves owner untouched, and bark drawn earlier still shows
                    // through.
                    unmasked[y * kSide + x] = int(which);
                    if (masked && alpha < material.alphaCutoff) continue;
                    owner[y * kSide + x] = int(which);
                }
            }
        }
    }
    const long bark = std::count(owner.begin(), owner.end(), 0);
    const long leaves = std::count(owner.begin(), owner.end(), 1);
    const long leafSquares = std::count(unmasked.begin(), unmasked.end(), 1);
    // At least 327 of the 65536 pixels, a low bar that an empty or badly framed picture would
    // miss.
    EXPECT_GT(bark, kSide * kSide / 200) << "bark pixels";
    // The mask cuts the white around the leaf, and keeps the leaf itself.
    EXPECT_GT(leaves, leafSquares / 4);
    // If no texel were cut, both counts would be equal and this would fail. With no leaf squares
    // at all both comparisons fail, since zero is neither above nor below zero.
    EXPECT_LT(leaves, leafSquares * 95 / 100);
}

}  // namespace
}  // namespace fernwick
