/*
 * Walks a JPEG's marker segments up to the first scan to tell whether that scan holds all
 * components of a sequential frame. MarkerReader supplies bytes and big-endian words, scanHeaders
 * interprets them, and isSingleScanJpeg rewinds the device. Anything malformed, cut short or of
 * another frame type counts as false.
 */
#include "images/JpegScans.h"

#include <QByteArray>
#include <QIODevice>

namespace fernwick {

namespace {

// Far more segments than any real header holds before its first scan.
constexpr int kMaxSegments = 4096;

class MarkerReader {
public:
    explicit MarkerReader(QIODevice& device) : device_(device) {}

    bool byte(int& value) {
        char c;
        if (!device_.getChar(&c)) return false;
        value = static_cast<unsigned char>(c);
        return true;
    }
    // The high byte comes first: 0x01 0x2c is 300.
    bool word(int& value) {
        int high, low;
        if (!byte(high) || !byte(low)) return false;
        value = high << 8 | low;
        return true;
    }
    bool skip(int count) { return device_.seek(device_.pos() + count); }

private:
    QIODevice& device_;
};

bool isSequentialFrame(int marker) { return marker == 0xc0 || marker == 0xc1; }

// Every other frame type: progressive, lossless, hierarchical, arithmetic.
bool isOtherFrame(int marker) {
    // 0xc4, 0xc8 and 0xcc lie in the same range but do not start a frame.
    return marker >= 0xc2 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool scanHeaders(MarkerReader& in) {
    int first, second;
    if (!in.byte(first) || !in.byte(second) || first != 0xff || second != 0xd8) return false;
    int components = 0;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        int c, marker;
        if (!in.byte(c) || c != 0xff) return false;
        do {
            if (!in.byte(marker)) return false;
        } while (marker == 0xff);  // fill bytes
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length follows
        int length;
        // The length counts its own two bytes, so less than 2 is malformed. 0xd9 ends the image
        // before any scan was seen.
        if (marker == 0xd9 || !in.word(length) || length < 2) return false;
        if (isOtherFrame(marker)) return false;
        if (isSequentialFrame(marker)) {
            int precision, height, width;
            if (!in.byte(precision) || !in.word(height) || !in.word(width) || !in.byte(components)) return false;
            // Eight bytes of the length are used up by now: 2 + 1 + 2 + 2 + 1. With three
            // components it is 17, leaving 9 to skip.
            if (!in.skip(length - 8)) return false;
        } else if (marker == 0xda) {
            int scanComponents;
            // components is still 0 if no frame came first, which gives false. A frame of 3 whose
            // first scan has 1 is a multi-scan file.
            return in.byte(scanComponents) && components > 0 && scanComponents == components;
        } else if (!in.skip(length - 2)) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool isSingleScanJpeg(QIODevice& device) {
    MarkerReader in(device);
    const bool single = scanHeaders(in);
    // Done whatever the result, because the caller decodes from the same device next.
    device.seek(0);
    return single;
}

}  // namespace fernwick
