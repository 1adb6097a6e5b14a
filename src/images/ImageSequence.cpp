/*
 * Encodes each picture in memory, spools it for its target path and hands the spool to one shared
 * set, so add runs for each picture before a single commit replaces the targets.
 */
#include "images/ImageSequence.h"

#include "images/ImageExport.h"
#include "safewrite/FileNames.h"
#include "safewrite/SpoolFile.h"

namespace fernwick {

bool ImageSequence::add(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error,
                        const std::string& format) {
    std::string bytes;
    const std::string extension = format.empty() ? fileExtensionLower(path) : format;
    if (!encodeImage(extension, rgb, width, height, bytes, error)) return false;
    SpoolFile spool;
    std::string reason;
    if (spool.open(path, &reason)) {
        spool.append(bytes.data(), bytes.size());
        if (spool.handOver(set_, &reason)) return true;
    }
    // Either open or handOver may have failed; both report through reason.
    if (error) *error = saveImageFailure("The file cannot be written: " + reason + ".");
    return false;
}

bool ImageSequence::commit(std::string* error) { return set_.commit(error); }

}  // namespace fernwick
