#pragma once

#include <iosfwd>
#include <string>

#include "files/MeshExport.h"

namespace fernwick {

// Wavefront OBJ of an exported tree: groups "bark" and "leaf" with the
// materials of the same names, every vertex with its texture coordinate and
// normal. OBJ counts texture rows from the bottom, so t is written as 1 - t.
void writeObjText(std::ostream& out, const ExportMesh& mesh, const std::string& mtlFileName);

// The two materials: the colour the generator gave each part as Kd (the
// textures are modulated by it, as on screen), the images as map_Kd and the
// leaf image's alpha as map_d.
void writeMtlText(std::ostream& out, const ExportMesh& mesh, const std::string& barkImage,
                  const std::string& leafImage);

// Writes objPath and, beside it, NAME.mtl, NAME_bark.png and NAME_leaf.png
// from the model's texture buffers (blanks in NAME become underscores). False with the reason in *error (when
// given) if any of them cannot be written; files already complete stay.
bool writeObjFiles(const std::string& objPath, const ExportMesh& mesh, const TreeModel& model,
                   std::string* error);

}  // namespace fernwick
