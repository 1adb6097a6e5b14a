#include "files/TextureImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <vector>

#include "files/FailureMessage.h"
#include "files/JpegScans.h"

#ifndef FERNWICK_DATA_DIR
#define FERNWICK_DATA_DIR ""
#endif

namespace fernwick {

namespace {

const char* const kLoadFailedPrefix = "Load image failed:\n";
const char* const kCannotRead = "The file cannot be opened or is not an image it can read.";

std::string executableDir() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    std::string exe(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Where a stored path may be found: as given (relative to the working
// directory), then beside the executable and in the installed data folder,
// so the default images are found when the program starts elsewhere.
std::vector<QString> candidatePaths(const std::string& stored) {
    std::string local = stored;
    for (char& c : local) {
        if (c == '\\') c = '/';
    }
    std::vector<QString> paths{QString::fromStdString(local)};
    // Here a backslash may also be part of a file name the dialog returned.
    if (local != stored) paths.push_back(QString::fromStdString(stored));
    if (!local.empty() && local[0] != '/') {
        const std::string exeDir = executableDir();
        if (!exeDir.empty()) paths.push_back(QString::fromStdString(exeDir + "/" + local));
        const std::string dataDir = FERNWICK_DATA_DIR;
        if (!dataDir.empty()) paths.push_back(QString::fromStdString(dataDir + "/" + local));
    }
    return paths;
}

QString locate(const std::string& stored) {
    const std::vector<QString> paths = candidatePaths(stored);
    for (const QString& p : paths) {
        if (QFileInfo(p).isFile()) return p;
    }
    return paths.front();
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
    return true;
}

// Only the top-left corner is used, so a JPEG read row by row (as cameras
// write them) decodes only that far and any photo fits in the decoder's
// memory limit. Every other image is decoded whole, and that limit still
// turns away one that claims a huge size.
QImage decodeCorner(QFile& file) {
    const bool rowByRow = isSingleScanJpeg(file);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (rowByRow && (size.width() > kTextureSize || size.height() > kTextureSize))
        reader.setClipRect(QRect(0, 0, std::min(size.width(), kTextureSize), std::min(size.height(), kTextureSize)));
    return reader.read();
}

}  // namespace

bool loadTextureImage(const std::string& path, PixelBuffer& buffer, Prompts& prompts) {
    QFile file;
    QImage image;
    if (openRegularFile(locate(path), file)) image = decodeCorner(file);
    if (image.isNull()) {
        prompts.showError(failureMessage(kLoadFailedPrefix, kGenericFailure, kCannotRead));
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
                       bool loadLeaf, Prompts& prompts) {
    if (loadBark) loadTextureImage(barkPath ? barkPath : "", model.barkPixels, prompts);
    if (loadLeaf) loadTextureImage(leafPath ? leafPath : "", model.leafPixels, prompts);
}

}  // namespace fernwick
