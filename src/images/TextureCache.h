#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/TreeModel.h"
#include "safewrite/Prompts.h"

namespace fernwick {

// Texture images shared by many designs: each file is decoded once while it
// stays as it was (one changed in the last seconds every time), and equal
// pixels are one buffer, so a thousand designs
// naming the same images hold one copy. Images of different contents are
// never shared, even under one name.
class TextureCache {
public:
    using Image = std::shared_ptr<const PixelBuffer>;

    // What a file's age is judged by, in nanoseconds: the time now, and a
    // time of the file as its file system keeps it (which may be to a
    // coarse tick). The system's by default; tests bring their own.
    struct Clock {
        std::function<int64_t()> now;
        std::function<int64_t(int64_t)> fileTime;
    };
    static Clock systemClock();

    // A file changed less than settleNs ago is decoded each time: coarse
    // file clocks could hide a second change within it.
    explicit TextureCache(int64_t settleNs = 2000000000, Clock clock = systemClock())
        : settleNs_(settleNs), clock_(std::move(clock)) {}

    // The image a design in designFolder names by path, found and decoded
    // as loadTextureImage does; when it cannot be loaded, the reason goes
    // to prompts and the image is all zero (as an unloaded model's).
    Image load(const std::string& path, Prompts& prompts, const std::string& designFolder = std::string());

    // Distinct pixel buffers held.
    size_t imageCount() const { return images_.size(); }

private:
    // A located file as it was when decoded: a change to it is seen as a
    // change of size, time or inode.
    struct Stamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0;
        bool operator==(const Stamp& o) const {
            return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
                   changed == o.changed;
        }
    };
    struct File {
        Stamp stamp;
        Image image;
    };
    bool stampOf(const std::string& located, Stamp& stamp) const;
    bool settled(const Stamp& stamp) const;
    Image shared(std::unique_ptr<PixelBuffer> pixels);

    int64_t settleNs_;
    Clock clock_;
    std::unordered_map<std::string, File> files_;  // by located path
    std::unordered_multimap<uint64_t, Image> images_;  // by a hash of the pixels
    Image blank_;
};

}  // namespace fernwick
