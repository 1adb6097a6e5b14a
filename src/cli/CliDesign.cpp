#include "cli/CliDesign.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "designfiles/DesignSetting.h"
#include "meshformats/MeshDesign.h"
#include "designfiles/ParameterFile.h"
#include "images/DesignLoading.h"
#include "designfiles/QuotedText.h"
#include "images/TextureLookup.h"
#include "images/TextureImage.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {


bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts,
                const std::vector<std::string>& settings) {
    if (path == kStandardStream) {
        if (!readParameterStream(std::cin, "standard input", std::string(), model, curves, prompts)) return false;
    } else if (isMeshFile(path)) {
        // An exported mesh carries the design that made it.
        std::string text, error;
        if (!readMeshDesign(path, text, error)) {
            prompts.showError("Cannot read a design from " + quoted(path, kPathQuoteLimit) + ": " + error);
            return false;
        }
        std::istringstream in(text);
        if (!readParameterStream(in, quoted(path, kPathQuoteLimit), folderOf(path), model, curves, prompts))
            return false;
    } else if (!path.empty()) {
        // Unlike the window, the tool reads a pipe the user names: <(generate-design).
        if (!readParameterFile(path, model, curves, prompts, DesignSource::FileOrPipe)) return false;
    } else {
        setDefaultDesign(model.appliedParams, curves);
        loadTextureImages(model, model.appliedParams.barkTexturePath, model.appliedParams.leafTexturePath,
                          true, true, prompts);
    }
    // Scalars only: the images stay as loaded, the tables are built again.
    for (const std::string& setting : settings) {
        std::string error;
        if (!applyDesignSetting(model.appliedParams, setting, &error)) {
            prompts.showError("--set: " + error);
            return false;
        }
    }
    if (!settings.empty()) buildAllTables(model.appliedParams, curves);
    return true;
}

bool writeDesign(const std::string& path, const TreeModel& model, const CurvePairs& curves, CliPrompts& prompts) {
    if (path != kStandardStream) return writeParameterFile(path, model, curves, prompts);
    std::ostringstream text;
    std::string error;
    if (writeParameters(text, model.appliedParams, curves, &error) && writeStandardOutput(text.str(), &error)) {
        return true;
    }
    prompts.showError("Cannot write the design to standard output: " + error);
    return false;
}

bool imagesAccepted(const CliPrompts& prompts, bool allowMissing) {
    if (allowMissing || prompts.errorCount == 0) return true;
    std::fprintf(stderr, "fernwick-cli: an image of the design cannot be loaded; --allow-missing-images goes on "
                         "without it\n");
    return false;
}

}  // namespace fernwick
