#include <cmath>

#include "TreeFixture.h"

namespace fernwick {
namespace {

using Kind = RecordingCanvas::Kind;

// A single upright final branch of length 5: its tip is at (0, 5, 0) and
// its leaves are the only disks of the frame.
class LeavesTest : public TreeFixture {
protected:
    std::vector<const RecordingCanvas::Primitive*> leaves(int type, int density, RecordingCanvas& canvas) {
        params().treeAge = 1;
        params().phyllotaxisAngle = 0;
        params().leafType = type;
        params().leafDensity = density;
        frame(canvas);
        return canvas.ofKind(Kind::Disk);
    }
    static Vec3 centre(const RecordingCanvas::Primitive* p) { return transformPoint(p->modelview, {0, 0, 0}); }
    static Vec3 normal(const RecordingCanvas::Primitive* p) {
        return {p->modelview.m[8], p->modelview.m[9], p->modelview.m[10]};
    }
    static void expectNear(Vec3 a, Vec3 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-5) << what;
        EXPECT_NEAR(a.y, b.y, 1e-5) << what;
        EXPECT_NEAR(a.z, b.z, 1e-5) << what;
    }
    const double s = 0.1, L = 5.0;
};

TEST_F(LeavesTest, DensityOneOfEachType) {
    const double c70 = std::cos(70 * kPi / 180), s70 = std::sin(70 * kPi / 180), h = std::sqrt(0.5);
    struct Case {
        int type;
        Vec3 offset;  // leaf centre from the tip, in units of the leaf size
        Vec3 normal;
    };
    const Case cases[] = {
        {0, {0, 0, 1}, {0, 1, 0}},       // SPIRAL: flat across the axis, no tilt
        {1, {0, 0, 1}, {0, 1, 0}},       // STACKED
        {2, {0, 1, 0}, {-1, 0, 0}},      // STAGGERED: only the upright tip leaf
        {3, {0, h, -h}, {0, -h, -h}},    // BUNCHED: at -135 degrees about x
        {4, {0, s70, c70}, {0, c70, -s70}},  // CONIFEROUS: 70 degrees up from the horizontal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        RecordingCanvas canvas;
        const auto disks = leaves(c.type, 1, canvas);
        ASSERT_EQ(disks.size(), 1u);
        expectNear(centre(disks[0]), {c.offset.x * s, L + c.offset.y * s, c.offset.z * s}, "centre");
        expectNear(normal(disks[0]), c.normal, "normal");
        EXPECT_DOUBLE_EQ(disks[0]->a, 0.0);
        EXPECT_NEAR(disks[0]->b, s, 1e-7);
        EXPECT_EQ(disks[0]->slices, 4);
        EXPECT_EQ(disks[0]->stacksOrLoops, 1);
        EXPECT_EQ(disks[0]->texture, int(TextureSlot::Leaf));
        // The leaf texel's colour at 200/255.
        EXPECT_FLOAT_EQ(disks[0]->color[1], 160 / 255.0f);
        EXPECT_FLOAT_EQ(disks[0]->color[3], 200 / 255.0f);
    }
}

// Two leaves and more tell the types apart: SPIRAL turns the second leaf by
// 197 degrees, STACKED by 180, CONIFEROUS lifts both by 70 degrees,
// BUNCHED fans them 45 degrees apart at the tip, STAGGERED puts its odd leaf
// upright on the tip and spirals the rest.
TEST_F(LeavesTest, SeveralLeavesOfEachTypeSitWhereWorkedOut) {
    const double r197 = 197 * kPi / 180, c70 = std::cos(70 * kPi / 180), s70 = std::sin(70 * kPi / 180);
    const double h = std::sqrt(0.5);
    struct Case {
        const char* type;
        int leafType, density;
        std::vector<Vec3> centres;
    };
    const Case cases[] = {
        {"SPIRAL", 0, 2, {{0, L, s}, {s * std::sin(r197), L / 2, s * std::cos(r197)}}},
        {"STACKED", 1, 2, {{0, L, s}, {0, L / 2, -s}}},
        {"STAGGERED", 2, 3, {{0, L + s, 0}, {0, L, s}, {s * std::sin(r197), L / 2, s * std::cos(r197)}}},
        {"BUNCHED", 3, 2, {{0, L + h * s, -h * s}, {0, L + s, 0}}},
        {"CONIFEROUS", 4, 2,
         {{0, L + s * s70, s * c70}, {s * c70 * std::sin(r197), L / 2 + s * s70, s * c70 * std::cos(r197)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        RecordingCanvas canvas;
        const auto disks = leaves(c.leafType, c.density, canvas);
        ASSERT_EQ(disks.size(), c.centres.size());
        for (size_t i = 0; i < disks.size(); ++i) {
            SCOPED_TRACE(i);
            expectNear(centre(disks[i]), c.centres[i], "centre");
        }
    }
}

TEST_F(LeavesTest, StaggeredFiveIsTheTipLeafAndFourSpiralLeaves) {
    RecordingCanvas canvas;
    const auto disks = leaves(2, 5, canvas);
    ASSERT_EQ(disks.size(), 5u);
    expectNear(centre(disks[0]), {0, L + s, 0}, "upright tip leaf");
    const double step = L / 4;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double turn = 197.0 * i * kPi / 180;
        expectNear(centre(disks[i + 1]), {s * std::sin(turn), L - i * step, s * std::cos(turn)}, "centre");
    }
}

TEST_F(LeavesTest, SpiralTiltRisesAndFallsDownTheBranch) {
    RecordingCanvas canvas;
    const auto disks = leaves(0, 4, canvas);
    ASSERT_EQ(disks.size(), 4u);
    // 30 (i / n) ((n - i) / n) degrees: 0, 5.625, 7.5, 5.625.
    const double tilts[] = {0, 5.625, 7.5, 5.625};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(angleFromVertical(disks[i]->modelview, 2), tilts[i], 1e-3) << i;
        EXPECT_NEAR(centre(disks[i]).y, L - i * L / 4, 1e-5) << i;
    }
}

TEST_F(LeavesTest, BunchedFansFromMinus135) {
    struct Case {
        int density;
        int step;  // degrees between neighbours: 90 / n in whole degrees
    };
    for (const Case& c : {Case{7, 12}, Case{100, 0}}) {
        SCOPED_TRACE(c.density);
        SetUp();
        RecordingCanvas canvas;
        const auto disks = leaves(3, c.density, canvas);
        ASSERT_EQ(disks.size(), size_t(c.density));
        for (int i = 0; i < c.density; ++i) {
            const double a = (-135.0 + c.step * i) * kPi / 180;
            expectNear(centre(disks[i]), {0, L - std::sin(a) * s, std::cos(a) * s}, "centre");
        }
    }
}

TEST_F(LeavesTest, NoLeavesForEmptyDensityUnknownTypeOrHiddenLeaves) {
    struct Case {
        int type, density;
        bool show;
    };
    const Case cases[] = {{0, 0, true}, {3, 0, true}, {2, -1, true}, {5, 5, true}, {-1, 5, true}, {0, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.density << " " << c.show);
        SetUp();
        params().showLeaves = c.show;
        RecordingCanvas canvas;
        EXPECT_TRUE(leaves(c.type, c.density, canvas).empty());
        EXPECT_EQ(canvas.ofKind(Kind::Cylinder).size(), 1u) << "the branch itself is unchanged";
    }
}

TEST_F(LeavesTest, WireframeChainAlternatesSides) {
    state().wireframe = true;
    RecordingCanvas canvas;
    leaves(0, 3, canvas);
    const auto loops = canvas.ofKind(Kind::LineLoop);
    ASSERT_EQ(loops.size(), 4u);
    const auto& v = loops[3]->vertices;
    ASSERT_EQ(v.size(), 3u * 4 * 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double y = -i * L / 3, z = i % 2 ? -s : s;
        const double expected[12] = {0, y, 0, s, y, z, 0, y, 2 * z, -s, y, z};
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(v[i * 12 + k], expected[k], 1e-6);
    }
    // The chain hangs from the tip.
    expectNear(transformPoint(loops[3]->modelview, {0, 0, 0}), {0, L, 0}, "chain origin");
}

// The rotation angle in degrees of the leaf relative to the tip of its own
// branch, past the square's own quarter turn: 0 without flutter.
double flutterAngle(const RecordingCanvas::Primitive& cylinder, const RecordingCanvas::Primitive& leaf) {
    // The cylinder is the branch frame turned by -90 about x, so its y column
    // is the branch's -z and its z column the branch's y.
    const float* c = cylinder.modelview.m;
    const float* l = leaf.modelview.m;
    const double branch[3][3] = {{c[0], c[1], c[2]}, {c[8], c[9], c[10]}, {-c[4], -c[5], -c[6]}};
    const double square[3][3] = {{l[0], l[1], l[2]}, {l[8], l[9], l[10]}, {-l[4], -l[5], -l[6]}};
    // trace(branch^T square) over the three axes.
    double trace = 0;
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r) trace += branch[k][r] * square[k][r];
    return std::acos(std::max(-1.0, std::min(1.0, (trace - 1) / 2))) * 180 / kPi;
}

TEST_F(LeavesTest, FlutterIsLimitedByTheSwayFrameTilt) {
    struct Case {
        int32_t root;
        double limit;  // the tilt of the final branches' sway frames
    };
    // An upright root has an identity sway frame and cannot flutter; the two
    // branches of a root of 2 lean 10 degrees, which caps a flutter of 20 to 70.
    for (const Case& c : {Case{1, 0.0}, Case{2, 10.0}}) {
        SCOPED_TRACE(c.root);
        double largest = 0;
        for (int k = 0; k < 60; ++k) {
            SetUp();
            params().treeAge = c.root;
            params().phyllotaxisAngle = 0;
            params().gravicentralism = 0;
            params().leafDensity = 1;
            fillTable(params().angleTable, 20);
            state().windSway = true;
            state().windTime = 0.05 * k;
            RecordingCanvas canvas;
            frame(canvas);
            const auto cylinders = canvas.ofKind(Kind::Cylinder);
            const auto disks = canvas.ofKind(Kind::Disk);
            ASSERT_EQ(disks.size(), size_t(c.root));
            for (size_t i = 0; i < disks.size(); ++i) {
                const double a = flutterAngle(*cylinders[c.root == 1 ? 0 : i + 1], *disks[i]);
                EXPECT_LE(a, c.limit + 0.05) << "frame " << k;
                largest = std::max(largest, a);
            }
        }
        if (c.limit > 0) {
            EXPECT_GT(largest, 0.9 * c.limit) << "the flutter reaches its limit";
        }
    }
}

}  // namespace
}  // namespace fernwick
