#include "cli/CliDesign.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliPrompts.h"
#include "designfiles/DesignSetting.h"
#include "designfiles/ParameterFile.h"
#include "designfiles/QuotedText.h"
#include "images/DesignLoading.h"
#include "images/TextureImage.h"
#include "images/TextureLookup.h"
#include "meshformats/MeshDesign.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"

namespace fernwick {

namespace {

// Why path cannot be read as a design, in the system's words; empty when it
// can. Nothing is opened: a writer waiting on a named pipe must meet the one
// reader that reads it.
std::string unreadable(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
    return std::string();
}

bool loadStandardInput(TreeModel& model, CurvePairs& curves, CliPrompts& prompts, SharedDesignImages* shared) {
    std::string text, error;
    bool isMesh = false;
    // A mesh piped in carries its design as a file of that name does.
    if (!readDesignStream(STDIN_FILENO, kMaxDesignBytes, text, isMesh, error)) {
        prompts.showError("Cannot read a design from standard input: " + error);
        return false;
    }
    std::istringstream in(text);
    return readParameterStream(in, "standard input", std::string(), model, curves, prompts, shared);
}

}  // namespace


bool loadDesign(const std::string& path, TreeModel& model, CurvePairs& curves, CliPrompts& prompts,
                const std::vector<std::string>& settings, SharedDesignImages* shared) {
    if (path == kStandardStream) {
        if (!loadStandardInput(model, curves, prompts, shared)) return false;
    } else if (isMeshFile(path)) {
        // An exported mesh carries the design that made it.
        std::string text, error;
        if (!readMeshDesign(path, text, error)) {
            prompts.showError("Cannot read a design from " + quoted(path, kPathQuoteLimit) + ": " + error);
            return false;
        }
        std::istringstream in(text);
        if (!readParameterStream(in, quoted(path, kPathQuoteLimit), folderOf(path), model, curves, prompts,
                                 shared))
            return false;
    } else if (!path.empty()) {
        const std::string reason = unreadable(path);
        if (!reason.empty()) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", messagePrefix().c_str(),
                         quoted(path, kPathQuoteLimit).c_str(), reason.c_str());
            ++prompts.errorCount;
            return false;
        }
        // Unlike the window, the tool reads a pipe the user names: <(generate-design).
        if (!readParameterFile(path, model, curves, prompts, DesignSource::FileOrPipe, shared)) return false;
    } else {
        setDefaultDesign(model.appliedParams, curves);
        loadDesignImages(model, prompts, std::string(), shared);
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
    std::fprintf(stderr, "%s: an image of the design cannot be loaded; --allow-missing-images goes on without it\n",
                 messagePrefix().c_str());
    return false;
}

}  // namespace fernwick
