#pragma once

namespace fernwick {

// The largest side of a picture drawn offscreen at a chosen size, by the
// command line's render and the page alike.
constexpr int kMaxPictureSide = 8192;

}  // namespace fernwick
