#pragma once

#include <cstdint>
#include <vector>

namespace fernwick {

// An alpha-tested picture made ready for clients that build their own
// mipmaps by averaging 2 x 2 texels (every glTF viewer and engine does, and
// a PNG cannot carry levels of ours). Averaging turns a leaf's edge texels
// grey in alpha and, with a clear ground of black, dark in colour: far away
// a fixed cutoff of one half lets the leaf vanish and what is left turns
// pale or black. So the clear texels take the colour of the picture nearby,
// and the cutoff is chosen low enough that every averaged level keeps at
// least the share of passing texels the full-size picture has.
// How a mask's cutoff is chosen (see MaskedLeafImage::coverageCutoff):
// levels whose smaller side is under smallestSide texels are taken to be
// drawn by no client, and each keeps the full-size share of coverage over
// coverageScale (for pictures drawn overlapping, which together cover more
// than each).
struct MaskCutoffRule {
    int smallestSide = 1;
    double coverageScale = 1.0;
};

class MaskedLeafImage {
public:
    // rgba: width * height texels, row after row; alpha 0 is clear. With a
    // tint (red, green, blue bytes) the visible texels are multiplied by it
    // as the window's texturing does, in the 8-bit values it sees: a client
    // multiplies a factor in linear light, which darkens dark colours more.
    MaskedLeafImage(const uint8_t* rgba, int width, int height, const uint8_t* tint = nullptr,
                    const MaskCutoffRule& rule = MaskCutoffRule());

    // The picture with its clear texels coloured (their alpha stays 0).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The alpha cutoff for the material, in (0, 0.5].
    double cutoff() const { return cutoff_; }

    // The cutoff alone: the lowest, over the averaged levels down to the
    // last whose smaller side is at least rule.smallestSide (1: down to
    // 1 x 1), of the alpha that as many texels reach as the level's share
    // of coverage asks (see MaskCutoffRule), a little below it for the
    // client's 8-bit rounding.
    static double coverageCutoff(const uint8_t* rgba, int width, int height, const MaskCutoffRule& rule = MaskCutoffRule());
    // Gives every clear texel the mean colour of the nearest block of the
    // averaged levels that holds any visible texel.
    static void spreadColour(uint8_t* rgba, int width, int height);

private:
    std::vector<uint8_t> pixels_;
    double cutoff_ = 0.5;
};

}  // namespace fernwick
