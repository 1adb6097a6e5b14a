#include "cli/CliDesign.h"

#include <iostream>

#include "cli/CliOptions.h"
#include "files/ParameterFile.h"
#include "files/TextureImage.h"
#include "model/DefaultParameters.h"

namespace fernwick {

bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts) {
    if (path == kStandardStream) return readParameterStream(std::cin, "standard input", model, curves, prompts);
    if (!path.empty()) return readParameterFile(path, model, curves, prompts);
    setDefaultDesign(model.appliedParams, curves);
    loadTextureImages(model, model.appliedParams.barkTexturePath, model.appliedParams.leafTexturePath,
                      true, true, prompts);
    return true;
}

}  // namespace fernwick
