// fernwick-cli defaults: writes the default design as a parameter file.
#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliPrompts.h"
#include "files/ParameterFile.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

int run(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty()) {
        std::fprintf(stderr, "usage: fernwick-cli defaults OUT.tree\n");
        return 2;
    }
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    CliPrompts prompts;
    return writeParameterFile(args[0], *model, curves, prompts) ? 0 : 1;
}

CliCommand command("defaults", "defaults OUT.tree", "write the default design to a parameter file", &run);

}  // namespace
}  // namespace fernwick
