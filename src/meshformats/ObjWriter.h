#pragma once

#include <iosfwd>
#include <string>

#include "geometry/ExportMesh.h"
#include "model/TreeModel.h"

namespace fernwick {

// Wavefront OBJ of an exported tree: groups "bark" and "leaf" with the
// materials of the same names, every vertex with its texture coordinate and
// normal. OBJ counts texture rows from the bottom, so t is written as 1 - t.
// designText, when given, opens the file as a block of comment lines.
void writeObjText(std::ostream& out, const ExportMesh& mesh, const std::string& mtlFileName,
                  const std::string& designText = std::string());

// The images an OBJ's materials name: each part's colour multiplied into
// its image as the window's texturing does, the leaf's made ready for the
// reader's own mipmaps (see MaskedLeafImage) with its cutoff, and the
// leaf's coverage as grey for map_d.
struct ObjImages {
    std::string barkPng, leafPng, leafAlphaPng;
    double leafCutoff = 0.5;
};
bool encodeObjImages(const ExportMesh& mesh, const TreeModel& model, ObjImages& images);

struct ObjImageNames {
    std::string bark, leaf, leafAlpha;
};

// The two materials: white Kd (the colour is in the images), the images as
// map_Kd, the leaf's coverage image as map_d, and a comment saying how the
// leaf is meant to be drawn, which MTL has no words for.
void writeMtlText(std::ostream& out, const ObjImageNames& names, double leafCutoff);

// Writes objPath and, beside it, NAME.mtl, NAME_bark.png, NAME_leaf.png and
// NAME_leaf_alpha.png from the model's texture buffers (blanks in NAME become underscores). False with the reason in *error (when
// given) if any of them cannot be written; the files are written as one
// set, so a failure leaves an earlier set whole and no new file behind.
bool writeObjFiles(const std::string& objPath, const ExportMesh& mesh, const TreeModel& model,
                   std::string* error, const std::string& designText = std::string());

// The comment block a design is kept in at the top of an OBJ, and the
// design read back from such a file's text (empty when there is none).
constexpr const char* kObjDesignMarker = "# fernwick design:";
constexpr const char* kObjDesignEnd = "# end of fernwick design";
std::string objDesignText(const std::string& objText);

}  // namespace fernwick
