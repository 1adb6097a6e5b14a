// fernwick-cli defaults: writes the default design as a parameter file.
#include "cli/DefaultsCommand.h"

#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "model/DefaultParameters.h"

namespace fernwick {
namespace {

CliCommand::Runner declare(CLI::App& command) {
    // Shared because the parser writes into it after declare has returned; the runner's copy of
    // the pointer keeps it alive until then.
    auto o = std::make_shared<DefaultsOptions>();
    addDesignOutput(command, o->output);
    return [o] { return runDefaults(*o); };
}

CliCommand command("defaults", "write the default design to a parameter file", &declare);

}  // namespace

int runDefaults(const DefaultsOptions& o) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    // Fills the parameters and the curves together, since writeDesign needs both. No file is read,
    // so writing is the only step that can give 1.
    setDefaultDesign(model->appliedParams, curves);
    CliPrompts prompts;
    return writeDesign(o.output, *model, curves, prompts) ? 0 : 1;
}

}  // namespace fernwick
