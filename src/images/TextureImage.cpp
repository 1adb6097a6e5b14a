#include "images/TextureImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <string>

#include "safewrite/FailureMessage.h"
#include "safewrite/ReadFiles.h"
#include "images/JpegScans.h"
#include "designfiles/QuotedText.h"
#include "images/TextureLookup.h"
#include "model/TexturePixels.h"

namespace fernwick {

namespace {

const char* const kLoadFailedPrefix = "Load image failed:\n";
std::string cannotRead(const std::string& file) {
    return "The file " + quoted(file, kPathQuoteLimit) + " cannot be opened or is not an image it can read.";
}

// Opens path only when it is a regular file. A pipe or a device could keep
// the program waiting for ever, so opening never waits, and the kind is
// checked on what was opened rather than on the name beforehand.
bool openRegularFile(const QString& path, QFile& file) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    ReadFiles::note(info.st_dev, info.st_ino);
    return true;
}

// Only the top-left corner is used, so a JPEG read row by row (as cameras
// write them) decodes only that far and any photo fits in the decoder's
// memory limit. Every other image is decoded whole, and that limit still
// turns away one that claims a huge size.
QImage decodeCorner(QFile& file, std::string& refusal) {
    const JpegLayout jpeg = readJpegLayout(file);
    if (jpeg.tooManySegments) {
        refusal = "it is a JPEG of more than " + std::to_string(kMaxJpegSegments) +
                  " segments, far more than any image needs, which would take the decoder hours to read.";
        return QImage();
    }
    const bool rowByRow = jpeg.rowByRow;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (rowByRow && (size.width() > kTextureSize || size.height() > kTextureSize))
        reader.setClipRect(QRect(0, 0, std::min(size.width(), kTextureSize), std::min(size.height(), kTextureSize)));
    return reader.read();
}

}  // namespace

bool loadTextureImage(const std::string& path, PixelBuffer& buffer, Prompts& prompts,
                      const std::string& designFolder) {
    const std::string located = locateTextureFile(path, designFolder);
    const QString name = QString::fromStdString(located);
    QFile file(name);
    QImage image;
    // The built-in copies are Qt resources, which no system call can open.
    const bool opened = located.rfind(":/", 0) == 0 ? file.open(QIODevice::ReadOnly) : openRegularFile(name, file);
    std::string refusal;
    if (opened) image = decodeCorner(file, refusal);
    if (image.isNull()) {
        const std::string reason = refusal.empty() ? cannotRead(located)
                                                   : "The file " + quoted(located, kPathQuoteLimit) + " is refused: " +
                                                         refusal;
        prompts.showError(failureMessage(kLoadFailedPrefix, kGenericFailure, reason));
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
            storeTexel(buffer.data() + (y * kTextureSize + x) * 4, r, g, b);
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
