/*
 * Builds small JPEG byte streams by hand and checks what readJpegLayout concludes from their
 * segments alone. The helpers nest: frame and scan build a body and hand it to segment, and each
 * test joins the results after a start marker. layoutOf then reads the bytes through a memory
 * device and also checks that the device is left at position 0, so a decoder could read the same
 * device next. No real picture data is needed, since the tests look at the layout and never
 * decode.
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
    // The length is big-endian. A body of 3000 bytes gives 3002, written as 0b ba.
    s.append(char(length >> 8)).append(char(length & 0xff)).append(body);
    return s;
}

// A frame of 4000 x 3000 pixels with the given number of components.
QByteArray frame(unsigned char marker, int components) {
    // Sample precision 8, then height before width: 0bb8 is 3000 and 0fa0 is 4000.
    QByteArray body = QByteArray::fromHex("080bb80fa0");
    body.append(char(components));
    for (int c = 1; c <= components; ++c) body.append(char(c)).append(char(0x11)).append(char(0));
    return segment(marker, body);
}

// A scan header naming components 1 to the given count. The closing 00 3f 00 selects coefficients
// 0 to 63 at full precision, as a sequential scan must.
QByteArray scan(int components) {
    QByteArray body(1, char(components));
    for (int c = 1; c <= components; ++c) body.append(char(c)).append(char(0));
    return segment(0xda, body.append(QByteArray::fromHex("003f00")));
}

// The layout read from bytes, which leaves the device at its start.
JpegLayout layoutOf(QByteArray bytes) {
    // QBuffer works on the array it is pointed at, so bytes is taken by value and outlives the
    // device.
    QBuffer device(&bytes);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    const JpegLayout layout = readJpegLayout(device);
    EXPECT_EQ(device.pos(), 0);
    return layout;
}

TEST(JpegScans, OnlySequentialImagesWithEveryComponentInTheFirstScanDecodeRowByRow) {
    const QByteArray soi = QByteArray::fromHex("ffd8");
    const QByteArray app = segment(0xe1, QByteArray(3000, 'x'));  // a large Exif block is skipped
    struct Case {
        const char* name;
        QByteArray bytes;
        bool rowByRow;
    };
    // In the fill-byte case mid(1) drops the frame's own ff, so the stream reads ff ff c0: one
    // fill byte, then the marker. The cut case ends inside the 3004-byte block that follows the
    // two start bytes, before any frame.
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
        const JpegLayout layout = layoutOf(c.bytes);
        EXPECT_EQ(layout.rowByRow, c.rowByRow);
        EXPECT_FALSE(layout.tooManySegments);
    }
}

// Comments anywhere count, in the headers or between scans; what lies in
// the entropy-coded data (restart markers, stuffed bytes) does not.
TEST(JpegScans, AFileOfMoreSegmentsThanTheCapIsRefused) {
    const QByteArray soi = QByteArray::fromHex("ffd8"), eoi = QByteArray::fromHex("ffd9");
    const QByteArray comment = segment(0xfe, "ab");
    QByteArray data;
    // Each round adds a stuffed ff 00 and one restart marker, d0 to d7 in turn. Counting either
    // kind would pass the cap three times over.
    for (int i = 0; i < 3 * kMaxJpegSegments; ++i) data.append(QByteArray::fromHex("12ff00ff"))
                                                      .append(char(0xd0 + i % 8));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused, rowByRow;
    };
    // At the cap, kMaxJpegSegments - 2 comments plus the frame and the scan make exactly the cap,
    // so the start and end markers must not tip it over. A refused file reports rowByRow false
    // even when its frame is baseline and its scan complete.
    const Case cases[] = {
        {"comments before the frame", soi + comment.repeated(kMaxJpegSegments) + frame(0xc0, 3) + scan(3) + eoi,
         true, false},
        {"comments between scans", soi + frame(0xc2, 3) + scan(3) + data + comment.repeated(kMaxJpegSegments) +
                                       scan(3) + eoi, true, false},
        {"at the cap", soi + comment.repeated(kMaxJpegSegments - 2) + frame(0xc0, 3) + scan(3) + data + eoi,
         false, true},
        {"restart markers in the data", soi + frame(0xc0, 3) + scan(3) + data + data + eoi, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JpegLayout layout = layoutOf(c.bytes);
        EXPECT_EQ(layout.tooManySegments, c.refused);
        EXPECT_EQ(layout.rowByRow, c.rowByRow);
    }
}

}  // namespace
}  // namespace fernwick
