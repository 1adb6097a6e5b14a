#include "images/JpegScans.h"

#include <QIODevice>
#include <vector>

namespace fernwick {

namespace {

// Bytes from the device through a buffer of its own: a file of millions of
// markers is read in big blocks, not a call per byte.
class MarkerReader {
public:
    explicit MarkerReader(QIODevice& device) : device_(device), buffer_(1 << 16) {}

    bool byte(int& value) {
        if (at_ == size_ && !refill()) return false;
        value = static_cast<unsigned char>(buffer_[at_++]);
        return true;
    }
    bool word(int& value) {
        int high, low;
        if (!byte(high) || !byte(low)) return false;
        value = high << 8 | low;
        return true;
    }
    bool skip(int64_t count) {
        if (count <= size_ - at_) {
            at_ += count;
            return true;
        }
        const int64_t target = device_.pos() + (count - (size_ - at_));
        at_ = size_ = 0;
        return target <= device_.size() && device_.seek(target);
    }

private:
    bool refill() {
        const qint64 n = device_.read(buffer_.data(), static_cast<qint64>(buffer_.size()));
        at_ = 0;
        size_ = n > 0 ? n : 0;
        return size_ > 0;
    }

    QIODevice& device_;
    std::vector<char> buffer_;
    int64_t at_ = 0, size_ = 0;
};

bool isSequentialFrame(int marker) { return marker == 0xc0 || marker == 0xc1; }

// Every other frame type: progressive, lossless, hierarchical, arithmetic.
bool isOtherFrame(int marker) {
    // 0xc4, 0xc8 and 0xcc lie in the same range but do not start a frame.
    return marker >= 0xc2 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool isStandalone(int marker) { return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7); }

// The next marker after an 0xff, past fill bytes.
bool markerAfterFill(MarkerReader& in, int& marker) {
    do {
        if (!in.byte(marker)) return false;
    } while (marker == 0xff);
    return true;
}

// Skips entropy-coded data up to the marker that ends it (stuffed zeros
// and restart markers belong to the data). False at the end of the file.
bool nextMarkerAfterData(MarkerReader& in, int& marker) {
    for (;;) {
        int c;
        if (!in.byte(c)) return false;
        if (c != 0xff) continue;
        if (!markerAfterFill(in, marker)) return false;
        if (marker != 0x00 && !isStandalone(marker)) return true;
    }
}

class LayoutScan {
public:
    explicit LayoutScan(MarkerReader& in) : in_(in) {}

    JpegLayout run() {
        int first, second;
        if (!in_.byte(first) || !in_.byte(second) || first != 0xff || second != 0xd8) return layout_;
        int marker;
        bool inData = false;
        for (;;) {
            if (inData) {
                if (!nextMarkerAfterData(in_, marker)) return layout_;
            } else {
                int c;
                if (!in_.byte(c) || c != 0xff || !markerAfterFill(in_, marker)) return layout_;
                if (isStandalone(marker)) continue;
            }
            if (marker == 0xd9) return layout_;
            if (++segments_ > kMaxJpegSegments) {
                layout_.tooManySegments = true;
                layout_.rowByRow = false;
                return layout_;
            }
            int length;
            if (!in_.word(length) || length < 2 || !segment(marker, length)) return layout_;
            inData = marker == 0xda;
        }
    }

private:
    // Reads a segment past its length; false where the file ends inside it.
    bool segment(int marker, int length) {
        if (isOtherFrame(marker) && scans_ == 0) other_ = true;
        if (isSequentialFrame(marker) && scans_ == 0) {
            int precision, height, width;
            if (!in_.byte(precision) || !in_.word(height) || !in_.word(width) || !in_.byte(components_)) return false;
            return in_.skip(length - 8);
        }
        if (marker == 0xda) {
            int scanComponents;
            if (!in_.byte(scanComponents)) return false;
            if (scans_++ == 0) layout_.rowByRow = !other_ && components_ > 0 && scanComponents == components_;
            return in_.skip(length - 3);
        }
        return in_.skip(length - 2);
    }

    MarkerReader& in_;
    JpegLayout layout_;
    int segments_ = 0, scans_ = 0, components_ = 0;
    bool other_ = false;
};

}  // namespace

JpegLayout readJpegLayout(QIODevice& device) {
    MarkerReader in(device);
    const JpegLayout layout = LayoutScan(in).run();
    device.seek(0);
    return layout;
}

}  // namespace fernwick
