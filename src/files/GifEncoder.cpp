/*
 * Encodes packed 8-bit RGB pixels as a single-image GIF in memory. A palette is chosen first,
 * exact if the image has at most 256 colours and otherwise a fixed colour cube, and each pixel
 * becomes an index into it. The indices then go line by line through giflib, whose output callback
 * collects the bytes in a string. The caller's string is replaced only after the encoder has
 * closed without error.
 */
#include "files/GifEncoder.h"

#include <gif_lib.h>

#include <unordered_map>
#include <vector>

namespace fernwick {

namespace {

struct Palette {
    std::vector<GifColorType> colors;
    std::vector<GifPixelType> indices;  // one per pixel
};

// Puts a colour in one integer as a map key: 255, 128, 0 becomes 0xFF8000.
uint32_t packed(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

// Exact colours while there are few enough of them (flat renders often do).
bool exactPalette(const uint8_t* rgb, std::size_t pixels, Palette& palette) {
    std::unordered_map<uint32_t, GifPixelType> seen;
    palette.indices.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgb + i * 3;
        auto found = seen.find(packed(p));
        if (found == seen.end()) {
            // The 257th distinct colour ends the attempt. What has been filled in by then is left
            // behind, and cubePalette clears or overwrites it.
            if (seen.size() == 256) return false;
            found = seen.emplace(packed(p), static_cast<GifPixelType>(seen.size())).first;
            palette.colors.push_back(GifColorType{p[0], p[1], p[2]});
        }
        palette.indices[i] = found->second;
    }
    return true;
}

// Six levels of red and blue, seven of green, where the eye is keenest.
void cubePalette(const uint8_t* rgb, std::size_t pixels, Palette& palette) {
    constexpr int kRed = 6, kGreen = 7, kBlue = 6;
    // 6 * 7 * 6 = 252 colours, which fits the 256 an index can address. Blue varies fastest, and
    // the index formula below depends on this order.
    palette.colors.clear();
    for (int r = 0; r < kRed; ++r)
        for (int g = 0; g < kGreen; ++g)
            for (int b = 0; b < kBlue; ++b)
                palette.colors.push_back(GifColorType{static_cast<GifByteType>(r * 255 / (kRed - 1)),
                                                      static_cast<GifByteType>(g * 255 / (kGreen - 1)),
                                                      static_cast<GifByteType>(b * 255 / (kBlue - 1))});
    // Rounds to the nearest level: 128 with six levels gives (640 + 127) / 255 = 3, whose palette
    // value is 3 * 255 / 5 = 153.
    auto level = [](uint8_t v, int levels) { return (v * (levels - 1) + 127) / 255; };
    palette.indices.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgb + i * 3;
        // Pure red has levels 5, 0, 0 and so index (5 * 7 + 0) * 6 + 0 = 210.
        palette.indices[i] = static_cast<GifPixelType>(
            (level(p[0], kRed) * kGreen + level(p[1], kGreen)) * kBlue + level(p[2], kBlue));
    }
}

// Giflib takes a returned count other than length as a write error.
int appendOutput(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

}  // namespace

bool encodeGif(const uint8_t* rgb, int width, int height, std::string& out, std::string* reason) {
    auto fail = [reason](const char* text) {
        if (reason) *reason = text;
        return false;
    };
    if (!rgb || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return fail("A GIF image is 1 to 65535 pixels wide and high.");

    // Widened before multiplying, since 65535 * 65535 does not fit an int.
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    Palette palette;
    if (!exactPalette(rgb, pixels, palette)) cubePalette(rgb, pixels, palette);

    int colorCount = 2;  // a colour map's size is a power of two
    while (colorCount < static_cast<int>(palette.colors.size())) colorCount *= 2;
    // The unused entries are padded with black: 5 colours give a map of 8, and a single colour a
    // map of 2.
    palette.colors.resize(colorCount, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(colorCount, palette.colors.data());
    if (!map) return fail("The GIF colour map could not be made.");

    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendOutput, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return fail("The GIF encoder could not be started.");
    }
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, palette.indices.data() + static_cast<std::size_t>(y) * width, width) == GIF_OK;
    // Closing writes the end of the stream and releases the encoder, so it runs even after an
    // earlier step has failed.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) return fail("The GIF encoder failed.");
    out = std::move(bytes);
    return true;
}

}  // namespace fernwick
