// The files an old mesh names beside it: all that a new set may replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "meshformats/MeshNeighbours.h"

namespace fernwick {
namespace {

bool names(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

TEST(MeshNeighbours, AGltfNamesItsBufferAndImageUrisButNoDataUri) {
    TempFolder folder;
    // An embedded buffer's long base64 is passed over, whatever it holds.
    const std::string base64(100000, 'A');
    // Several decoys sit beside the real keys: a data URI with a space before its colon, a uri
    // pair quoted inside another string, an escaped quote deep in a long one, and "uri" as a plain
    // array element or value.
    writeBytes(folder.file("t.gltf"),
               R"({"buffers":[{"uri":"t.bin","byteLength":4},{"uri":"data:application/octet-stream;base64,)" + base64 +
                   R"("},{"uri" : "data:,x"}], "extras":{"text":"{\"uri\":\"q.png\"}","long":")" + base64 +
                   R"(\"uri:z.png)" + base64 + R"(", "x":[1, "uri", 2]},)"
                   R"("images":[{"name":"uri","uri":"t%20bark.png"},{"uri":"l\u00e9af.png"}],"asset":{"version":"2.0"}})");
    const std::vector<std::string> paths = gltfNeighbours(folder.file("t.gltf"));
    EXPECT_TRUE(names(paths, folder.file("t.bin")));
    EXPECT_TRUE(names(paths, folder.file("t bark.png")));
    // The literal is split because a hex escape takes in every hex digit after it, and the a and f
    // of af.png are hex digits.
    EXPECT_TRUE(names(paths, folder.file("l\xc3\xa9" "af.png")));
    // Repeats stay in the list: t.bin reads the same raw and decoded yet counts twice.
    EXPECT_EQ(paths.size(), 6u);  // each of three raw and decoded
    EXPECT_FALSE(names(paths, folder.file("uri")));
    EXPECT_FALSE(names(paths, folder.file("q.png")));
    EXPECT_FALSE(names(paths, folder.file("z.png")));
    for (const std::string& path : paths) EXPECT_EQ(path.find("data:"), std::string::npos) << path;
    EXPECT_TRUE(gltfNeighbours(folder.file("missing.gltf")).empty());
    // The uri pair is well formed by itself, but the text around it is not JSON, so it must not
    // count.
    writeBytes(folder.file("bad.gltf"), "not JSON \"uri\":\"t.bin\"");
    EXPECT_FALSE(names(gltfNeighbours(folder.file("bad.gltf")), folder.file("t.bin")));
}

TEST(MeshNeighbours, AnObjNamesItsLibraryAndTheImagesThatNames) {
    TempFolder folder;
    // The carriage return must not stick to t.mtl, and an mtllib that is commented out or follows
    // the first vertex is not taken.
    writeBytes(folder.file("t.obj"), "# mtllib not.mtl\r\nmtllib t.mtl\r\nv 0 0 0\nmtllib late.mtl\n");
    // The option -clamp and its value come before the image name and must be skipped; Kd is no
    // map, so its 1 is no file.
    writeBytes(folder.file("t.mtl"), "newmtl bark\nmap_Kd t_bark.png\nnewmtl leaf\nmap_Kd -clamp on t_leaf.png\n"
                                     "map_d t_leaf.png\nKd 1 1 1\n");
    const std::vector<std::string> paths = objNeighbours(folder.file("t.obj"));
    for (const char* name : {"t.mtl", "t_bark.png", "t_leaf.png"}) EXPECT_TRUE(names(paths, folder.file(name))) << name;
    for (const char* name : {"not.mtl", "late.mtl", "1"}) EXPECT_FALSE(names(paths, folder.file(name))) << name;
}

}  // namespace
}  // namespace fernwick
