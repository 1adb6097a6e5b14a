#pragma once

#include <string>
#include <vector>

#include "cli/CliPrompts.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// Fills model and curves from the design file at path ("-": standard input;
// a .glb, .gltf or .obj export: the design kept inside it),
// or with the defaults when path is empty; then applies each NAME=VALUE of
// settings and loads both texture images as the program does.
// False (the reason already printed) when the design cannot be read or a
// setting is bad.
bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts,
                const std::vector<std::string>& settings = {});

// After loadDesign: false, with a word on stderr, when an image of the
// design was not loaded (reported already) and missing ones are not allowed.
bool imagesAccepted(const CliPrompts& prompts, bool allowMissing);

}  // namespace fernwick
