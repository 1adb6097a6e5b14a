#pragma once

class QIODevice;

namespace fernwick {

// True for a JPEG that a decoder can read row by row: sequential, with every
// component in its first scan. A progressive or multi-scan JPEG needs memory
// for the whole image whatever part of it is wanted. Reads the markers up to
// the first scan and leaves the device at its start.
bool isSingleScanJpeg(QIODevice& device);

}  // namespace fernwick
