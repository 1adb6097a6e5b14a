/*
 * Asks for a path through Prompts, then hands it to the parameter file's writer or reader. A
 * cancelled dialog returns false before the model or any file is touched.
 */
#include "app/ParameterCommands.h"

#include "safewrite/FileNames.h"
#include "designfiles/ParameterFile.h"
#include "images/DesignLoading.h"

namespace fernwick {

namespace {

// Filters count from 1, so this is the first entry of treeFilters().
constexpr int kTreeFilesFilter = 1;

std::vector<FileFilter> treeFilters() { return {{"Tree files", "*.tree"}, {"All", "*.*"}}; }

}  // namespace

bool saveParameters(const TreeModel& model, const CurvePairs& curves, Prompts& prompts) {
    int filter = kTreeFilesFilter;
    std::string path;
    if (!prompts.askSavePath(FileKind::Designs, treeFilters(), filter, path)) return false;
    // The dialog may have changed filter; under "All" the name stays as typed.
    if (filter == kTreeFilesFilter && !completeSaveName(path, "tree", prompts)) return false;
    return writeParameterFile(path, model, curves, prompts);
}

bool loadParameters(TreeModel& model, CurvePairs& curves, Prompts& prompts) {
    int filter = kTreeFilesFilter;
    std::string path;
    if (!prompts.askOpenPath(FileKind::Designs, treeFilters(), filter, path)) return false;
    return readParameterFile(path, model, curves, prompts);
}

}  // namespace fernwick
