/*
 * Turns an RGB picture into an indexed one and writes it through giflib into memory. The picture
 * is first tried with its exact colours, and only when a 257th turns up is a palette built by
 * AdaptivePalette. Either way a Palette leaves that step with one index per pixel, and its colour
 * list is then padded to a size giflib accepts. The encoded bytes gather in a local string that
 * reaches the caller only after the encoder has closed without error.
 */
#include "images/GifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace fernwick {

namespace {

struct Palette {
    std::vector<GifColorType> colors;
    std::vector<GifPixelType> indices;  // one per pixel
};

// One integer per colour, red in the high byte, so colours can be hashed and compared: bytes 255,
// 128, 0 give 0xff8000.
uint32_t packed(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }

// Exact colours while there are few enough of them (flat renders often do).
bool exactPalette(const uint8_t* rgb, std::size_t pixels, Palette& palette) {
    // Maps each packed colour to its position in palette.colors; the two grow together, so the
    // map's size is the next free index.
    std::unordered_map<uint32_t, GifPixelType> seen;
    palette.indices.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgb + i * 3;
        auto found = seen.find(packed(p));
        if (found == seen.end()) {
            // A 257th colour would not fit a one-byte index. The palette is left half filled here,
            // so the caller has to discard it.
            if (seen.size() == 256) return false;
            found = seen.emplace(packed(p), static_cast<GifPixelType>(seen.size())).first;
            palette.colors.push_back(GifColorType{p[0], p[1], p[2]});
        }
        palette.indices[i] = found->second;
    }
    return true;
}

// A palette made from the picture itself: colours that cover a large part
// of it (the background above all) keep their exact value, and the rest are
// split by median cut over a 5-bit-per-channel histogram.
class AdaptivePalette {
public:
    // Reserved colours come first, because their number decides how many entries are left for
    // median cut. The pixels are indexed last, against the finished list. exact_ and bins_ are
    // only added to, so an object serves one picture.
    void build(const uint8_t* rgb, std::size_t pixels, Palette& palette) {
        std::unordered_map<uint32_t, std::size_t> counts;
        for (std::size_t i = 0; i < pixels; ++i) ++counts[packed(rgb + i * 3)];
        reserveDominant(counts, pixels, palette);
        for (const auto& entry : counts) {
            if (exact_.count(entry.first)) continue;
            Bin& bin = bins_[binOf(entry.first)];
            bin.count += entry.second;
            // The sums keep full 8-bit values weighted by pixel count, so a box's mean is that of
            // its real colours and not of the 5-bit bins.
            bin.sum[0] += double(entry.first >> 16) * entry.second;
            bin.sum[1] += double((entry.first >> 8) & 0xff) * entry.second;
            bin.sum[2] += double(entry.first & 0xff) * entry.second;
        }
        // With at most 32 reserved colours, at least 224 entries remain.
        medianCut(256 - static_cast<int>(palette.colors.size()), palette);
        palette.indices.resize(pixels);
        // -1 marks a bin whose nearest entry has not been searched for yet.
        nearest_.assign(kBins, -1);
        for (std::size_t i = 0; i < pixels; ++i) palette.indices[i] = indexOf(rgb + i * 3, palette);
    }

private:
    static constexpr int kBins = 32 * 32 * 32;
    static constexpr int kMaxExact = 32;
    struct Bin {
        std::size_t count = 0;
        double sum[3] = {0, 0, 0};
    };
    struct Box {
        std::vector<int> bins;
        std::size_t count = 0;
    };

    // Packs the top five bits of each channel: 0xff8000 has 31, 16 and 0, which gives bin 31 *
    // 1024 + 16 * 32 + 0 = 32256.
    static int binOf(uint32_t c) { return int((c >> 19) & 31) << 10 | int((c >> 11) & 31) << 5 | int((c >> 3) & 31); }
    // Takes one channel back out of a bin number; k is 0 for red, 1 for green, 2 for blue.
    static int channel(int bin, int k) { return (bin >> (10 - 5 * k)) & 31; }

    void reserveDominant(const std::unordered_map<uint32_t, std::size_t>& counts, std::size_t pixels,
                         Palette& palette) {
        std::vector<std::pair<std::size_t, uint32_t>> big;
        for (const auto& entry : counts)
            if (entry.second * 200 >= pixels) big.push_back({entry.second, entry.first});  // half a percent
        // Equal counts are ordered by colour value, so the choice does not depend on the hash
        // map's iteration order.
        std::sort(big.begin(), big.end(), std::greater<>());
        if (big.size() > kMaxExact) big.resize(kMaxExact);
        for (const auto& b : big) {
            exact_[b.second] = static_cast<GifPixelType>(palette.colors.size());
            palette.colors.push_back(GifColorType{GifByteType(b.second >> 16), GifByteType((b.second >> 8) & 0xff),
                                                  GifByteType(b.second & 0xff)});
        }
    }

    void medianCut(int entries, Palette& palette) {
        std::vector<Box> boxes(1);
        for (int b = 0; b < kBins; ++b)
            if (bins_[b].count) {
                boxes[0].bins.push_back(b);
                boxes[0].count += bins_[b].count;
            }
        if (boxes[0].bins.empty()) return;
        while (static_cast<int>(boxes.size()) < entries) {
            // Split the most populous box that still holds two bins, along its widest channel.
            int pick = -1;
            // On equal counts the earlier box is kept, since the comparison is strict.
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
                if (boxes[i].bins.size() > 1 && (pick < 0 || boxes[i].count > boxes[pick].count)) pick = i;
            // Each box is down to one bin or fewer, so the palette simply stays smaller than it
            // could be.
            if (pick < 0) break;
            Box& box = boxes[pick];
            int widest = 0, widestRange = -1;
            for (int k = 0; k < 3; ++k) {
                int lo = 31, hi = 0;
                for (int b : box.bins) {
                    lo = std::min(lo, channel(b, k));
                    hi = std::max(hi, channel(b, k));
                }
                if (hi - lo > widestRange) widestRange = hi - lo, widest = k;
            }
            std::sort(box.bins.begin(), box.bins.end(),
                      [widest](int a, int b) { return channel(a, widest) < channel(b, widest); });
            std::size_t half = 0;
            std::size_t cut = 0;
            while (cut + 1 < box.bins.size() && (half += bins_[box.bins[cut]].count) * 2 < box.count) ++cut;
            Box upper;
            upper.bins.assign(box.bins.begin() + static_cast<long>(cut) + 1, box.bins.end());
            box.bins.resize(cut + 1);
            for (int b : upper.bins) upper.count += bins_[b].count;
            box.count -= upper.count;
            // This may move the boxes in memory, so the reference box must not be used after it.
            boxes.push_back(std::move(upper));
        }
        for (const Box& box : boxes) {
            double sum[3] = {0, 0, 0};
            for (int b : box.bins)
                for (int k = 0; k < 3; ++k) sum[k] += bins_[b].sum[k];
            // Adding 0.5 before the cast rounds to nearest: a sum of 301 over 2 pixels is 150.5
            // and becomes 151.
            auto mean = [&](int k) { return static_cast<GifByteType>(sum[k] / double(box.count) + 0.5); };
            palette.colors.push_back(GifColorType{mean(0), mean(1), mean(2)});
        }
    }

    // Reserved colours are looked up first, because other colours may share their bin and the
    // bin's cached answer could be a different entry.
    GifPixelType indexOf(const uint8_t* p, const Palette& palette) {
        const uint32_t c = packed(p);
        const auto exact = exact_.find(c);
        if (exact != exact_.end()) return exact->second;
        int& cached = nearest_[binOf(c)];
        if (cached < 0) {
            // Every colour of a bin takes the entry nearest to the bin's centre:
            // one search per bin, and at most half a bin from the best entry.
            const int centre[3] = {int(p[0] & 0xf8) + 4, int(p[1] & 0xf8) + 4, int(p[2] & 0xf8) + 4};
            long best = -1;
            for (std::size_t i = 0; i < palette.colors.size(); ++i) {
                const GifColorType& q = palette.colors[i];
                const long d = long(q.Red - centre[0]) * (q.Red - centre[0]) +
                               long(q.Green - centre[1]) * (q.Green - centre[1]) +
                               long(q.Blue - centre[2]) * (q.Blue - centre[2]);
                // cached refers into nearest_, so this also stores the answer for later pixels of
                // the bin. On equal distances the lower index wins.
                if (best < 0 || d < best) best = d, cached = static_cast<int>(i);
            }
        }
        return static_cast<GifPixelType>(cached);
    }

    std::unordered_map<uint32_t, GifPixelType> exact_;
    std::vector<Bin> bins_ = std::vector<Bin>(kBins);
    std::vector<int> nearest_;
};

// giflib's write callback. UserData is the string given to EGifOpen, and returning the full length
// reports success.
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

    // Widened before multiplying: 65535 * 65535 does not fit in an int.
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    Palette palette;
    if (!exactPalette(rgb, pixels, palette)) {
        // Drops what the failed exact attempt left behind; otherwise its 256 colours would take up
        // the whole palette.
        palette = Palette();
        AdaptivePalette().build(rgb, pixels, palette);
    }

    int colorCount = 2;  // a colour map's size is a power of two
    while (colorCount < static_cast<int>(palette.colors.size())) colorCount *= 2;
    // Five colours become a map of eight with three black entries at the end. Padding comes after
    // indexing, so no pixel refers to it.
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
    // The palette goes in as the screen's global map; the image is not interlaced and has no map
    // of its own.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, palette.indices.data() + static_cast<std::size_t>(y) * width, width) == GIF_OK;
    // Closing is needed after a failure too, to release the encoder. It also writes the end of the
    // stream, so bytes is complete only after this call.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) return fail("The GIF encoder failed.");
    out = std::move(bytes);
    return true;
}

}  // namespace fernwick
