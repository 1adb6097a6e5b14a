/*
 * Takes paths apart as plain text and builds new names from the pieces; only completing a save
 * name looks at the disk. Both extension queries rest on one dot search, while the stem and the
 * temporary pattern start from the folder part.
 */
#include "safewrite/FileNames.h"

#include <cctype>
#include <sys/stat.h>

#include "safewrite/TemporaryFiles.h"

namespace fernwick {

namespace {
// Position of the extension's dot in the last component, or npos.
std::string::size_type extensionDot(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = path.find_last_of('.');
    // In "dir.d/oak" the dot is at 3 and start is 6, so the dot belongs to the folder.
    if (dot == std::string::npos || dot <= start) return std::string::npos;
    return dot;
}
}  // namespace

bool hasFileExtension(const std::string& path) { return extensionDot(path) != std::string::npos; }

std::string fileExtensionLower(const std::string& path) {
    const std::string::size_type dot = extensionDot(path);
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot + 1);
    // tolower takes no negative value but EOF, and a plain char may be negative.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string folderPart(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string stemPart(const std::string& path) {
    std::string base = path.substr(folderPart(path).size());
    const std::string::size_type dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

std::string tempPatternBeside(const std::string& path, const std::string& suffix) {
    const std::string folder = folderPart(path);
    // Every name the folder can hold must get a temporary too: the target's
    // name is cut so that the temporary's stays within a name's 255 bytes.
    constexpr std::size_t kNameMax = 255;
    // The 1 is the leading dot, the 6 the closing X's; the arithmetic is unsigned, so suffix must
    // be short enough to keep it above zero.
    const std::size_t room = kNameMax - 1 - suffix.size() - TemporaryFiles::kLongestTag - 6;
    return folder + "." + path.substr(folder.size(), room) + suffix + TemporaryFiles::nameTag() + "XXXXXX";
}

bool completeSaveName(std::string& path, const char* extension, Prompts& prompts) {
    if (hasFileExtension(path)) return true;
    path += ".";
    path += extension;
    struct stat info;
    // Any stat failure counts as a free name. A refusal below still leaves path with its extension
    // added.
    if (stat(path.c_str(), &info) != 0) return true;
    return prompts.confirmReplace(path);
}

}  // namespace fernwick
