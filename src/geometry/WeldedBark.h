#pragma once

#include <cstdint>
#include <vector>

#include "geometry/ExportSink.h"
#include "geometry/GluTessellation.h"

namespace fernwick {

// One straight bark segment of the lean export, in file units.
struct BarkSegment {
    int part = 0;  // 0: bark, 1: leaf (whichever texture is bound)
    int slices = 0;
    double base[3] = {0, 0, 0};  // the base ring's centre
    double axis[3] = {0, 0, 1};  // unit, base to top
    double u[3] = {1, 0, 0};     // unit: where a slice at angle a points is sin a * u + cos a * v
    double v[3] = {0, 1, 0};
    double length = 0;
    double baseRadius = 0, topRadius = 0;
    double normalZ = 0;          // the normal's share along the axis, as GLU's
    bool side = true;            // false: a flat cylinder, its normals along the axis alone
    double around = 1, along = 1;  // image repeats round and along
    double distance = 0;         // along the branch, at the base
    float gravelius = 0, weibull = 0;
    float color[4] = {1, 1, 1, 1};
};

// The lean export's bark: each segment's rings, a segment that continues
// its branch sharing the ring at the joint with the one below it. A joint
// of two rings alike (same place, girth, slices, colour and image repeats)
// shares one ring in the plane halfway between the two segments' ends, on
// both segments' surfaces (a mitre), its normals between theirs; the upper
// segment's slices turn to meet the lower's, so nothing twists. A kink too
// sharp for the segments' lengths keeps two rings. The image's t runs on
// along the branch. A ring of no radius is one vertex.
//
// The generator draws a branch's next segment only after the whole minor
// subtree of its fork, so each segment waits, open, until its branch goes
// on (or cannot any more) before its triangles are written.
class WeldedBark {
public:
    WeldedBark(ExportSink& sink, bool wind) : sink_(sink), wind_(wind) {}

    void add(const BarkSegment& segment);
    // Writes every segment still open; call once the frame is drawn.
    void flush();

private:
    struct Ring {
        int part = 0;
        bool point = false;
        std::vector<float> data;      // per vertex: position, normal, s, t
        std::vector<uint32_t> index;  // where written, or kUnwritten
        float color[4];
        float wind[3];
        size_t size() const { return index.size(); }
    };
    struct End {
        BarkSegment segment;
        double phase = 0;  // the slices' turn from GLU's
        double t = 0;      // the image's t at the base
        Ring base, top;
    };

    static constexpr uint32_t kUnwritten = UINT32_MAX;

    // The open end a segment continues, or -1.
    int continued(const BarkSegment& s) const;
    // Moves e's top ring into the joint with s and gives s's phase; false
    // where the kink is too sharp.
    bool join(End& e, const BarkSegment& s, double& phase);
    void makeRing(const BarkSegment& s, double phase, bool top, double t, Ring& ring);
    void write(End& e);
    uint32_t written(Ring& ring, size_t i);

    ExportSink& sink_;
    bool wind_;
    std::vector<End> ends_;  // ends_[0..open_) are open, the newest last
    size_t open_ = 0;
    End next_;
    GluTessellation tables_;  // GLU's sines, which the phase turns on
};

}  // namespace fernwick
