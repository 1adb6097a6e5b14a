/*
 * Checks the matrix stack's arithmetic and its push and pop bookkeeping without drawing anything.
 * Matrices are 16 floats in column-major order, so element (row, col) sits at index col * 4 + row.
 * Rotations are compared with hand-written matrices or with a double-precision reference
 * multiplied onto the earlier top. Each test builds its own stack and relies on a new one starting
 * at the identity with depth 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/MatrixStack.h"

namespace fernwick {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Taking the array by reference to exactly 16 floats makes a list of another length a compile
// error. The tolerance is absolute, per element.
void expectMatrixNear(const Mat4& actual, const float (&expected)[16], float tolerance = 1e-6f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
}

// The rotation as the GL reference pages write it, in double, column-major.
void referenceRotation(double deg, double x, double y, double z, double out[16]) {
    // The length is taken before any component is divided. A zero axis would give NaN here, so
    // callers must pass a nonzero one.
    const double len = std::sqrt(x * x + y * y + z * z);
    x /= len, y /= len, z /= len;
    const double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180), k = 1 - c;
    // Each row of text here is one column of the matrix, so the layout looks transposed.
    const double r[16] = {x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
                          x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
                          x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
                          0,                 0,                 0,                 1};
    for (int i = 0; i < 16; ++i) out[i] = r[i];
}

TEST(MatrixStack, RotationAboutANonUnitAxisIsNormalised) {
    MatrixStack stack;
    // 120 degrees about the diagonal carries x to y, y to z and z to x.
    stack.rotate(120.0f, 2.0f, 2.0f, 2.0f);
    const float expected[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    expectMatrixNear(stack.top(), expected);

    MatrixStack quarter;
    quarter.rotate(90.0f, 0.0f, 0.0f, 5.0f);
    const float expectedQuarter[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(quarter.top(), expectedQuarter);
}

TEST(MatrixStack, RotationMultipliesFromTheRightForEveryAxis) {
    struct Case {
        float angle, x, y, z;
    };
    const Case cases[] = {{30, 1, 0, 0},   {-75, 0, 1, 0}, {197, 0, 0, 1},  {40, -3, 0, 0},
                          {12, 0, -0.5f, 0}, {-90, 0, 0, -2}, {33, 1, 2, -3}, {250, -0.2f, 0.7f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about " << c.x << "," << c.y << "," << c.z);
        MatrixStack stack;
        // Starting from a shifted and turned matrix makes the order of the factors matter; from
        // the identity, left and right multiplication would agree.
        stack.translate(1.5f, -2.0f, 0.25f);
        stack.rotate(50.0f, 0.3f, 0.9f, -0.1f);
        const Mat4 before = stack.top();
        stack.rotate(c.angle, c.x, c.y, c.z);

        double r[16];
        referenceRotation(c.angle, c.x, c.y, c.z, r);
        float expected[16];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                double sum = 0;
                // Row of the old top times column of the rotation, summed in double and rounded to
                // float once at the end.
                for (int k = 0; k < 4; ++k) sum += before.m[k * 4 + row] * r[col * 4 + k];
                expected[col * 4 + row] = float(sum);
            }
        expectMatrixNear(stack.top(), expected, 2e-6f);
    }
}

TEST(MatrixStack, ZeroAxisLeavesTheMatrixUnchanged) {
    MatrixStack stack;
    stack.translate(1, 2, 3);
    stack.rotate(30.0f, 1.0f, 1.0f, 0.0f);
    const Mat4 before = stack.top();
    stack.rotate(45.0f, 0.0f, 0.0f, 0.0f);
    // Negative zero compares equal to zero, so this axis also has no length. The exact comparison
    // below would fail on NaN as well as on rounding.
    stack.rotate(45.0f, 0.0f, -0.0f, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stack.top().m[i], before.m[i]);
}

TEST(MatrixStack, TranslateThenRotateAppliesTheRotationFirst) {
    MatrixStack stack;
    stack.translate(1.0f, 2.0f, 3.0f);
    stack.rotate(90.0f, 0.0f, 0.0f, 1.0f);
    // The point (1, 0, 0) turns to (0, 1, 0), then moves by (1, 2, 3).
    const float* m = stack.top().m;
    // Column 0 plus the translation column is the image of (1, 0, 0): here 0 + 1, 1 + 2 and 0 + 3.
    EXPECT_NEAR(m[0] + m[12], 1.0f, 1e-6f);
    EXPECT_NEAR(m[1] + m[13], 3.0f, 1e-6f);
    EXPECT_NEAR(m[2] + m[14], 3.0f, 1e-6f);
}

TEST(MatrixStack, MultiplyAndLoad) {
    MatrixStack stack;
    const Mat4 a{{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}};
    const Mat4 b{{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1}};
    stack.load(a);
    stack.multiply(b);
    // Columns of a * b: b's first column picks a's second column, and so on.
    const float expected[16] = {4, 5, 6, 0, 1, 2, 3, 0, 14, 16, 18, 0, 22, 26, 30, 1};
    // The last column adds all three of a's axes to its translation: 1 + 4 + 7 + 10 = 22.
    expectMatrixNear(stack.top(), expected);
    stack.loadIdentity();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrixNear(stack.top(), identity, 0.0f);
}

TEST(MatrixStack, PushCopiesTheTopAndPopRestoresIt) {
    MatrixStack stack;
    stack.translate(0, 1, 0);
    const Mat4 outer = stack.top();
    stack.push();
    EXPECT_EQ(stack.depth(), 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stack.top().m[i], outer.m[i]);
    stack.rotate(33.0f, 1, 0, 0);
    stack.translate(4, 5, 6);
    stack.pop();
    EXPECT_EQ(stack.depth(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stack.top().m[i], outer.m[i]);

    // As in GL, underflow and overflow are ignored rather than corrupting memory.
    stack.pop();
    EXPECT_EQ(stack.depth(), 0);
    // The depth starts at 0 with one matrix held, so kDepth - 1 pushes take effect and the last
    // six are ignored.
    for (int i = 0; i < MatrixStack::kDepth + 5; ++i) stack.push();
    EXPECT_EQ(stack.depth(), MatrixStack::kDepth - 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stack.top().m[i], outer.m[i]);
}

}  // namespace
}  // namespace fernwick
