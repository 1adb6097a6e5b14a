#include "meshformats/MeshNeighbours.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "meshformats/JsonScan.h"
#include "safewrite/FileNames.h"

namespace fernwick {

namespace {

// Larger files are no set of ours: nothing beside them may be replaced.
constexpr off_t kLargestDocument = off_t(1) << 30;

// Collects the values of every "uri" key, wherever it is.
class UriCollector : public JsonScan {
public:
    explicit UriCollector(std::vector<std::string>& uris) : uris_(uris) {}
    bool key(string_t& name) override {
        atUri_ = name == "uri";
        return true;
    }
    bool string(string_t& value) override {
        if (atUri_ && value.compare(0, 5, "data:") != 0) uris_.push_back(value);
        return scalar();
    }

private:
    bool scalar() override {
        atUri_ = false;
        return true;
    }
    bool open(bool) override { return scalar(); }
    std::vector<std::string>& uris_;
    bool atUri_ = false;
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
    UriCollector collector(uris);
    nlohmann::json::sax_parse(in, &collector);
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
    // The libraries come before the first vertex.
    while (std::getline(obj, line) && line.compare(0, 2, "v ") != 0) {
        if (line.compare(0, 7, "mtllib ") == 0 && !lastWord(line).empty()) paths.push_back(folder + lastWord(line));
    }
    const std::size_t libraries = paths.size();
    for (std::size_t i = 0; i < libraries; ++i) {
        if (!regularFile(paths[i])) continue;
        std::ifstream mtl(paths[i], std::ios::binary);
        while (std::getline(mtl, line)) {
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
