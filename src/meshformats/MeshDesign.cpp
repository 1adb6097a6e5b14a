#include "meshformats/MeshDesign.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "designfiles/QuotedText.h"
#include "meshformats/GlbContainer.h"
#include "meshformats/JsonScan.h"
#include "meshformats/ObjWriter.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// A GLB's JSON chunk comes first, right after its header.
constexpr uint64_t kGlbJsonStart = glbframe::kHeaderBytes + glbframe::kChunkHeaderBytes;
const std::string kLimitText = "64 MiB";

// Appends from fd until out holds size bytes or the input ends; false on a
// read error, with errno kept.
bool readUpTo(int fd, std::size_t size, std::string& out) {
    char chunk[65536];
    while (out.size() < size) {
        const ssize_t n = read(fd, chunk, std::min(sizeof chunk, size - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// Finds asset.extras.fernwickDesign without holding the whole document. A
// key given twice on the way there (JSON readers differ on which one
// counts) stops the walk: the file is malformed.
class DesignFinder : public JsonScan {
public:
    bool found = false, notObject = false;
    std::string design;
    std::string repeatedKey;

    bool string(string_t& text) override {
        if (!scalar()) return false;
        if (keys_.size() == 3 && keys_[0] == "asset" && keys_[1] == "extras" && keys_[2] == "fernwickDesign") {
            design = std::move(text);
            found = true;
        }
        return true;
    }
    bool key(string_t& name) override {
        const std::size_t depth = keys_.size();
        const bool onTheWay = depth == 1 || (depth == 2 && keys_[0] == "asset") ||
                              (depth == 3 && keys_[0] == "asset" && keys_[1] == "extras");
        if (onTheWay && !seen_.back().insert(name).second) {
            repeatedKey = name;
            return false;
        }
        keys_.back() = std::move(name);
        return true;
    }
private:
    // Never a key, so that nothing inside an array matches the path.
    static constexpr const char* kInArray = "\x01[";

    bool scalar() override {
        if (keys_.empty()) notObject = true;
        return !keys_.empty();
    }
    bool open(bool array) override {
        if (keys_.empty() && array) {
            notObject = true;
            return false;
        }
        keys_.emplace_back(array ? kInArray : "");
        seen_.emplace_back();
        return true;
    }
    bool close() override {
        keys_.pop_back();
        seen_.pop_back();
        return true;
    }
    std::vector<std::string> keys_;
    std::vector<std::set<std::string>> seen_;  // the keys of each open object on the way
};

// cutShort: the JSON was cut at the limit, so a missing design may lie beyond.
bool designFromJson(const std::string& json, bool cutShort, std::string& designText, std::string& error) {
    DesignFinder finder;
    nlohmann::json::sax_parse(json, &finder);
    if (!finder.repeatedKey.empty()) {
        error = "its glTF JSON is malformed: the key " + quoted(finder.repeatedKey, kPathQuoteLimit) +
                " appears twice in one object";
        return false;
    }
    if (finder.found) {
        designText = std::move(finder.design);
        return true;
    }
    if (cutShort) {
        error = "its glTF JSON holds no design within its first " + kLimitText;
    } else if (finder.broken || finder.notObject) {
        error = "its glTF JSON cannot be read";
    } else {
        error = "it holds no design (no asset.extras.fernwickDesign)";
    }
    return false;
}

// The rest of a GLB whose first bytes are in start: its JSON chunk only.
bool designFromGlb(int fd, std::string start, std::string& designText, std::string& error) {
    if (!readUpTo(fd, kGlbJsonStart, start)) {
        error = std::strerror(errno);
        return false;
    }
    uint32_t length = 0, type = 0;
    if (start.size() >= kGlbJsonStart) {
        std::memcpy(&length, start.data() + glbframe::kHeaderBytes, 4);
        std::memcpy(&type, start.data() + glbframe::kHeaderBytes + 4, 4);
    }
    if (start.size() < kGlbJsonStart || type != glbframe::kJsonChunk) {
        error = "it is not a GLB file";
        return false;
    }
    if (length > kMaxMeshDesignBytes) {
        error = "its JSON chunk is larger than " + kLimitText + ", far larger than any tree's";
        return false;
    }
    std::string json = start.substr(kGlbJsonStart);
    if (!readUpTo(fd, length, json)) {
        error = std::strerror(errno);
        return false;
    }
    if (json.size() < length) {
        error = "it is not a GLB file (it ends inside its JSON chunk)";
        return false;
    }
    json.resize(length);
    return designFromJson(json, false, designText, error);
}

// The rest of a glTF JSON whose first bytes are in start, as far as the limit.
bool designFromJsonStream(int fd, std::string start, std::string& designText, std::string& error) {
    if (!readUpTo(fd, kMaxMeshDesignBytes, start)) {
        error = std::strerror(errno);
        return false;
    }
    // One byte more tells whether the JSON was cut at the limit.
    std::string more;
    const bool cutShort = start.size() == kMaxMeshDesignBytes && readUpTo(fd, 1, more) && !more.empty();
    return designFromJson(start, cutShort, designText, error);
}

// The comment block at the top of an OBJ, read no further than its first
// line of geometry.
bool designFromObj(int fd, std::string& designText, std::string& error) {
    std::string text;
    std::size_t lineStart = 0;
    bool ended = false;
    while (!ended && text.size() < kMaxMeshDesignBytes) {
        const std::size_t before = text.size();
        if (!readUpTo(fd, std::min(kMaxMeshDesignBytes, before + 65536), text)) {
            error = std::strerror(errno);
            return false;
        }
        if (text.size() == before) break;
        for (std::size_t end; !ended && (end = text.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
            ended = text[lineStart] != '#' || text.compare(lineStart, std::strlen(kObjDesignEnd), kObjDesignEnd) == 0;
        }
        // A line that does not start as a comment ends the block before its end is read.
        if (!ended && lineStart < text.size() && text[lineStart] != '#') ended = true;
    }
    // Cut after the block's last line; a file that ends inside it is taken whole.
    designText = objDesignText(ended ? text.substr(0, lineStart) : text);
    if (!designText.empty()) return true;
    error = ended || text.size() < kMaxMeshDesignBytes
                ? "it holds no design (no design comment block)"
                : "it holds no design within its first " + kLimitText;
    return false;
}

bool startsLikeJson(const std::string& start) {
    for (char c : start) {
        if (c == '{') return true;
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return false;
}

}  // namespace

bool isMeshFile(const std::string& path) {
    const std::string extension = fileExtensionLower(path);
    return extension == "glb" || extension == "gltf" || extension == "obj";
}

bool readMeshDesign(const std::string& path, std::string& designText, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info;
    // The kind is checked on what was opened, so it cannot be swapped in between.
    const bool statted = fstat(fd, &info) == 0;
    if (!statted || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        error = !statted ? std::strerror(errno) : S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        close(fd);
        return false;
    }
    const bool done =
        readMeshDesign(fd, fileExtensionLower(path) == "obj" ? MeshKind::Obj : MeshKind::Gltf, designText, error);
    close(fd);
    return done;
}

bool readMeshDesign(int fd, MeshKind kind, std::string& designText, std::string& error) {
    if (kind == MeshKind::Obj) return designFromObj(fd, designText, error);
    std::string start;
    if (!readUpTo(fd, 4, start)) {
        error = std::strerror(errno);
        return false;
    }
    if (start == "glTF") return designFromGlb(fd, start, designText, error);
    return designFromJsonStream(fd, start, designText, error);
}

bool readDesignStream(int fd, std::size_t maxTextBytes, std::string& text, bool& isMesh, std::string& error) {
    isMesh = false;
    std::string start;
    if (!readUpTo(fd, 4, start)) {
        error = std::strerror(errno);
        return false;
    }
    if (start == "glTF") {
        isMesh = true;
        return designFromGlb(fd, start, text, error);
    }
    if (startsLikeJson(start)) {
        isMesh = true;
        return designFromJsonStream(fd, start, text, error);
    }
    if (!readUpTo(fd, maxTextBytes + 1, start)) {
        error = std::strerror(errno);
        return false;
    }
    text = std::move(start);
    return true;
}

}  // namespace fernwick
