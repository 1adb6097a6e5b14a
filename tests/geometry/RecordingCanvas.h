#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Canvas.h"

namespace fernwick {

// Keeps every primitive it is given (up to a cap, counting the rest) with
// the colour and texture current when it was drawn.
class RecordingCanvas : public Canvas {
public:
    enum class Kind { Cylinder, Disk, LineLoop };

    struct Primitive {
        Kind kind;
        Mat4 modelview;
        double a, b, c;  // cylinder: base, top, height; disk: inner, outer
        int slices, stacksOrLoops;
        float color[4];
        int texture;  // -1 none yet, else the TextureSlot bound
        std::vector<double> vertices;  // line loops: x, y, z per vertex
    };

    explicit RecordingCanvas(size_t cap = 200000) : cap_(cap) {}

    void setColor(float r, float g, float b, float a) override {
        color_[0] = r;
        color_[1] = g;
        color_[2] = b;
        color_[3] = a;
    }
    void bindTexture(TextureSlot texture) override { texture_ = static_cast<int>(texture); }
    void cylinder(const Mat4& m, double base, double top, double height, int slices, int stacks) override {
        add(Kind::Cylinder, m, base, top, height, slices, stacks);
    }
    void disk(const Mat4& m, double inner, double outer, int slices, int loops) override {
        add(Kind::Disk, m, inner, outer, 0, slices, loops);
    }
    void beginLineLoop(const Mat4& m) override {
        ++openLoops;
        inLoop_ = add(Kind::LineLoop, m, 0, 0, 0, 0, 0);
    }
    void lineVertex(double x, double y, double z) override {
        ++vertexCount;
        if (openLoops != 1) ++misplacedVertices;
        if (inLoop_ && loopVertices_ < 4096) {
            ++loopVertices_;
            primitives.back().vertices.insert(primitives.back().vertices.end(), {x, y, z});
        }
    }
    void endLineLoop() override {
        --openLoops;
        inLoop_ = false;
        loopVertices_ = 0;
    }

    std::vector<const Primitive*> ofKind(Kind kind) const {
        std::vector<const Primitive*> out;
        for (const Primitive& p : primitives)
            if (p.kind == kind) out.push_back(&p);
        return out;
    }

    int texture() const { return texture_; }

    std::vector<Primitive> primitives;
    int64_t total = 0;  // every primitive, kept or not
    int64_t vertexCount = 0;
    int openLoops = 0;
    int64_t misplacedVertices = 0;  // vertices outside a begin/end pair

private:
    bool add(Kind kind, const Mat4& m, double a, double b, double c, int slices, int stacks) {
        ++total;
        if (primitives.size() >= cap_) return false;
        Primitive p{kind, m, a, b, c, slices, stacks, {color_[0], color_[1], color_[2], color_[3]}, texture_, {}};
        primitives.push_back(std::move(p));
        return true;
    }

    size_t cap_;
    float color_[4] = {0, 0, 0, 0};
    int texture_ = -1;
    bool inLoop_ = false;
    int loopVertices_ = 0;
};

}  // namespace fernwick
