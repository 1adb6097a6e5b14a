#include "meshformats/ObjWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>
#include <sstream>

#include "meshformats/MeshNeighbours.h"
#include "meshformats/StringAppendBuffer.h"
#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"
#include "safewrite/FileSetWriter.h"

namespace fernwick {

namespace {

// Shortest text that reads back as the same float, '.' whatever the locale.
void putFloat(std::ostream& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

void putFloats(std::ostream& out, const char* tag, const float* v, int n) {
    out << tag;
    for (int k = 0; k < n; ++k) {
        out << ' ';
        putFloat(out, v[k]);
    }
    out << '\n';
}

void writePart(std::ostream& out, const ExportPart& part, const char* name, size_t firstVertex) {
    if (part.empty()) return;
    out << "g " << name << "\nusemtl " << name << '\n';
    const size_t n = part.vertexCount();
    for (size_t i = 0; i < n; ++i) putFloats(out, "v", &part.positions[3 * i], 3);
    for (size_t i = 0; i < n; ++i) {
        const float st[2] = {part.texCoords[2 * i], 1.0f - part.texCoords[2 * i + 1]};
        putFloats(out, "vt", st, 2);
    }
    for (size_t i = 0; i < n; ++i) putFloats(out, "vn", &part.normals[3 * i], 3);
    for (size_t t = 0; t + 3 <= part.indices.size(); t += 3) {
        out << 'f';
        for (int k = 0; k < 3; ++k) {
            const size_t v = firstVertex + part.indices[t + k] + 1;
            out << ' ' << v << '/' << v << '/' << v;
        }
        out << '\n';
    }
}

void writeMaterial(std::ostream& out, const char* name, const ExportPart& part, const std::string& image,
                   bool alphaMap) {
    // Both parts are drawn in one colour each unless levels are coloured,
    // which an export does not do; the first vertex speaks for the part.
    float kd[3] = {1, 1, 1};
    if (!part.empty()) std::copy(part.colorOf(0), part.colorOf(0) + 3, kd);
    out << "newmtl " << name << '\n';
    out << "Ka 0 0 0\n";
    putFloats(out, "Kd", kd, 3);
    out << "Ks 0 0 0\nillum 1\nd 1\n";
    out << "map_Kd " << image << '\n';
    if (alphaMap) out << "map_d " << image << '\n';
    out << '\n';
}

}  // namespace


void writeObjText(std::ostream& out, const ExportMesh& mesh, const std::string& mtlFileName,
                  const std::string& designText) {
    if (!designText.empty()) {
        // Line by line as comments, so any OBJ reader passes over it.
        out << kObjDesignMarker << '\n';
        std::istringstream lines(designText);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out << "# " << line << '\n';
        }
        out << kObjDesignEnd << '\n';
    }
    out << "# tree exported by Fernwick: " << mesh.bark.vertexCount() + mesh.leaf.vertexCount()
        << " vertices, " << mesh.bark.triangleCount() + mesh.leaf.triangleCount() << " triangles\n";
    out << "mtllib " << mtlFileName << '\n';
    writePart(out, mesh.bark, "bark", 0);
    writePart(out, mesh.leaf, "leaf", mesh.bark.vertexCount());
}

void writeMtlText(std::ostream& out, const ExportMesh& mesh, const std::string& barkImage,
                  const std::string& leafImage) {
    out << "# materials of a tree exported by Fernwick\n";
    writeMaterial(out, "bark", mesh.bark, barkImage, false);
    writeMaterial(out, "leaf", mesh.leaf, leafImage, true);
}

std::string objDesignText(const std::string& objText) {
    std::istringstream lines(objText);
    std::string line, design;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inside) {
            inside = line == kObjDesignMarker;
            continue;
        }
        if (line == kObjDesignEnd) return design;
        if (line.compare(0, 2, "# ") != 0) break;
        // Designs are written with CR LF line ends.
        design += line.substr(2) + "\r\n";
    }
    return std::string();
}

bool writeObjFiles(const std::string& path, const ExportMesh& mesh, const TreeModel& model,
                   std::string* error, const std::string& designText) {
    // Through a link the set goes beside the file it leads to, named after it.
    std::string objPath;
    if (!resolveTarget(path, objPath)) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string folder = folderPart(objPath);
    const std::string base = stemPart(objPath);
    // OBJ readers split mtllib and map lines at blanks, so the names the
    // files give each other have none.
    std::string side = base;
    std::replace_if(side.begin(), side.end(), [](char c) { return c == ' ' || c == '\t'; }, '_');
    const std::string mtlName = side + ".mtl";
    const std::string barkName = side + "_bark.png";
    const std::string leafName = side + "_leaf.png";

    std::string barkPng, leafPng;
    if (!encodeTexturePng(model.barkPixels, barkPng) || !encodeTexturePng(model.leafPixels, leafPng)) {
        if (error) *error = "cannot encode the texture images as PNG";
        return false;
    }
    std::ostringstream mtl;
    writeMtlText(mtl, mesh, barkName, leafName);
    std::string objText;
    {
        StringAppendBuffer buffer(objText);
        std::ostream obj(&buffer);
        writeObjText(obj, mesh, mtlName, designText);
    }
    // One set: an OBJ beside the images of another export would be worse than none.
    FileSetWriter set;
    set.setMain(objPath, objNeighbours(objPath));
    set.add(folder + barkName, barkPng);
    set.add(folder + leafName, leafPng);
    set.add(folder + mtlName, mtl.str());
    set.add(objPath, std::move(objText));
    return set.commit(error);
}

}  // namespace fernwick
