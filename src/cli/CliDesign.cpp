#include "cli/CliDesign.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/CliOptions.h"
#include "files/DesignSetting.h"
#include "files/MeshDesign.h"
#include "files/ParameterFile.h"
#include "files/TextureImage.h"
#include "files/TextureLookup.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {

bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts,
                const std::vector<std::string>& settings) {
    TreeParams& params = model.appliedParams;
    if (path == kStandardStream) {
        if (!readDesignStream(std::cin, "standard input", params, curves, prompts)) return false;
    } else if (isMeshFile(path)) {
        // An exported mesh carries the design that made it.
        std::string text, error;
        if (!readMeshDesign(path, text, error)) {
            prompts.showError("Cannot read a design from \"" + path + "\": " + error);
            return false;
        }
        std::istringstream in(text);
        if (!readDesignStream(in, path, params, curves, prompts)) return false;
    } else if (!path.empty()) {
        if (!readDesignFile(path, params, curves, prompts)) return false;
    } else {
        setDefaultDesign(params, curves);
    }
    for (const std::string& setting : settings) {
        std::string error;
        if (!applyDesignSetting(params, setting, &error)) {
            prompts.showError("--set: " + error);
            return false;
        }
    }
    buildAllTables(params, curves);
    const std::string folder = path == kStandardStream ? std::string() : folderOf(path);
    loadTextureImages(model, params.barkTexturePath, params.leafTexturePath, true, true, prompts, folder);
    return true;
}

bool imagesAccepted(const CliPrompts& prompts, bool allowMissing) {
    if (allowMissing || prompts.errorCount == 0) return true;
    std::fprintf(stderr, "fernwick-cli: an image of the design cannot be loaded; --allow-missing-images goes on "
                         "without it\n");
    return false;
}

}  // namespace fernwick
