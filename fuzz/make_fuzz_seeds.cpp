// Writes the seed corpora for the fuzz targets: small valid parameter files
// and tiny images of each format the loader is offered.
//   make_fuzz_seeds OUTPUT_DIR   (writes OUTPUT_DIR/parameter and OUTPUT_DIR/texture)
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "images/GifEncoder.h"
#include "designfiles/ParameterFile.h"
#include "model/DefaultParameters.h"

using namespace fernwick;

namespace {

bool save(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given, line endings included, because some seeds differ only
    // in those.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

std::string written(const TreeParams& params, const CurvePairs& curves) {
    std::ostringstream out;
    std::string error;
    if (!writeParameters(out, params, curves, &error))
        std::fprintf(stderr, "write failed: %s\n", error.c_str());
    return out.str();
}

// Drops every carriage return, not only those in front of a line feed.
std::string withoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// The two path lines as they are, then every token on one line.
std::string oneLineTokens(const std::string& text) {
    std::string lf = withoutCarriageReturns(text);
    // The inner find gives the end of the first line, the outer one the end of the second, and the
    // last + 1 steps past it. For "a\nb\nc" the finds give 1 and 3, so afterPaths is 4 and the
    // rest is "c".
    std::size_t afterPaths = lf.find('\n', lf.find('\n') + 1) + 1;
    std::string out = lf.substr(0, afterPaths);
    std::istringstream tokens(lf.substr(afterPaths));
    std::string token;
    bool first = true;
    // Extraction skips any run of blanks and line feeds, so the old line structure is lost and
    // single spaces take its place.
    while (tokens >> token) {
        out += (first ? "" : " ") + token;
        first = false;
    }
    return out + "\n";
}

bool writeParameterSeeds(const std::string& dir) {
    TreeParams params{};
    CurvePairs curves;
    setDefaultDesign(params, curves);
    const std::string defaults = written(params, curves);
    bool ok = save(dir + "/default.tree", defaults);
    ok = save(dir + "/default-lf.tree", withoutCarriageReturns(defaults)) && ok;
    ok = save(dir + "/one-line.tree", oneLineTokens(defaults)) && ok;

    // Three points on every curve, a vertical step, exponents and negatives.
    for (CurvePair& pair : curves) {
        pair.gravelius = {{0, 0.2}, {0.4, 0.7}, {1, 0.3}};
        pair.weibull = {{0, 0.9}, {0.5, 0.1}, {1, 0.6}};
    }
    curves[1].weibull = {{0, 0.5}, {0.5, 0.2}, {0.5, 0.8}, {1, 0.5}};
    params.trunkHeight = 123456789.0;
    params.strandThickness = 0.00001f;
    params.phyllotaxisAngle = -137.5;
    params.showLeaves = false;
    params.leafType = 4;
    params.leafDensity = 12;
    setPath(params.barkTexturePath, "textures\\bark.png");
    setPath(params.leafTexturePath, "");
    ok = save(dir + "/three-points.tree", written(params, curves)) && ok;

    // Long curves: every one of 240 points, tens of kilobytes in all, past
    // libFuzzer's default input length.
    for (CurvePair& pair : curves) {
        for (ParamCurve* curve : {&pair.gravelius, &pair.weibull}) {
            curve->clear();
            for (int i = 0; i < 240; ++i) curve->push_back({i / 239.0, 0.5 + 0.4 * ((i * 37) % 11 - 5) / 5.0});
        }
    }
    ok = save(dir + "/long-curves.tree", written(params, curves)) && ok;
    return ok;
}

// Every third diagonal is white and the rest coloured: (1, 2) sums to 3 and is white, (1, 1) sums
// to 2 and becomes (40, 30, 190). The loader has to treat the two differently, as its output may
// hold no opaque white. qRgb keeps the low eight bits of each channel, so wide samples wrap: x = 7
// gives red 280, stored as 24.
QImage sample(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? qRgb(255, 255, 255) : qRgb(40 * x, 30 * y, 200 - 10 * x));
    return image;
}

bool saveImage(const QImage& image, const std::string& path, const char* format, bool progressive = false) {
    // The format is named outright, so it does not depend on the file's suffix.
    QImageWriter writer(QString::fromStdString(path), format);
    writer.setProgressiveScanWrite(progressive);
    if (writer.write(image)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

bool writeTextureSeeds(const std::string& dir) {
    const QImage image = sample(6, 5);
    bool ok = saveImage(image, dir + "/tiny.bmp", "bmp");
    ok = saveImage(image, dir + "/tiny.png", "png") && ok;
    ok = saveImage(image, dir + "/tiny.jpg", "jpg") && ok;

    // With an alpha channel, which the loader ignores.
    QImage alpha = sample(4, 4).convertToFormat(QImage::Format_ARGB32);
    alpha.setPixel(1, 1, qRgba(255, 255, 255, 0));
    alpha.setPixel(2, 1, qRgba(10, 20, 30, 0));
    ok = saveImage(alpha, dir + "/alpha.png", "png") && ok;

    // Other pixel layouts and codec paths: palette, one bit, grey, progressive,
    // and a picture wider than the texture, which is cut.
    ok = saveImage(image.convertToFormat(QImage::Format_Indexed8), dir + "/palette.png", "png") && ok;
    ok = saveImage(image.convertToFormat(QImage::Format_Mono), dir + "/mono.bmp", "bmp") && ok;
    ok = saveImage(image.convertToFormat(QImage::Format_Grayscale8), dir + "/grey.png", "png") && ok;
    ok = saveImage(sample(9, 7), dir + "/progressive.jpg", "jpg", true) && ok;
    ok = saveImage(sample(300, 2), dir + "/wide.png", "png") && ok;
    // The whole corner a texture keeps, as a camera would write it.
    ok = saveImage(sample(256, 256), dir + "/corner.jpg", "jpg") && ok;

    // The codecs here read GIF but do not write it; our own encoder does.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string pixels, gif, reason;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<std::size_t>(rgb.width() * 3));
    if (!encodeGif(reinterpret_cast<const uint8_t*>(pixels.data()), rgb.width(), rgb.height(), gif, &reason)) {
        std::fprintf(stderr, "gif: %s\n", reason.c_str());
        return false;
    }
    return save(dir + "/tiny.gif", gif) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUTPUT_DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    // The results are not checked: a directory left by an earlier run is fine, and any other
    // failure shows when the first seed cannot be saved. mkdir makes one level only, so OUTPUT_DIR
    // itself must exist.
    mkdir((root + "/parameter").c_str(), 0755);
    mkdir((root + "/texture").c_str(), 0755);
    // The texture seeds are written only when all the parameter seeds were.
    const bool ok = writeParameterSeeds(root + "/parameter") && writeTextureSeeds(root + "/texture");
    return ok ? 0 : 1;
}
