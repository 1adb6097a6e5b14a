/*
 * Encodes RGB pixels as BMP, JPEG, GIF or PNG and puts the result at a path in one atomic write.
 * The extension picks a row of a table, whose format name sends GIF to encodeGif and the rest
 * through Qt. The file's bytes are built in memory first, so a picture that cannot be encoded
 * never reaches the disk.
 */
#include "images/ImageExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstring>

#include "safewrite/AtomicFile.h"
#include "safewrite/FailureMessage.h"
#include "safewrite/FileNames.h"
#include "images/GifEncoder.h"

namespace fernwick {

namespace {

struct Encoder {
    const char* format;  // QImage's name, or GIF for our own encoder
    // Unused slots are null and encoderFor skips them; JPEG fills four of the five.
    const char* extensions[5];
};

const Encoder kEncoders[] = {
    {"BMP", {"bmp", "dib"}},
    {"JPEG", {"jpg", "jpeg", "jpe", "jfif"}},
    {"GIF", {"gif"}},
    {"PNG", {"png"}},
};

const Encoder* encoderFor(const std::string& extension) {
    for (const Encoder& encoder : kEncoders) {
        for (const char* e : encoder.extensions) {
            // The match is exact, so "JPG" finds nothing: callers pass lower case without the dot.
            if (e && extension == e) return &encoder;
        }
    }
    return nullptr;
}

bool encodeWithQt(const char* format, const uint8_t* rgb, int width, int height, std::string& out) {
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) return false;
    // Qt pads each scan line to a multiple of four bytes, so rows are copied one at a time: 5
    // pixels are 15 bytes in a line of 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgb + static_cast<std::size_t>(y) * width * 3, static_cast<std::size_t>(width) * 3);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) return false;
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace

std::string saveImageFailure(const std::string& description) {
    return failureMessage("Save image failed:\n", kGenericFailure, description);
}

bool imageFormatKnown(const std::string& extension) { return encoderFor(extension) != nullptr; }

bool encodeImage(const std::string& format, const uint8_t* rgb, int width, int height, std::string& bytes,
                 std::string* errorMessage) {
    auto fail = [errorMessage](const std::string& description) {
        if (errorMessage) *errorMessage = saveImageFailure(description);
        return false;
    };
    const Encoder* encoder = encoderFor(format);
    if (!encoder) return fail("No image encoder is known for the extension of this file name.");
    if (!rgb || width <= 0 || height <= 0) return fail("There is no picture to save.");

    std::string reason;
    const bool encoded = std::strcmp(encoder->format, "GIF") == 0
                             ? encodeGif(rgb, width, height, bytes, &reason)
                             : encodeWithQt(encoder->format, rgb, width, height, bytes);
    // Only encodeGif is given reason, so a failure inside Qt gets the general text.
    if (!encoded) return fail(reason.empty() ? "The image encoder failed." : reason);
    return true;
}

bool saveImage(const std::string& path, const uint8_t* rgb, int width, int height, std::string* errorMessage,
               const std::string& format) {
    auto fail = [errorMessage](const std::string& description) {
        if (errorMessage) *errorMessage = saveImageFailure(description);
        return false;
    };
    std::string bytes;
    const std::string extension = format.empty() ? fileExtensionLower(path) : format;
    // encodeImage has already filled *errorMessage, and calling fail here would overwrite its more
    // exact text.
    if (!encodeImage(extension, rgb, width, height, bytes, errorMessage)) return false;
    std::string reason;

    switch (writeFileAtomically(path, bytes, &reason)) {
    case AtomicWriteResult::Written: return true;
    case AtomicWriteResult::CannotOpen: return fail("The file cannot be created: " + reason + ".");
    // Both leave the switch for the shared message at the end.
    case AtomicWriteResult::WriteFailed:
    case AtomicWriteResult::WriteFailedPartly: break;
    }
    return fail("The file cannot be written: " + reason + ".");
}

}  // namespace fernwick
