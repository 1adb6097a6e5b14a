/*
 * Asks the user for a path and then saves or loads a design there; a cancelled prompt returns
 * false before any file is touched.
 */
#include "files/ParameterCommands.h"

#include "files/FileNames.h"
#include "files/ParameterFile.h"

namespace fernwick {

namespace {

constexpr int kTreeFilesFilter = 1;

std::vector<FileFilter> treeFilters() { return {{"Tree files", "*.tree"}, {"All", "*.*"}}; }

}  // namespace

bool saveParameters(const TreeModel& model, const CurvePairs& curves, Prompts& prompts) {
    int filter = kTreeFilesFilter;
    std::string path;
    if (!prompts.askSavePath(FileKind::Designs, treeFilters(), filter, path)) return false;
    // Only the tree filter completes the name with "tree"; under the other filter the path is used
    // as entered. A refusal here abandons the save.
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
