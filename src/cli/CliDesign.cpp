#include "cli/CliDesign.h"

#include "files/ParameterFile.h"
#include "files/TextureImage.h"
#include "model/DefaultParameters.h"

namespace fernwick {

bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts) {
    // Unlike the window, the tool reads a pipe the user names: <(generate-design).
    if (!path.empty()) return readParameterFile(path, model, curves, prompts, DesignSource::FileOrPipe);
    setDefaultDesign(model.appliedParams, curves);
    loadTextureImages(model, model.appliedParams.barkTexturePath, model.appliedParams.leafTexturePath,
                      true, true, prompts);
    return true;
}

}  // namespace fernwick
