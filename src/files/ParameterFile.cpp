/*
 * Saves a design as text and loads it back, reporting failures through the prompts. Writing
 * validates every value, builds the whole text in memory and hands it to the atomic file write.
 * Reading goes from path to stream to parser, and the model-level loader then rebuilds the tables
 * and loads the textures from the parameters just read. That order matters, because both later
 * steps depend on the new parameters.
 */
#include "files/ParameterFile.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "files/AtomicFile.h"
#include "files/NumberText.h"
#include "files/TextureImage.h"
#include "files/TextureLookup.h"
#include "model/DistributionTables.h"

namespace fernwick {

namespace {

const char* const kLineEnd = "\r\n";

// Indexed by quantity in the same order as the curve pairs, so that an error names the right
// curve.
const char* const kQuantityNames[kDesignQuantityCount] = {
    "strands", "branching angle", "length minimum", "length maximum", "length scaling", "gravimorphism",
};

// NaN and both infinities are refused. The checks are chained, so the first failure is the one
// reported.
bool checkFinite(double value, const std::string& what, std::string* error) {
    if (std::isfinite(value)) return true;
    if (error) *error = "The " + what + " is not a finite number and cannot be saved.";
    return false;
}

// Only an LF would end the path line early. A CR anywhere, even last, reads
// back as written: the reader drops just the one CR of the CR LF after it.
bool checkPath(const char* path, const std::string& what, std::string* error) {
    for (const char* c = path; *c; ++c) {
        if (*c == '\n') {
            if (error) *error = "The " + what + " contains a line break and cannot be saved.";
            return false;
        }
    }
    return true;
}

std::string cannotOpen(const std::string& path) { return "Cannot open file: \"" + path + "\""; }

}  // namespace

bool writeParameters(std::ostream& out, const TreeParams& params, const CurvePairs& curves,
                     std::string* error) {
    // Check everything first so that nothing at all is written for a design
    // the format cannot carry.
    if (!checkPath(params.barkTexturePath, "bark texture path", error) ||
        !checkPath(params.leafTexturePath, "leaf texture path", error) ||
        !checkFinite(params.trunkHeight, "trunk height", error) ||
        !checkFinite(params.strandThickness, "branch thickness", error) ||
        !checkFinite(params.phyllotaxisAngle, "phyllotaxis angle", error) ||
        !checkFinite(params.gravicentralism, "gravicentralism", error) ||
        !checkFinite(params.leafSize, "leaf size", error) || !checkFinite(params.windSpeed, "wind speed", error))
        return false;
    // Curves are visited by quantity, gravelius before weibull, the same order in which they are
    // written below.
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        for (const ParamCurve* curve : {&curves[q].gravelius, &curves[q].weibull}) {
            const std::string what = std::string("point of the ") + kQuantityNames[q] + " curve";
            for (const CurvePoint& p : *curve) {
                if (!checkFinite(p.x, what, error) || !checkFinite(p.y, what, error)) return false;
            }
        }
    }

    std::string text;
    text += params.barkTexturePath;
    text += kLineEnd;
    text += params.leafTexturePath;
    text += kLineEnd;
    // The position of a value is its only label in the file, so this order is part of the format.
    const std::string scalars[] = {
        std::to_string(params.treeAge),      formatReal(params.trunkHeight),
        formatReal(params.strandThickness),  formatReal(params.phyllotaxisAngle),
        formatReal(params.gravicentralism),  params.showLeaves ? "1" : "0",
        formatReal(params.leafSize),         std::to_string(params.leafDensity),
        formatReal(params.windSpeed),        std::to_string(params.leafType),
    };
    // Each value ends with a tab and no line end follows the last one, so the count of the first
    // curve stands on the same line as these ten values.
    for (const std::string& s : scalars) text += s + "\t";
    for (int q = 0; q < kDesignQuantityCount; ++q) {
        for (const ParamCurve* curve : {&curves[q].gravelius, &curves[q].weibull}) {
            // The count comes first and a blank line closes each curve. An empty curve is thus a 0
            // with a tab, a line end, and the blank line.
            text += std::to_string(curve->size()) + "\t" + kLineEnd;
            for (const CurvePoint& p : *curve) text += formatReal(p.x) + "\t" + formatReal(p.y) + kLineEnd;
            text += kLineEnd;
        }
    }
    // The stream is used only now, in a single write. The flush brings out errors still held back
    // by buffering, before the state is tested.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        if (error) *error = "The design could not be written.";
        return false;
    }
    return true;
}

bool writeParameterFile(const std::string& path, const TreeModel& model, const CurvePairs& curves,
                        Prompts& prompts) {
    std::ostringstream text;
    std::string error;
    // Saves the parameters last applied to the model, into a string, so a design that fails the
    // checks never reaches the file.
    if (!writeParameters(text, model.appliedParams, curves, &error)) {
        prompts.showError("Cannot save \"" + path + "\": " + error);
        return false;
    }
    std::string reason;
    // An unopenable target gets the short message, while a failed write goes on to the one that
    // carries the system's reason.
    switch (writeFileAtomically(path, text.str(), &reason)) {
    case AtomicWriteResult::Written: return true;
    case AtomicWriteResult::CannotOpen: prompts.showError(cannotOpen(path)); return false;
    case AtomicWriteResult::WriteFailed: break;
    }
    prompts.showError("Cannot write file: \"" + path + "\" (" + reason + "). Any earlier file is unchanged.");
    return false;
}

bool readDesignFile(const std::string& path, TreeParams& params, CurvePairs& curves, Prompts& prompts) {
    struct stat info;
    std::ifstream file;
    // A folder opens as a stream on this platform but has nothing to read.
    if (stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) file.open(path, std::ios::binary);
    // Also reached for a missing path or a folder, where open was never called, so all three give
    // the same message. Binary mode keeps the CR characters for the parser.
    if (!file.is_open()) {
        prompts.showError(cannotOpen(path));
        return false;
    }
    return readDesignStream(file, path, params, curves, prompts);
}

// The name serves only the error message, so the stream need not come from a file.
bool readDesignStream(std::istream& in, const std::string& name, TreeParams& params, CurvePairs& curves,
                      Prompts& prompts) {
    std::string error;
    if (!readParameters(in, params, curves, &error)) {
        prompts.showError("Cannot load \"" + name + "\": " + error);
        return false;
    }
    return true;
}

bool readParameterFile(const std::string& path, TreeModel& model, CurvePairs& curves, Prompts& prompts) {
    // On failure the function stops here, before the tables and textures are touched.
    if (!readDesignFile(path, model.appliedParams, curves, prompts)) return false;
    buildAllTables(model.appliedParams, curves);
    // The folder of the design file goes along with the two paths. Whatever becomes of the
    // textures, the load counts as successful once the design has been read.
    loadTextureImages(model, model.appliedParams.barkTexturePath, model.appliedParams.leafTexturePath, true,
                      true, prompts, folderOf(path));
    return true;
}

}  // namespace fernwick
