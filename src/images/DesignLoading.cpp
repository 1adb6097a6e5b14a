#include "images/DesignLoading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "designfiles/QuotedText.h"
#include "images/TextureImage.h"
#include "images/TextureLookup.h"
#include "model/DistributionTables.h"
#include "safewrite/ReadFiles.h"

namespace fernwick {

namespace {

std::string cannotOpen(const std::string& path) { return "Cannot open file: " + quoted(path, kPathQuoteLimit); }

// At most one byte more than a design may have, so that the reader can tell
// a file too large; false when the file cannot be read at all.
bool readDesignBytes(int fd, std::string& text) {
    char chunk[65536];
    while (text.size() <= kMaxDesignBytes) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// The descriptor of the design at path, or -1. Opening does not wait on a
// pipe unless the source allows pipes; the kind is checked on what was
// opened, so the file cannot be swapped in between.
int openDesign(const std::string& path, DesignSource source) {
    const bool pipes = source == DesignSource::FileOrPipe;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipes ? 0 : O_NONBLOCK));
    if (fd < 0) return -1;
    struct stat info;
    // A folder opens too but has nothing to read.
    const bool readable = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) && (pipes || S_ISREG(info.st_mode));
    if (!readable) {
        close(fd);
        return -1;
    }
    ReadFiles::note(info.st_dev, info.st_ino);
    return fd;
}

}  // namespace

bool readParameterFile(const std::string& path, TreeModel& model, CurvePairs& curves, Prompts& prompts,
                       DesignSource source, SharedDesignImages* shared) {
    const int fd = openDesign(path, source);
    if (fd < 0) {
        prompts.showError(cannotOpen(path));
        return false;
    }
    std::string bytes;
    const bool read = readDesignBytes(fd, bytes);
    close(fd);
    if (!read) {
        prompts.showError("Cannot load " + quoted(path, kPathQuoteLimit) + ": the file could not be read.");
        return false;
    }
    std::istringstream file(std::move(bytes));
    return readParameterStream(file, quoted(path, kPathQuoteLimit), folderOf(path), model, curves, prompts,
                               shared);
}

bool readParameterStream(std::istream& in, const std::string& shownName, const std::string& folder,
                         TreeModel& model, CurvePairs& curves, Prompts& prompts, SharedDesignImages* shared) {
    std::string error;
    if (!readParameters(in, model.appliedParams, curves, &error)) {
        prompts.showError("Cannot load " + shownName + ": " + error);
        return false;
    }
    buildAllTables(model.appliedParams, curves);
    loadDesignImages(model, prompts, folder, shared);
    return true;
}

void loadDesignImages(TreeModel& model, Prompts& prompts, const std::string& folder, SharedDesignImages* shared) {
    const TreeParams& p = model.appliedParams;
    if (!shared) {
        loadTextureImages(model, p.barkTexturePath, p.leafTexturePath, true, true, prompts, folder);
        return;
    }
    shared->bark = shared->cache.load(p.barkTexturePath, prompts, folder);
    shared->leaf = shared->cache.load(p.leafTexturePath, prompts, folder);
}

}  // namespace fernwick
