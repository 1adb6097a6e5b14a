#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "safewrite/Prompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// Far beyond any real design; reading stops there so that a huge or endless
// input cannot exhaust memory.
constexpr std::size_t kMaxDesignBytes = 16u << 20;

// What readParameterFile opens: the window only regular files, since a pipe
// or a device could keep it waiting for ever; the command-line tool also
// pipes the user names, such as a process substitution.
enum class DesignSource { RegularFile, FileOrPipe };

// Stream cores: no disk, no prompts. On failure error (when given) says why.
bool writeParameters(std::ostream& out, const TreeParams& params, const CurvePairs& curves,
                     std::string* error);
// Reads a whole design into params (paths and scalars only; tables untouched)
// and curves; on failure leaves both exactly as they were.
bool readParameters(std::istream& in, TreeParams& params, CurvePairs& curves, std::string* error);

// The .tree text of the loaded design, as Save parameters would write it,
// for a file that keeps its design inside; empty when it cannot be written.
std::string designFileText(const TreeModel& model, const CurvePairs& curves);

// Writes the applied design to path with writeFileAtomically, so a failed
// save leaves any old file intact unless it had to be written in place and
// failed after its space was reserved. Errors go to prompts, with the
// system's reason, and say which of the two happened.
bool writeParameterFile(const std::string& path, const TreeModel& model, const CurvePairs& curves,
                        Prompts& prompts);

}  // namespace fernwick
