#pragma once

#include <cstdint>

#include "geometry/Mat4.h"

namespace fernwick {

enum class TextureSlot { Bark, Leaf };

// What the generator draws through. Every primitive is placed by the
// modelview matrix given with it (the generator's CPU matrix stack top).
class Canvas {
public:
    virtual ~Canvas() = default;

    // The current colour; with lighting on it is the diffuse material colour.
    virtual void setColor(float r, float g, float b, float a) = 0;
    virtual void bindTexture(TextureSlot texture) = 0;
    // The branch the next segment belongs to: its orders and how far along
    // the branch (from where it leaves its parent) the segment starts.
    // Only exports that carry wind data want it.
    virtual void beginBranch(int32_t graveliusOrder, int32_t weibullOrder, double distance) {
        (void)graveliusOrder;
        (void)weibullOrder;
        (void)distance;
    }

    // A GLU-style cylinder along +z of the given matrix, base at z = 0.
    virtual void cylinder(const Mat4& modelview, double baseRadius, double topRadius, double height,
                          int slices, int stacks) = 0;
    // A GLU-style disk in the z = 0 plane of the given matrix.
    virtual void disk(const Mat4& modelview, double innerRadius, double outerRadius, int slices,
                      int loops) = 0;

    // One line loop: begin, any number of vertices, end.
    virtual void beginLineLoop(const Mat4& modelview) = 0;
    virtual void lineVertex(double x, double y, double z) = 0;
    virtual void endLineLoop() = 0;
};

}  // namespace fernwick
