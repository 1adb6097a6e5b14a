#pragma once

#include <string>
#include <vector>

#include "cli/CliPrompts.h"
#include "images/DesignLoading.h"
#include "model/ParamCurve.h"
#include "model/TreeModel.h"

namespace fernwick {

// Fills model and curves from the design file (or pipe) at path ("-":
// standard input; a .glb, .gltf or .obj export: the design kept inside it),
// or with the defaults when path is empty, loading both texture images as
// the program does. Each NAME=VALUE of settings then overrides a scalar.
// False (the reason already printed) when the design cannot be read or a
// setting is bad. With shared, the images go there (see readParameterFile).
bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts,
                const std::vector<std::string>& settings = {}, SharedDesignImages* shared = nullptr);

// Writes the design to path ("-": standard output) as the program saves it;
// false with the reason reported through prompts.
bool writeDesign(const std::string& path, const TreeModel& model, const CurvePairs& curves, CliPrompts& prompts);

// After loadDesign: false, with a word on stderr, when an image of the
// design was not loaded (reported already) and missing ones are not allowed.
bool imagesAccepted(const CliPrompts& prompts, bool allowMissing);

}  // namespace fernwick
