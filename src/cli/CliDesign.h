#pragma once

#include <string>

#include "cli/CliPrompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// Fills model and curves from the design file (or pipe) at path, or with the defaults
// when path is empty, loading both texture images as the program does.
// False (the reason already printed) when the design file cannot be read.
bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts);

}  // namespace fernwick
