#include "files/TextureImage.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include "files/FailureMessage.h"
#include "files/TextureLookup.h"

namespace fernwick {

namespace {

const char* const kLoadFailedPrefix = "Load image failed:\n";
std::string cannotRead(const std::string& file) {
    return "The file \"" + file + "\" cannot be opened or is not an image it can read.";
}

}  // namespace

bool loadTextureImage(const std::string& path, PixelBuffer& buffer, Prompts& prompts,
                      const std::string& designFolder) {
    const std::string file = locateTextureFile(path, designFolder);
    QImageReader reader(QString::fromStdString(file));
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        prompts.showError(failureMessage(kLoadFailedPrefix, kGenericFailure, cannotRead(file)));
        return false;
    }
    // Non-premultiplied, so transparent texels keep their stored colour.
    image = image.convertToFormat(QImage::Format_ARGB32);

    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < kTextureSize; ++y) {
        const QRgb* row = y < height ? reinterpret_cast<const QRgb*>(image.constScanLine(y)) : nullptr;
        for (int x = 0; x < kTextureSize; ++x) {
            uint8_t r = 255, g = 255, b = 255;
            if (row && x < width) {
                r = static_cast<uint8_t>(qRed(row[x]));
                g = static_cast<uint8_t>(qGreen(row[x]));
                b = static_cast<uint8_t>(qBlue(row[x]));
            }
            uint8_t* texel = buffer.data() + (y * kTextureSize + x) * 4;
            const bool white = r == 255 && g == 255 && b == 255;
            texel[0] = white ? 0 : r;
            texel[1] = white ? 0 : g;
            texel[2] = white ? 0 : b;
            texel[3] = white ? 0 : 255;
        }
    }
    return true;
}

void loadTextureImages(TreeModel& model, const char* barkPath, const char* leafPath, bool loadBark,
                       bool loadLeaf, Prompts& prompts, const std::string& designFolder) {
    if (loadBark) loadTextureImage(barkPath ? barkPath : "", model.barkPixels, prompts, designFolder);
    if (loadLeaf) loadTextureImage(leafPath ? leafPath : "", model.leafPixels, prompts, designFolder);
}

}  // namespace fernwick
