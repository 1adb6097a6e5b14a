// Draws the program's default bark and leaf images.
//   make_default_images [OUTPUT_FOLDER]   (default: resources/img)
// Both are 256 x 256 JPEGs. The leaf lies on pure white, which the texture
// loader turns transparent, so the white must survive compression exactly:
// the JPEGs are written without chroma subsampling, and the leaf's edge
// texels are nudged (or, where a block holds too little leaf, trimmed away)
// until every background texel decodes as 255, 255, 255.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr double kPi = 3.14159265358979323846;

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x8da6b343u) ^ (static_cast<uint32_t>(y) * 0xd8163841u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Value noise on a lattice that repeats every `period` cells in x, so the
// bark wraps round a branch without a seam.
double latticeNoise(double x, double y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto corner = [&](int cx, int cy) {
        const int wrapped = ((cx % period) + period) % period;
        return (hash(wrapped, cy, seed) & 0xffff) / 65535.0;
    };
    const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A few octaves; u in [0, 1) across the image, v down it.
double fractalNoise(double u, double v, int basePeriod, double stretch, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    int period = basePeriod;
    for (int octave = 0; octave < 4; ++octave) {
        sum += weight * latticeNoise(u * period, v * period / stretch, period, seed + octave * 101u);
        total += weight;
        weight *= 0.5;
        period *= 2;
    }
    return sum / total;
}

uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

QImage drawBark() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double u = x / double(kSize), v = y / double(kSize);
            // Furrows run along the branch: ridges across u, wandering slowly down v.
            const double warp = fractalNoise(u, v, 4, 6.0, 7u) - 0.5;
            const double ridge = std::fabs(std::sin(kPi * (u * 9 + warp * 2.2)));
            const double furrow = std::pow(ridge, 0.6);
            const double grain = fractalNoise(u, v, 32, 0.5, 19u);
            const double cracks = fractalNoise(u, v, 16, 3.0, 43u);
            const double light = 0.35 + 0.65 * furrow * (0.75 + 0.5 * grain) * (cracks > 0.72 ? 0.6 : 1.0);
            image.setPixel(x, y, qRgb(clampByte(118 * light + 8), clampByte(84 * light + 6), clampByte(56 * light + 4)));
        }
    }
    return image;
}

// The leaf: a pointed blade along a gently bent midrib, with veins a shade
// lighter. Edges are hard: a blended edge would be neither leaf
// nor background after the white turns transparent.
QImage drawLeaf() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    const double tipY = 18, baseY = 238, halfWidth = 74;
    auto midribX = [&](double t) { return 128 + 12 * std::sin(kPi * t); };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double t = (y + 0.5 - tipY) / (baseY - tipY);  // 0 at the tip, 1 at the base
            const double dx = x + 0.5 - midribX(std::clamp(t, 0.0, 1.0));
            if (t <= 0 || t >= 1) continue;
            const double width = halfWidth * std::pow(std::sin(kPi * std::pow(t, 0.85)), 0.9);
            if (std::fabs(dx) >= width) continue;
            const double across = std::fabs(dx) / width;
            // Side veins leave the midrib towards the tip.
            const double veinPhase = (t - across * 0.28) * 11 + 0.5;
            const double vein = std::fabs(veinPhase - std::round(veinPhase)) < 0.06 ? 1.0 : 0.0;
            const double midrib = std::fabs(dx) < 1.6 ? 1.0 : 0.0;
            const double shade = 0.86 + 0.14 * (1 - across) + 0.05 * fractalNoise(x / 256.0, y / 256.0, 16, 1, 5u);
            const double highlight = std::max(vein * 0.5, midrib);
            image.setPixel(x, y, qRgb(clampByte((58 + 60 * highlight) * shade), clampByte((128 + 50 * highlight) * shade),
                                      clampByte((38 + 30 * highlight) * shade)));
        }
    }
    return image;
}

// Baseline JPEG at quality 100 with full-resolution colour: Qt's writer
// always halves the chroma, which tints the white around any coloured edge.
QByteArray encodeJpeg(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return result;
}

bool isWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

// Background texels per 8 x 8 block that do not decode as pure white.
std::vector<int> strayTexels(const QImage& intended, const QByteArray& jpeg) {
    QImage decoded;
    decoded.loadFromData(jpeg, "JPEG");
    decoded = decoded.convertToFormat(QImage::Format_RGB32);
    std::vector<int> stray((kSize / 8) * (kSize / 8), 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (isWhite(intended.pixel(x, y)) && !isWhite(decoded.pixel(x, y))) ++stray[(y / 8) * (kSize / 8) + x / 8];
    return stray;
}

// Each 8 x 8 block is coded on its own, so the leaf texels of a block whose
// white came out off by a level can be jittered until it comes out exact,
// one block independently of the others.
QByteArray searchKeepingWhite(const QImage& drawn, std::vector<int>& stray, uint32_t seed) {
    QImage best = drawn.convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg = encodeJpeg(best);
    stray = strayTexels(drawn, jpeg);
    std::mt19937 random(seed);
    for (int round = 0; round < 1500; ++round) {
        // Stubborn blocks get bolder nudges as the rounds go by.
        const int reach = std::min(3 + round / 60, 24);
        std::uniform_int_distribution<int> jitter(-reach, reach);
        QImage trial = best;
        bool any = false;
        for (int block = 0; block < static_cast<int>(stray.size()); ++block) {
            if (!stray[block]) continue;
            any = true;
            const int bx = (block % (kSize / 8)) * 8, by = (block / (kSize / 8)) * 8;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const QRgb p = drawn.pixel(x, y);
                    if (isWhite(p)) continue;
                    auto nudge = [&](int v) { return std::clamp(v + jitter(random), 0, 254); };
                    trial.setPixel(x, y, qRgb(nudge(qRed(p)), nudge(qGreen(p)), nudge(qBlue(p))));
                }
        }
        if (!any) break;
        const std::vector<int> trialStray = strayTexels(drawn, encodeJpeg(trial));
        bool improved = false;
        for (int block = 0; block < static_cast<int>(stray.size()); ++block) {
            if (trialStray[block] >= stray[block]) continue;
            improved = true;
            stray[block] = trialStray[block];
            const int bx = (block % (kSize / 8)) * 8, by = (block / (kSize / 8)) * 8;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) best.setPixel(x, y, trial.pixel(x, y));
        }
        if (improved) jpeg = encodeJpeg(best);
    }
    return jpeg;
}

// Where a block has too little leaf to jitter, its rim texels are given up
// to the background, a texel deep at a time, and the search runs again.
QByteArray encodeKeepingWhite(QImage drawn, int& left) {
    std::vector<int> stray;
    QByteArray jpeg;
    for (int pass = 0;; ++pass) {
        jpeg = searchKeepingWhite(drawn, stray, 12345u + pass);
        if (pass == 20 || std::all_of(stray.begin(), stray.end(), [](int n) { return n == 0; })) break;
        const QImage before = drawn;
        bool trimmed = false;
        for (int block = 0; block < static_cast<int>(stray.size()); ++block) {
            if (!stray[block]) continue;
            const int bx = (block % (kSize / 8)) * 8, by = (block / (kSize / 8)) * 8;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    if (isWhite(before.pixel(x, y))) continue;
                    const bool rim = (x > 0 && isWhite(before.pixel(x - 1, y))) ||
                                     (x < kSize - 1 && isWhite(before.pixel(x + 1, y))) ||
                                     (y > 0 && isWhite(before.pixel(x, y - 1))) ||
                                     (y < kSize - 1 && isWhite(before.pixel(x, y + 1)));
                    if (!rim) continue;
                    drawn.setPixel(x, y, qRgb(255, 255, 255));
                    trimmed = true;
                }
        }
        if (!trimmed) break;
    }
    left = 0;
    for (int n : stray) left += n;
    return jpeg;
}

bool save(const QByteArray& jpeg, const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.flush()) return true;
    std::fprintf(stderr, "make_default_images: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/img");
    int stray = 0;
    const bool ok = save(encodeJpeg(drawBark()), folder + "/bark256.jpg") &&
                    save(encodeKeepingWhite(drawLeaf(), stray), folder + "/leaf256.jpg");
    if (stray) std::fprintf(stderr, "make_default_images: %d texels round the leaf are not pure white\n", stray);
    return ok && !stray ? 0 : 1;
}
