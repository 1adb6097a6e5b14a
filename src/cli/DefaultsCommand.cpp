// fernwick-cli defaults: writes the default design as a parameter file.
#include "cli/DefaultsCommand.h"

#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "files/ParameterFile.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<DefaultsOptions>();
    addFileArgument(command, "OUT", o->output, "where to write it (- writes standard output)")
        ->type_name("FILE.tree");
    return [o] { return runDefaults(*o); };
}

CliCommand command("defaults", "write the default design to a parameter file", &declare);

}  // namespace

int runDefaults(const DefaultsOptions& o) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    setDefaultDesign(model->appliedParams, curves);
    CliPrompts prompts;
    return writeParameterFile(outputPath(o.output), *model, curves, prompts) ? 0 : 1;
}

}  // namespace fernwick
