// The PNG side of mesh export, apart so that the rest builds without Qt.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "meshformats/MeshExport.h"

namespace fernwick {

bool encodeTexturePng(const PixelBuffer& pixels, std::string& png) {
    return encodeRgbaPng(pixels.data(), kTextureSize, kTextureSize, png);
}

bool encodeRgbaPng(const uint8_t* rgba, int width, int height, std::string& png) {
    const QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

}  // namespace fernwick
