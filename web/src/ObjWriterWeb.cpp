// The page writes GLB alone (its export always asks for bytes), and this
// compiler's library cannot format floats as the OBJ writer does: the one
// entry the export path names stands in, refusing.
#include "meshformats/ObjWriter.h"

namespace fernwick {

bool writeObjFiles(const std::string&, const ExportMesh&, const TreeModel&, std::string* error, const std::string&) {
    if (error) *error = "the page writes GLB only";
    return false;
}

}  // namespace fernwick
