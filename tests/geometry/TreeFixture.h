#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RecordingCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/MatrixStack.h"
#include "model/DefaultParameters.h"
#include "model/TreeModel.h"

namespace fernwick {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};

// The point p carried by the column-major matrix m.
inline Vec3 transformPoint(const Mat4& m, Vec3 p) {
    const float* a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12], a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]};
}

// Degrees between the matrix's column `col` and the world's +y.
inline double angleFromVertical(const Mat4& m, int col) {
    const double x = m.m[col * 4], y = m.m[col * 4 + 1], z = m.m[col * 4 + 2];
    return std::acos(std::max(-1.0, std::min(1.0, y / std::sqrt(x * x + y * y + z * z)))) * 180.0 / kPi;
}

inline void fillTable(DistributionTable& table, double value) {
    for (double& c : table.cells) c = value;
}

// A tree model with the default design and recognisable centre texels.
class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<TreeModel>();
        setDefaultDesign(model->appliedParams, curves);
        setTexel(model->barkPixels, 100, 50, 25, 255);
        setTexel(model->leafPixels, 20, 160, 40, 255);
    }

    static void setTexel(PixelBuffer& pixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* t = pixels.data() + (128 * kTextureSize + 128) * 4;
        t[0] = r;
        t[1] = g;
        t[2] = b;
        t[3] = a;
    }

    TreeParams& params() { return model->appliedParams; }
    RenderState& state() { return model->renderState; }

    // One still frame at the identity camera.
    FrameResult frame(RecordingCanvas& canvas, bool growing = false) {
        MatrixStack stack;
        return drawTree(*model, stack, canvas, growing);
    }

    // A frame from a root of n strands, past the tree age's rounding.
    FrameResult frameWithRoot(RecordingCanvas& canvas, int32_t n, double trunkLength = 5.0) {
        MatrixStack stack;
        FrameSetup setup = prepareFrame(*model, false);
        setup.rootStrands = n;
        setup.trunkLength = trunkLength;
        return generateFrame(*model, setup, stack, canvas);
    }

    std::unique_ptr<TreeModel> model;
    CurvePairs curves;
};

}  // namespace fernwick
