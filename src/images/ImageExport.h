#pragma once

#include <cstdint>
#include <string>

namespace fernwick {

// Saves width x height RGB pixels (3 bytes each, top row first) to path in
// the format its extension names, in any case: BMP, JPEG (.jpg, .jpeg,
// .jpe, .jfif), GIF or PNG. On failure *errorMessage holds
// "Save image failed:\n%x - %s" and no file is left at path, nor any
// partial one; an existing file is replaced only by a complete image.
// format, when not empty, is an extension that names the format in place of
// the path's own (for a path such as /dev/stdout).
bool saveImage(const std::string& path, const uint8_t* rgb, int width, int height, std::string* errorMessage,
               const std::string& format = std::string());

// The encoding half of saveImage: the file's bytes in the format an
// extension (lower case, no dot) names; the same errors.
bool encodeImage(const std::string& format, const uint8_t* rgb, int width, int height, std::string& bytes,
                 std::string* errorMessage);

// "Save image failed:\n%x - description", as saveImage reports.
std::string saveImageFailure(const std::string& description);

// True when saveImage knows the format of this extension (lower case, no dot).
bool imageFormatKnown(const std::string& extension);

}  // namespace fernwick
