/*
 * Loads texture images through loadTextureImage and keeps them under two keys. A located path with
 * an unchanged stamp returns its image without decoding; otherwise the file is decoded, and a hash
 * of the pixels finds an equal buffer to share.
 */
#include "images/TextureCache.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "images/TextureImage.h"
#include "images/TextureLookup.h"

namespace fernwick {

namespace {

uint64_t hashPixels(const PixelBuffer& pixels) {
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
}

}  // namespace

TextureCache::Clock TextureCache::systemClock() {
    Clock clock;
    clock.now = [] {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    clock.fileTime = [](int64_t ns) { return ns; };
    return clock;
}

// A built-in path succeeds with the stamp left all zero, so it matches on each later load.
bool TextureCache::stampOf(const std::string& located, Stamp& stamp) const {
    // The built-in copies cannot change while the program runs.
    if (located.rfind(":/", 0) == 0) return true;
    struct stat info;
    if (stat(located.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    stamp.device = uint64_t(info.st_dev);
    stamp.inode = uint64_t(info.st_ino);
    stamp.size = uint64_t(info.st_size);
    stamp.modified = clock_.fileTime(int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
    stamp.changed = clock_.fileTime(int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec);
    return true;
}

// A file time ahead of the clock gives a negative age, which also counts as not settled.
bool TextureCache::settled(const Stamp& stamp) const {
    return clock_.now() - std::max(stamp.modified, stamp.changed) > settleNs_;
}

TextureCache::Image TextureCache::shared(std::unique_ptr<PixelBuffer> pixels) {
    const uint64_t hash = hashPixels(*pixels);
    const auto same = images_.equal_range(hash);
    for (auto it = same.first; it != same.second; ++it) {
        // Different pixels can share a hash, so the contents decide.
        if (*it->second == *pixels) return it->second;
    }
    return images_.emplace(hash, Image(std::move(pixels)))->second;
}

TextureCache::Image TextureCache::load(const std::string& path, Prompts& prompts, const std::string& designFolder) {
    const std::string located = locateTextureFile(path, designFolder);
    Stamp stamp;
    // Taken before decoding: if the file changes meanwhile, the older stamp is the one kept, and
    // the next load sees a difference.
    const bool stamped = stampOf(located, stamp);
    if (stamped) {
        const auto known = files_.find(located);
        if (known != files_.end() && known->second.stamp == stamp) return known->second.image;
    }
    auto pixels = std::make_unique<PixelBuffer>();
    pixels->fill(0);
    if (!loadTextureImage(path, *pixels, prompts, designFolder)) {
        // Failed loads share one zero buffer, which stays out of files_ and images_, so the next
        // call tries the file again and reports again.
        if (!blank_) blank_ = std::move(pixels);
        return blank_;
    }
    Image image = shared(std::move(pixels));
    if (stamped && settled(stamp)) files_[located] = File{stamp, image};
    return image;
}

}  // namespace fernwick
