// The forest's glTF written in pieces: a .glb whose header, JSON and binary
// chunk agree, whose JSON chunk is the JSON and its alignment alone, and
// whose arrays read back as written; a .gltf with its .bin; nothing left
// behind by a writer that does not finish.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include <cstring>
#include <future>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "GltfReadBack.h"
#include "TempFolder.h"
#include "meshformats/GltfFileWriter.h"

namespace fernwick {
namespace {

using nlohmann::json;

// One triangle of the given colour, raised by lift.
ExportMesh triangle(float lift, bool ownColours) {
    ExportMesh mesh;
    ExportPart& p = mesh.bark;
    p.positions = {0, lift, 0, 1, lift, 0, 0, lift + 2, -1};
    p.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.texCoords = {0, 0, 1, 0, 0, 1};
    p.indices = {0, 1, 2};
    // Away from 0 and 1, which sRGB and linear share.
    if (ownColours) p.colors = {0.5f, 0.2f, 0.8f, 1, 0.2f, 0.8f, 0.5f, 1, 0.8f, 0.5f, 0.2f, 1};
    p.color[0] = 0.5f;
    return mesh;
}

uint32_t wordAt(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// The JSON and binary chunk of a .glb, after checking its framing.
void readGlb(const std::string& bytes, json& doc, std::string& bin) {
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(wordAt(bytes, 4), 2u);
    EXPECT_EQ(wordAt(bytes, 8), bytes.size());
    const uint32_t jsonLength = wordAt(bytes, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(bytes.substr(16, 4), "JSON");
    const std::string text = bytes.substr(20, jsonLength);
    doc = json::parse(text);
    // Padding past the word's alignment would be bytes for nothing.
    EXPECT_LE(text.size() - (text.find_last_not_of(' ') + 1), 3u);
    const size_t binHead = 20 + jsonLength;
    ASSERT_LE(binHead + 8, bytes.size());
    EXPECT_EQ(bytes.substr(binHead + 4, 4), std::string("BIN\0", 4));
    bin = bytes.substr(binHead + 8, wordAt(bytes, binHead));
    EXPECT_EQ(binHead + 8 + bin.size(), bytes.size());
}

// The floats of an accessor, read through its view.
std::vector<float> floatsOf(const json& doc, const std::string& bin, int accessor) {
    const json& a = doc["accessors"][accessor];
    const json& v = doc["bufferViews"][a["bufferView"].get<int>()];
    const size_t n = a["count"].get<size_t>() * (a["type"] == "VEC3" ? 3 : a["type"] == "VEC2" ? 2 : 4);
    std::vector<float> out(n);
    EXPECT_LE(v["byteOffset"].get<size_t>() + n * 4, bin.size());
    std::memcpy(out.data(), bin.data() + v["byteOffset"].get<size_t>(), n * 4);
    return out;
}

// The normalised unsigned shorts of an accessor, as 0..1.
std::vector<double> shortsOf(const json& doc, const std::string& bin, int accessor) {
    const json& a = doc["accessors"][accessor];
    EXPECT_EQ(a["componentType"], 5123);
    const json& v = doc["bufferViews"][a["bufferView"].get<int>()];
    const size_t n = a["count"].get<size_t>() * 4;
    std::vector<uint16_t> raw(n);
    EXPECT_LE(v["byteOffset"].get<size_t>() + n * 2, bin.size());
    std::memcpy(raw.data(), bin.data() + v["byteOffset"].get<size_t>(), n * 2);
    return std::vector<double>(raw.begin(), raw.end());
}

double linearOf(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

TEST(GltfFileWriter, AGlbReadsBackAsWritten) {
    {
        TempFolder folder;
        const std::string path = folder.file("forest.glb");
        GltfFileWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, GltfContainer::Glb, &error)) << error;
        PixelBuffer bark{}, leaf{};
        leaf[0] = 9;
        const int images = writer.addImages(bark, leaf, &error);
        ASSERT_EQ(writer.addImages(bark, leaf, &error), images + 1);
        for (int i = 0; i < 300; ++i) {
            ExportMesh tree = triangle(float(i), i % 2 == 0);
            // One tree with leaves, so that the leaf's image is used.
            if (i == 0) tree.leaf = tree.bark;
            const int mesh = writer.addTree("m" + std::to_string(i), tree, images);
            ASSERT_EQ(mesh, i);
            writer.addNode("tree_" + std::to_string(i), mesh, i * 3.0, -1.0, i % 2 ? 90.0 : 0.0);
        }
        writer.addNode("empty", writer.addTree("nothing", ExportMesh(), images), 0, 0, 0);
        ASSERT_TRUE(writer.finish(&error)) << error;
        EXPECT_EQ(folder.entryCount(), 1u);

        json doc;
        std::string bin;
        readGlb(readBytes(path), doc, bin);
        EXPECT_EQ(doc["buffers"][0]["byteLength"].get<size_t>(), bin.size());
        // Two images however often they are used; a material per image and
        // tint (the leaf's in its image).
        EXPECT_EQ(doc["images"].size(), 2u);
        EXPECT_EQ(doc["materials"].size(), 3u);
        // As a single export's: mipmapped, the bark repeating, the leaf clamped.
        ASSERT_EQ(doc["textures"].size(), 2u);
        for (int t = 0; t < 2; ++t) {
            const json& sampler = doc["samplers"][doc["textures"][t]["sampler"].get<int>()];
            EXPECT_EQ(sampler["minFilter"], 9987);
            EXPECT_EQ(sampler["wrapS"], t == 0 ? 10497 : 33071);
        }
        ASSERT_EQ(doc["nodes"].size(), 301u);
        EXPECT_FALSE(doc["nodes"][300].contains("mesh"));
        EXPECT_EQ(doc["scenes"][0]["nodes"].size(), 301u);
        const json& node = doc["nodes"][299];
        EXPECT_EQ(node["translation"], json({897.0, 0.0, -1.0}));
        EXPECT_NEAR(node["rotation"][1].get<double>(), std::sqrt(0.5), 1e-12);
        const json& primitive = doc["meshes"][299]["primitives"][0];
        EXPECT_FALSE(primitive["attributes"].contains("COLOR_0"));
        const json& coloured = doc["meshes"][298]["primitives"][0];
        ASSERT_TRUE(coloured["attributes"].contains("COLOR_0"));
        // Each vertex's own colour, linear in all three channels.
        const std::vector<double> colours = shortsOf(doc, bin, coloured["attributes"]["COLOR_0"].get<int>());
        const std::vector<float> given = triangle(0, true).bark.colors;
        ASSERT_EQ(colours.size(), given.size());
        for (size_t i = 0; i < given.size(); ++i) {
            EXPECT_NEAR(colours[i] / 65535, i % 4 < 3 ? linearOf(given[i]) : given[i], 1e-4) << "component " << i;
        }
        const int position = primitive["attributes"]["POSITION"].get<int>();
        EXPECT_EQ(floatsOf(doc, bin, position), triangle(299.0f, false).bark.positions);
        EXPECT_EQ(doc["accessors"][position]["min"], json({0.0, 299.0, -1.0}));
        EXPECT_EQ(doc["accessors"][position]["max"], json({1.0, 301.0, 0.0}));
        // The one-colour part's tint, linear.
        const json& tint = doc["materials"][primitive["material"].get<int>()]["pbrMetallicRoughness"];
        EXPECT_NEAR(tint["baseColorFactor"][0].get<double>(), 0.21404, 1e-5);
    }
}

// Trees whose arrays are byte for byte equal share their accessors; an
// array one byte apart gets its own, and every tree reads back as given.
TEST(GltfFileWriter, EqualArraysAreWrittenOnceAndDifferentOnesApart) {
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        TempFolder folder;
        const std::string path = folder.file("forest.glb");
        GltfFileWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, GltfOptions(GltfContainer::Glb, compress), &error)) << error;
        PixelBuffer pixels{};
        const int images = writer.addImages(pixels, pixels, &error);
        ExportMesh nudged = triangle(0, false);
        // The least change that survives: a denormal's low byte, or one
        // step of the grid the bark's texture coordinates are quantised to.
        const uint32_t lowBit = 1;
        if (compress) nudged.bark.texCoords[3] = 1.0f / 1024.0f;
        else std::memcpy(&nudged.bark.texCoords[3], &lowBit, 4);
        const ExportMesh given[] = {triangle(0, false), triangle(5, false), nudged};
        for (int i = 0; i < 3; ++i) {
            writer.addNode("tree_" + std::to_string(i), writer.addTree("m" + std::to_string(i), given[i], images),
                           nullptr);
        }
        ASSERT_TRUE(writer.finish(&error)) << error;

        tinygltf::Model model;
        ASSERT_TRUE(loadGltf(path, model, error)) << error;
        ASSERT_EQ(model.meshes.size(), 3u);
        const auto attribute = [&](int mesh, const char* name) {
            return model.meshes[mesh].primitives[0].attributes.at(name);
        };
        EXPECT_EQ(attribute(0, "TEXCOORD_0"), attribute(1, "TEXCOORD_0"));
        EXPECT_EQ(attribute(0, "NORMAL"), attribute(1, "NORMAL"));
        EXPECT_EQ(model.meshes[0].primitives[0].indices, model.meshes[1].primitives[0].indices);
        // Quantised, a raised copy is the same grid steps from its own corner.
        EXPECT_EQ(attribute(0, "POSITION") == attribute(1, "POSITION"), compress);
        EXPECT_NE(attribute(0, "TEXCOORD_0"), attribute(2, "TEXCOORD_0"));
        EXPECT_EQ(attribute(0, "NORMAL"), attribute(2, "NORMAL"));

        const std::vector<ReadPrimitive> read = readPrimitives(model);
        ASSERT_EQ(read.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const ExportPart& part = given[i].bark;
            ASSERT_EQ(read[i].texCoords.size(), part.texCoords.size());
            for (size_t k = 0; k < part.texCoords.size(); ++k) {
                EXPECT_NEAR(read[i].texCoords[k], part.texCoords[k], 1e-6) << "tree " << i << " value " << k;
            }
            ASSERT_EQ(read[i].positions.size(), part.positions.size());
            EXPECT_NEAR(read[i].positions[4], part.positions[4], 1e-3) << "tree " << i;
        }
        EXPECT_GT(read[2].texCoords[3], 0.0f);
    }
}

TEST(GltfFileWriter, AGltfKeepsItsArraysInABinBesideIt) {
    TempFolder folder;
    GltfFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(folder.file("woods.gltf"), GltfContainer::GltfSeparate, &error)) << error;
    PixelBuffer pixels{};
    writer.addNode("tree_0", writer.addTree("m", triangle(0, true), writer.addImages(pixels, pixels, &error)), 0,
                   0, 0);
    ASSERT_TRUE(writer.finish(&error)) << error;
    // The .gltf, its .bin and the one image used, beside it as export's are.
    EXPECT_EQ(folder.entryCount(), 3u);
    const json doc = json::parse(readBytes(folder.file("woods.gltf")));
    EXPECT_EQ(doc["buffers"][0]["uri"], "woods.bin");
    EXPECT_EQ(doc["buffers"][0]["byteLength"].get<size_t>(), readBytes(folder.file("woods.bin")).size());
    ASSERT_EQ(doc["images"].size(), 1u);
    EXPECT_EQ(readBytes(folder.file(doc["images"][0]["uri"].get<std::string>())).substr(1, 3), "PNG");
}

TEST(GltfFileWriter, ASymbolicLinkIsWrittenThrough) {
    TempFolder folder;
    writeBytes(folder.file("real.glb"), "old");
    std::filesystem::create_symlink("real.glb", folder.file("link.glb"));
    GltfFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(folder.file("link.glb"), GltfContainer::Glb, &error)) << error;
    ASSERT_TRUE(writer.finish(&error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.glb")));
    EXPECT_EQ(readBytes(folder.file("real.glb")).substr(0, 4), "glTF");
}

TEST(GltfFileWriter, NothingIsLeftOrReplacedWithoutAFinish) {
    TempFolder folder;
    std::string error;
    {
        GltfFileWriter writer;
        EXPECT_FALSE(writer.open(folder.file("missing/forest.glb"), GltfContainer::Glb, &error));
        EXPECT_FALSE(error.empty());
    }
    writeBytes(folder.file("forest.glb"), "old");
    {
        GltfFileWriter writer;
        ASSERT_TRUE(writer.open(folder.file("forest.glb"), GltfContainer::Glb, &error));
        PixelBuffer pixels{};
        writer.addTree("m", triangle(0, true), writer.addImages(pixels, pixels, &error));
    }
    EXPECT_EQ(folder.entryCount(), 1u);
    EXPECT_EQ(readBytes(folder.file("forest.glb")), "old");
}

// A forest of one triangle; finish's result.
bool writeOneTree(const std::string& path, GltfContainer container, std::string& error) {
    GltfFileWriter writer;
    if (!writer.open(path, container, &error)) return false;
    PixelBuffer pixels{};
    writer.addNode("tree_0", writer.addTree("m", triangle(0, true), writer.addImages(pixels, pixels, &error)), 0,
                   0, 0);
    return writer.finish(&error);
}

TEST(GltfFileWriter, AGltfThatCannotBeWrittenLeavesTheOldBinAsItWas) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("woods.gltf"));
    writeBytes(folder.file("woods.bin"), "precious");
    std::string error;
    EXPECT_FALSE(writeOneTree(folder.file("woods.gltf"), GltfContainer::GltfSeparate, error));
    EXPECT_NE(error.find("woods.gltf"), std::string::npos) << error;
    EXPECT_EQ(readBytes(folder.file("woods.bin")), "precious");
    EXPECT_EQ(folder.entryCount(), 2u) << "a temporary was left";
}

TEST(GltfFileWriter, AFifoIsWrittenIntoNotReplaced) {
    for (const auto container : {GltfContainer::Glb, GltfContainer::GltfSeparate}) {
        const bool glb = container == GltfContainer::Glb;
        SCOPED_TRACE(glb ? "glb" : "gltf");
        TempFolder folder;
        const std::string fifo = folder.file(glb ? "woods.glb" : "woods.gltf");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Held open for writing too, so neither side waits for the other and
        // the reader meets the end once the writer and this are done, even
        // when the FIFO was replaced and nothing came.
        const int keeper = open(fifo.c_str(), O_RDWR);
        ASSERT_GE(keeper, 0);
        std::future<std::string> read = std::async(std::launch::async, [&] { return readBytes(fifo); });
        std::string error;
        EXPECT_TRUE(writeOneTree(fifo, container, error)) << error;
        close(keeper);
        const std::string bytes = read.get();
        EXPECT_EQ(bytes.substr(0, glb ? 4 : 1), glb ? "glTF" : "{");
        struct stat info;
        ASSERT_EQ(stat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced by a file";
        EXPECT_EQ(folder.entryCount(), glb ? 1u : 3u) << "a temporary was left";
    }
}

}  // namespace
}  // namespace fernwick
