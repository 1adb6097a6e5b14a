/*
 * Walks kScalarFields and checks that each entry has a unique name, can be found by it, and copies
 * and reads exactly one member of TreeParams.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "model/ScalarFields.h"

namespace fernwick {
namespace {

// Each entry reaches a member of its own through the pointer its kind names:
// copying one field moves that value and nothing else.
TEST(ScalarFields, EachFieldOwnsOneMember) {
    std::set<std::string> names;
    for (const ScalarField& field : kScalarFields) {
        EXPECT_TRUE(names.insert(field.name).second) << field.name << " is listed twice";
        // Compares addresses: the lookup must return the table's own entry.
        EXPECT_EQ(findScalarField(field.name), &field);

        auto from = std::make_unique<TreeParams>();
        auto to = std::make_unique<TreeParams>();
        // Zeroes padding as well, because the memcmp below compares every byte of the two blocks.
        std::memset(from.get(), 0, sizeof(TreeParams));
        std::memset(to.get(), 0, sizeof(TreeParams));
        switch (field.kind) {
        case ScalarKind::Integer: from.get()->*field.integer = 7; break;
        case ScalarKind::Real: from.get()->*field.real = 7.5; break;
        case ScalarKind::Single: from.get()->*field.single = 7.25f; break;
        case ScalarKind::Flag: from.get()->*field.flag = true; break;
        }
        copyScalar(*to, *from, field);
        // Equal blocks mean the one value set in from has arrived and nothing else in to has
        // changed.
        EXPECT_EQ(std::memcmp(to.get(), from.get(), sizeof(TreeParams)), 0) << field.name;
        EXPECT_NE(scalarValue(*to, field), 0.0) << field.name;
        for (const ScalarField& other : kScalarFields) {
            if (&other == &field) continue;
            EXPECT_EQ(scalarValue(*to, other), 0.0) << field.name << " reaches " << other.name;
        }
    }
    // A path is a member of TreeParams but not a scalar, so the lookup gives null.
    EXPECT_EQ(findScalarField("barkTexturePath"), nullptr);
}

}  // namespace
}  // namespace fernwick
