#include "meshformats/ObjWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>

#include "images/MaskedLeafImage.h"
#include "meshformats/PngEncoder.h"
#include "meshformats/MeshNeighbours.h"
#include "meshformats/StringAppendBuffer.h"
#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"
#include "safewrite/FileSetWriter.h"

namespace fernwick {

namespace {

// Shortest text that reads back as the same float, '.' whatever the locale.
void putFloat(std::ostream& out, float value) {
    // The shortest form of a float stays well under 32 characters, so the conversion cannot run
    // out of room. It adds no terminating zero, hence the write by length.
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
    // OBJ's readers are told to draw both sides: the reversed copies would
    // fight the triangles they copy.
    const size_t corners = part.backToBack ? part.indices.size() / 2 : part.indices.size();
    for (size_t t = 0; t + 3 <= corners; t += 3) {
        out << 'f';
        for (int k = 0; k < 3; ++k) {
            const size_t v = firstVertex + part.indices[t + k] + 1;
            out << ' ' << v << '/' << v << '/' << v;
        }
        out << '\n';
    }
}

void writeMaterial(std::ostream& out, const char* name, const std::string& image, const std::string& alphaImage) {
    out << "newmtl " << name << '\n';
    // The part's colour is in its image: readers disagree on Kd's colour
    // space (three.js takes it as sRGB, Blender as linear), not on white.
    out << "Ka 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\nd 1\n";
    out << "map_Kd " << image << '\n';
    if (!alphaImage.empty()) out << "map_d " << alphaImage << '\n';
    out << '\n';
}

// A part's colour as the window's texturing multiplies it in: 8-bit values.
void partTint(const ExportPart& part, uint8_t tint[3]) {
    for (int c = 0; c < 3; ++c) {
        const float v = part.empty() ? 1.0f : part.colorOf(0)[c];
        tint[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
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
            // getline cuts at LF only, so the CR of a CR LF end is still on the line.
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

void writeMtlText(std::ostream& out, const ObjImageNames& names, double leafCutoff) {
    out << "# materials of a tree exported by Fernwick\n";
    writeMaterial(out, "bark", names.bark, "");
    // What MTL cannot say, for whoever sets the material up by hand.
    char cutoff[16];
    std::snprintf(cutoff, sizeof cutoff, "%.3f", leafCutoff);
    out << "# leaf: alpha-tested at " << cutoff << " (not blended), both sides drawn\n";
    writeMaterial(out, "leaf", names.leaf, names.leafAlpha);
}

bool encodeObjImages(const ExportMesh& mesh, const TreeModel& model, ObjImages& images) {
    uint8_t tint[3];
    partTint(mesh.bark, tint);
    PixelBuffer bark = model.barkPixels;
    for (size_t i = 0; i < bark.size(); i += 4) {
        for (int c = 0; c < 3; ++c) bark[i + c] = static_cast<uint8_t>((bark[i + c] * tint[c] + 127) / 255);
    }
    partTint(mesh.leaf, tint);
    const MaskedLeafImage leaf(model.leafPixels.data(), kTextureSize, kTextureSize, tint);
    images.leafCutoff = leaf.cutoff();
    // The coverage is map_d's alone: a reader that multiplied map_Kd's
    // alpha in as well (three.js does) would square it, and lose far
    // leaves to the cutoff. Readers take map_d's coverage from grey
    // (three.js from green) or from alpha: it is in all four channels.
    std::vector<uint8_t> colour = leaf.pixels(), alpha(colour.size());
    for (size_t i = 0; i < alpha.size(); i += 4) {
        std::fill_n(&alpha[i], 4, colour[i + 3]);
        colour[i + 3] = 255;
    }
    return encodeTexturePng(bark, images.barkPng) &&
           encodeRgbaPng(colour.data(), kTextureSize, kTextureSize, images.leafPng) &&
           encodeRgbaPng(alpha.data(), kTextureSize, kTextureSize, images.leafAlphaPng);
}

// Gives back the design only once the end marker is met: a line without "# " or the end of the
// text before it yields an empty string, never half a design.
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
        // Has to come before the prefix test, since the end marker begins with "# " too and would
        // be taken for a design line.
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
    ObjImageNames names;
    names.bark = side + "_bark.png";
    names.leaf = side + "_leaf.png";
    names.leafAlpha = side + "_leaf_alpha.png";

    ObjImages images;
    if (!encodeObjImages(mesh, model, images)) {
        if (error) *error = "cannot encode the texture images as PNG";
        return false;
    }
    std::ostringstream mtl;
    writeMtlText(mtl, names, images.leafCutoff);
    std::string objText;
    {
        StringAppendBuffer buffer(objText);
        std::ostream obj(&buffer);
        writeObjText(obj, mesh, mtlName, designText);
    }
    // One set: an OBJ beside the images of another export would be worse than none.
    FileSetWriter set;
    set.setMain(objPath, objNeighbours(objPath));
    set.add(folder + names.bark, images.barkPng);
    set.add(folder + names.leaf, images.leafPng);
    set.add(folder + names.leafAlpha, images.leafAlphaPng);
    set.add(folder + mtlName, mtl.str());
    set.add(objPath, std::move(objText));
    return set.commit(error);
}

}  // namespace fernwick
