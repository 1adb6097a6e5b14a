#pragma once

#include <cstdint>
#include <string>

#include "safewrite/FileSetWriter.h"

namespace fernwick {

// The pictures of a frame sequence, replaced as one set: each is encoded
// and written to a temporary beside its target as it comes, so memory holds
// one at a time, and no target changes until commit. A failure at any
// frame, a full disk or a signal leaves every old frame as it was.
class ImageSequence {
public:
    // Encodes the picture in the format of path's extension (or format,
    // when given) and keeps it for commit. False with "Save image failed:
    // ..." in *error; the set is then dropped.
    bool add(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error,
             const std::string& format = std::string());
    // Replaces every target; false with "PATH: reason" in *error.
    bool commit(std::string* error);

private:
    FileSetWriter set_;
};

}  // namespace fernwick
