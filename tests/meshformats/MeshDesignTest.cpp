// The design kept in a glTF's JSON is read only when no key on its way is
// given twice: JSON readers differ on which of two counts.
#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "meshformats/MeshDesign.h"

namespace fernwick {
namespace {

TEST(MeshDesign, AKeyGivenTwiceOnTheWayToTheDesignIsMalformed) {
    struct Case {
        const char* json;
        const char* design;  // null: refused, the error naming the key
        const char* key;
    } cases[] = {
        {R"({"asset":{"extras":{"fernwickDesign":"one"}}})", "one", nullptr},
        {R"({"asset":{"extras":{"fernwickDesign":"one","fernwickDesign":"two"}}})", nullptr, "fernwickDesign"},
        {R"({"asset":{"extras":{"fernwickDesign":"one"},"extras":{"fernwickDesign":"two"}}})", nullptr, "extras"},
        {R"({"asset":{"extras":{"fernwickDesign":"one"}},"nodes":[],"asset":{}})", nullptr, "asset"},
        // Elsewhere a repeated key changes nothing this reader takes.
        {R"({"asset":{"extras":{"fernwickDesign":"one"}},"nodes":[{"name":"a","name":"b"}]})", "one", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TempFolder folder;
        writeBytes(folder.file("t.gltf"), c.json);
        std::string design, error;
        const bool read = readMeshDesign(folder.file("t.gltf"), design, error);
        EXPECT_EQ(read, c.design != nullptr) << error;
        if (c.design) {
            EXPECT_EQ(design, c.design);
        } else {
            EXPECT_NE(error.find(std::string("malformed: the key \"") + c.key + "\" appears twice"), std::string::npos)
                << error;
        }
    }
}

}  // namespace
}  // namespace fernwick
