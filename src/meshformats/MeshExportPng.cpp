// The PNG seam natively: Qt's encoder, in a file of its own so that the
// rest of the room builds without Qt.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "meshformats/PngEncoder.h"

namespace fernwick {

bool encodeRgbaPng(const uint8_t* rgba, int width, int height, std::string& png) {
    const QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

}  // namespace fernwick
