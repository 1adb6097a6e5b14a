#pragma once

#include <cstdint>

#include "geometry/Mat4.h"

namespace fernwick {

// Cylinders tessellated by the size they take on screen, for the frames
// drawn while the user drags: a segment under a few pixels across needs few
// slices to show its outline, and one ring, since its shading cannot be
// seen. Sizes are taken from the camera the mesh is built for; the mesh may
// be drawn under a moving camera for a while, so the steps are cautious.
struct ScreenDetail {
    bool on = false;
    Mat4 camera = Mat4::identity();  // tree space to eye space
    double pixelsPerUnit = 300;       // on screen, per unit of size at unit distance
    double nearDistance = 1.0;        // closer than this counts as large

    // A segment's slices on screen whose projected radius is below each
    // step's; above the last it keeps what was asked for.
    struct Step {
        double radiusPixels;
        int slices;
    };
    static constexpr Step kSteps[] = {{2.0, 4}, {4.0, 6}};
    // Thinner than this (radius in pixels), a segment is a line of one
    // pixel along its axis: it covers what a prism of its width would,
    // whichever way the camera turns, for a sixth of the triangles' cost.
    static constexpr double kLineRadiusPixels = 0.75;
    // Thinner than this on average (radius in pixels), a twig is left out of
    // a drag's frame: the exact picture shows it only as scattered dots, a
    // faint line sets it further apart, and such lines cost a third of the
    // frame at the largest trees.
    static constexpr double kDropRadiusPixels = 0.25;

    // The slices and stacks for a cylinder placed by modelview (tree
    // space); false when it keeps what was asked for.
    bool reduce(const Mat4& modelview, double baseRadius, double topRadius, double height, int& slices,
                int& stacks) const;
    // The same for a segment whose radius on screen is known already.
    static bool reduceAt(double radiusPixels, int& slices, int& stacks);
    // The eye's place in tree space (the camera turns and moves, never scales).
    void eye(float out[3]) const;
    // The radius in pixels of a segment of radius, centred at height / 2.
    double radiusPixels(const Mat4& modelview, double radius, double height) const;
};

}  // namespace fernwick
