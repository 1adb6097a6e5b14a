#pragma once

#include <iosfwd>
#include <string>

#include "designfiles/ParameterFile.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"
#include "safewrite/Prompts.h"

namespace fernwick {

// Reads path into the applied design: paths, scalars and curves, then all
// tables and both texture images (the GL upload is the caller's). A file
// that cannot be opened or is malformed is reported through prompts and
// changes nothing; the result is then false.
bool readParameterFile(const std::string& path, TreeModel& model, CurvePairs& curves, Prompts& prompts,
                       DesignSource source = DesignSource::RegularFile);

// readParameterFile for a design that is not a file of its own (standard
// input, the text kept inside an exported mesh): shownName names it in the
// message, and its images are looked for in folder ("" for none).
bool readParameterStream(std::istream& in, const std::string& shownName, const std::string& folder,
                         TreeModel& model, CurvePairs& curves, Prompts& prompts);

}  // namespace fernwick
