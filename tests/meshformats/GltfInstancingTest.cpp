/*
 * Checks that instancingExtension emits rotations and scales for a list of placements exactly when
 * some copy needs them. The callback handed to it stores each float array and returns its position
 * as the accessor number, so a number found in the resulting JSON leads straight back to the
 * values written.
 */
#include "meshformats/GltfInstancing.h"

#include <gtest/gtest.h>

#include <vector>

namespace fernwick {
namespace {

// Rotations and scales are written when any copy has one, wherever it
// stands in the list; left out only when none has.
TEST(GltfInstancingTest, ScalesAndTurnsAreWrittenWhenAnyCopyHasOne) {
    struct Case {
        const char* what;
        std::vector<InstancePlacement> copies;
        bool rotation, scale;
    } cases[] = {
        {"plain copies", {{1, 0, 2, 0, 1}, {3, 0, 4, 0, 1}}, false, false},
        {"the first scaled", {{1, 0, 2, 0, 0.8}, {3, 0, 4, 0, 1}}, false, true},
        {"the first turned", {{1, 0, 2, 30, 1}, {3, 0, 4, 0, 1}}, true, false},
        {"the last scaled", {{1, 0, 2, 0, 1}, {3, 0, 4, 0, 1.2}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<float>> written;  // by accessor
        const nlohmann::json ext = instancingExtension(c.copies, [&](const std::vector<float>& v, int, const char*) {
            written.push_back(v);
            return int(written.size() - 1);
        });
        const nlohmann::json& a = ext.at("attributes");
        EXPECT_TRUE(a.contains("TRANSLATION"));
        EXPECT_EQ(a.contains("ROTATION"), c.rotation);
        // Stops the test here on a mismatch, because the lookup below needs the key to exist.
        ASSERT_EQ(a.contains("SCALE"), c.scale);
        if (c.scale) {
            const std::vector<float>& scales = written.at(a.at("SCALE").get<size_t>());
            // Two copies of three components give 6 floats, so index 0 is the first copy's x scale
            // and index 3 the second's.
            ASSERT_EQ(scales.size(), 6u);
            EXPECT_FLOAT_EQ(scales[0], float(c.copies[0].scale));
            EXPECT_FLOAT_EQ(scales[3], float(c.copies[1].scale));
        }
    }
}

}  // namespace
}  // namespace fernwick
