#pragma once

class QIODevice;

namespace fernwick {

// Far more segments than any real JPEG holds. The decoder keeps each
// comment and application segment in a list it walks to the end for every
// new one, so a file of many takes time in the square of their count.
constexpr int kMaxJpegSegments = 4096;

// What a JPEG's markers say about decoding it, read in one pass over the
// whole file (its entropy-coded data skipped), which leaves the device at
// its start. Anything but a JPEG is neither.
struct JpegLayout {
    // Sequential, with every component in its first scan: a decoder can read
    // it row by row. A progressive or multi-scan JPEG needs memory for the
    // whole image whatever part of it is wanted.
    bool rowByRow = false;
    // More than kMaxJpegSegments segments: refused before the decoder sees it.
    bool tooManySegments = false;
};
JpegLayout readJpegLayout(QIODevice& device);

}  // namespace fernwick
