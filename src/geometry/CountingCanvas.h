/*
 * Tallies the drawing calls of a frame and ignores their arguments, which shows how much a frame
 * holds without building a mesh.
 */
#pragma once

#include <cstdint>

#include "geometry/Canvas.h"

namespace fernwick {

// A canvas that draws nothing and counts what it is given.
class CountingCanvas : public Canvas {
public:
    void setColor(float, float, float, float) override { ++colors; }
    void bindTexture(TextureSlot) override { ++textureBinds; }
    void cylinder(const Mat4&, double, double, double, int, int) override { ++cylinders; }
    void disk(const Mat4&, double, double, int, int) override { ++disks; }
    void beginLineLoop(const Mat4&) override { ++lineLoops; }
    void lineVertex(double, double, double) override { ++lineVertices; }
    void endLineLoop() override {}

    // An outline counts once however many vertices it has, as DrawTarget counts it, so the two
    // totals can be compared.
    int64_t primitives() const { return cylinders + disks + lineLoops; }
    void reset();

    int64_t cylinders = 0;
    int64_t disks = 0;
    int64_t lineLoops = 0;
    int64_t lineVertices = 0;
    int64_t colors = 0;
    int64_t textureBinds = 0;
};

}  // namespace fernwick
