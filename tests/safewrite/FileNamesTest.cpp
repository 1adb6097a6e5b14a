#include <gtest/gtest.h>

#include <string>

#include "safewrite/FileNames.h"

namespace fernwick {
namespace {

// Every writer names its side files from these two parts, so a name must
// come apart the same way for the OBJ and the glTF writer alike.
TEST(FileNames, FolderAndStem) {
    struct Case {
        const char* path;
        const char* folder;
        const char* stem;
    };
    const Case cases[] = {
        {"oak.glb", "", "oak"},
        {"out/oak.gltf", "out/", "oak"},
        {"/a.b/oak", "/a.b/", "oak"},
        {"out/.hidden", "out/", ".hidden"},
        {"out/my.oak.obj", "out/", "my.oak"},
        {"out/", "out/", ""},
        {"a b/c d.obj", "a b/", "c d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(stemPart(c.path), c.stem) << c.path;
    }
}

}  // namespace
}  // namespace fernwick
