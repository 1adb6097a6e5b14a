#include "meshformats/MeshNeighbours.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "meshformats/MeshDesign.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// Larger files are no set of ours: nothing beside them may be replaced.
constexpr off_t kLargestDocument = off_t(1) << 30;

// The values of every "uri" key, wherever it is, read as a stream: a
// string longer than any path (an embedded buffer's base64, hundreds of
// megabytes) is passed over, never held.
class UriScanner {
public:
    explicit UriScanner(std::vector<std::string>& uris) : uris_(uris) {}

    // False once the text is plainly no glTF document: one starts with '{'.
    bool feed(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            // Through a long string to its next quote or escape at once.
            if (inString_ && !escaped_ && literal_.size() > kLongest) {
                const char* stop = std::find_if(data + i, data + size, [](char c) { return c == '"' || c == '\\'; });
                i = static_cast<std::size_t>(stop - data);
                if (i == size) break;
            }
            if (!feed(data[i])) return false;
        }
        return true;
    }

private:
    static constexpr std::size_t kLongest = 4096;

    bool feed(char c) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!started_ && !blank) {
            started_ = true;
            if (c != '{') return false;
        }
        if (inString_) {
            stringChar(c);
            return true;
        }
        if (c == '"') {
            inString_ = true;
            literal_.assign(1, c);
        } else if (c == ':') {
            atUri_ = lastWasUriKey_;
        } else if (!blank) {
            atUri_ = false;
        }
        if (!blank && c != '"') lastWasUriKey_ = false;
        return true;
    }

    void stringChar(char c) {
        if (literal_.size() <= kLongest) literal_ += c;
        if (escaped_) {
            escaped_ = false;
            return;
        }
        if (c == '\\') escaped_ = true;
        if (c != '"') return;
        inString_ = false;
        const bool whole = literal_.size() <= kLongest;
        const std::string text = whole ? decodeLiteral() : std::string();
        if (atUri_ && whole && text.compare(0, 5, "data:") != 0) uris_.push_back(text);
        atUri_ = false;
        lastWasUriKey_ = whole && text == "uri";
    }
    std::string decodeLiteral() const {
        try {
            return nlohmann::json::parse(literal_).get<std::string>();
        } catch (const std::exception&) {
            return std::string();
        }
    }

    std::vector<std::string>& uris_;
    std::string literal_;  // the string read so far, quotes and escapes included
    bool started_ = false, inString_ = false, escaped_ = false;
    bool lastWasUriKey_ = false, atUri_ = false;
};

bool regularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestDocument;
}

// A URI's %XX escapes decoded; glTF names files by URI.
std::string decoded(const std::string& uri) {
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// The next line, cut to its first 64 KiB (no name is longer); false at the
// end, or once limit bytes are read.
bool shortLine(std::istream& in, std::string& line, std::uint64_t& left) {
    constexpr std::size_t kLongest = 65536;
    line.clear();
    if (left == 0 || !in) return false;
    char c;
    while (in.get(c) && c != '\n') {
        if (--left == 0) return false;
        if (line.size() < kLongest) line += c;
    }
    return !line.empty() || in;
}

// The last blank-separated word of a line, without a trailing CR.
std::string lastWord(std::string line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    const std::string::size_type blank = line.find_last_of(" \t");
    return blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

}  // namespace

std::vector<std::string> gltfNeighbours(const std::string& path) {
    std::vector<std::string> uris;
    if (!regularFile(path)) return uris;
    std::ifstream in(path, std::ios::binary);
    UriScanner scanner(uris);
    std::vector<char> chunk(1 << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        if (!scanner.feed(chunk.data(), static_cast<std::size_t>(in.gcount()))) return {};
    }
    std::vector<std::string> paths;
    const std::string folder = folderPart(path);
    for (const std::string& uri : uris) {
        paths.push_back(folder + uri);
        paths.push_back(folder + decoded(uri));
    }
    return paths;
}

std::vector<std::string> objNeighbours(const std::string& path) {
    std::vector<std::string> paths;
    if (!regularFile(path)) return paths;
    const std::string folder = folderPart(path);
    std::ifstream obj(path, std::ios::binary);
    std::string line;
    // The libraries come before the first vertex, after the design at most.
    std::uint64_t left = kMaxMeshDesignBytes;
    while (shortLine(obj, line, left) && line.compare(0, 2, "v ") != 0) {
        if (line.compare(0, 7, "mtllib ") == 0 && !lastWord(line).empty()) paths.push_back(folder + lastWord(line));
    }
    const std::size_t libraries = paths.size();
    for (std::size_t i = 0; i < libraries; ++i) {
        if (!regularFile(paths[i])) continue;
        std::ifstream mtl(paths[i], std::ios::binary);
        left = kMaxMeshDesignBytes;
        while (shortLine(mtl, line, left)) {
            std::istringstream words(line);
            std::string keyword;
            words >> keyword;
            if (keyword.compare(0, 4, "map_") == 0 || keyword == "bump" || keyword == "disp" || keyword == "decal")
                paths.push_back(folder + lastWord(line));
        }
    }
    return paths;
}

}  // namespace fernwick
