#pragma once

#include <iosfwd>
#include <string>

#include "files/Prompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// Stream cores: no disk, no prompts. On failure error (when given) says why.
bool writeParameters(std::ostream& out, const TreeParams& params, const CurvePairs& curves,
                     std::string* error);
// Reads a whole design into params (paths and scalars only; tables untouched)
// and curves; on failure leaves both exactly as they were.
bool readParameters(std::istream& in, TreeParams& params, CurvePairs& curves, std::string* error);

// Writes the applied design to path through a temporary file renamed over
// it, so a failed save leaves any old file intact. Errors go to prompts.
bool writeParameterFile(const std::string& path, const TreeModel& model, const CurvePairs& curves,
                        Prompts& prompts);

// Reads path into the applied design: paths, scalars and curves, then all
// tables and both texture images (the GL upload is the caller's). A file
// that cannot be opened or is malformed is reported through prompts and
// changes nothing; the result is then false.
bool readParameterFile(const std::string& path, TreeModel& model, CurvePairs& curves,
                       Prompts& prompts);

// readParameterFile's first half: paths, scalars and curves into params and
// curves, errors through prompts, nothing changed on failure.
bool readDesignFile(const std::string& path, TreeParams& params, CurvePairs& curves, Prompts& prompts);
// The same from an open stream that messages call name (standard input, say).
bool readDesignStream(std::istream& in, const std::string& name, TreeParams& params, CurvePairs& curves,
                      Prompts& prompts);

}  // namespace fernwick
