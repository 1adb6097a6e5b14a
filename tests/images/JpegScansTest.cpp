/*
 * Builds JPEG headers by hand and checks for which of them isSingleScanJpeg() says yes. segment()
 * wraps a body, frame() and scan() use it for their headers, and the cases join these behind a
 * start marker. No picture data follows, so the answer has to come from the headers alone.
 */
#include "images/JpegScans.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>

namespace fernwick {
namespace {

// A segment: marker, then its length (counting itself) and body.
QByteArray segment(unsigned char marker, const QByteArray& body) {
    QByteArray s;
    s.append(char(0xff)).append(char(marker));
    const int length = body.size() + 2;
    // Big-endian: a body of 3000 bytes gives length 3002, written as 0b ba.
    s.append(char(length >> 8)).append(char(length & 0xff)).append(body);
    return s;
}

// A frame of 4000 x 3000 pixels with the given number of components.
QByteArray frame(unsigned char marker, int components) {
    // 8 bits a sample, then height 0x0bb8 = 3000 and width 0x0fa0 = 4000.
    QByteArray body = QByteArray::fromHex("080bb80fa0");
    body.append(char(components));
    for (int c = 1; c <= components; ++c) body.append(char(c)).append(char(0x11)).append(char(0));
    return segment(marker, body);
}

// Names components 1 up to the given count, so scan(1) after a frame of 3 leaves two components
// out.
QByteArray scan(int components) {
    QByteArray body(1, char(components));
    for (int c = 1; c <= components; ++c) body.append(char(c)).append(char(0));
    return segment(0xda, body.append(QByteArray::fromHex("003f00")));
}

TEST(JpegScans, OnlySequentialImagesWithEveryComponentInTheFirstScanDecodeRowByRow) {
    const QByteArray soi = QByteArray::fromHex("ffd8");
    const QByteArray app = segment(0xe1, QByteArray(3000, 'x'));  // a large Exif block is skipped
    struct Case {
        const char* name;
        QByteArray bytes;
        bool rowByRow;
    };
    // The cut at 2000 bytes falls inside the Exif block, whose stated length runs to byte 3006.
    const Case cases[] = {
        {"baseline", soi + app + frame(0xc0, 3) + scan(3), true},
        {"extended sequential, grey", soi + frame(0xc1, 1) + scan(1), true},
        {"fill bytes before a marker", soi + QByteArray::fromHex("ffff") + frame(0xc0, 3).mid(1) + scan(3), true},
        {"one component per scan", soi + frame(0xc0, 3) + scan(1) + scan(1) + scan(1), false},
        {"progressive", soi + app + frame(0xc2, 3) + scan(3), false},
        {"arithmetic progressive", soi + frame(0xca, 3) + scan(3), false},
        {"lossless", soi + frame(0xc3, 3) + scan(3), false},
        {"scan before any frame", soi + scan(3), false},
        {"cut inside the headers", (soi + app + frame(0xc0, 3)).left(2000), false},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8) + frame(0xc0, 3) + scan(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_EQ(isSingleScanJpeg(device), c.rowByRow);
        // Whatever the answer, the device must be back at its start, so that it can then be
        // decoded from there.
        EXPECT_EQ(device.pos(), 0);
    }
}

}  // namespace
}  // namespace fernwick
