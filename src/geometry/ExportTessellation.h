#pragma once

namespace fernwick {

// How the export canvas turns the generator's quadrics into triangles.
struct ExportTessellation {
    // GLU's tessellation, every triangle kept: each cylinder's rings as the
    // window draws them, each leaf round a centre (the window draws a leaf
    // over its corners alone); otherwise a cylinder keeps its two end rings (each segment is
    // straight, so the rings between add no shape), a leaf its corners, and
    // triangles of no area are left out.
    bool exact = false;
    double scale = 1.0;        // every position is multiplied by this
    // Bark image repeats per unit of girth and of length (after scale), so
    // twigs and trunk show the same texel density; 0 wraps it once around.
    double barkDensity = 0.0;
    bool wind = false;         // record each vertex's branch orders and distance
    bool crownNormals = false;  // leaf normals bent outward from the crown (CrownNormals)

    // Levels of detail, drawn by the generator rather than simplified:
    int maxSlices = 0;         // at most this many slices a cylinder; 0 for as drawn
    double thinRadius = 0.0;   // cylinders thinner than this (before scale) get thinSlices
    int thinSlices = 3;
    double dropRadius = 0.0;   // bark thinner than this is left out; its leaves stay
    // One leaf in this many is kept, enlarged by leafKeep^0.8 in area: the
    // leaves of a twig overlap, so the kept one covers what they did.
    int leafKeep = 1;
    // Each leaf's area is multiplied by this: far away a leaf is a texel or
    // two of its picture, all of it drawn, so it is shrunk to the share of
    // its square the picture fills.
    double leafArea = 1.0;
    // A leaf square as one triangle around the diamond its texture shows,
    // for leaf images clear outside that diamond (the writer clamps them).
    bool leafTriangles = false;
};

}  // namespace fernwick
