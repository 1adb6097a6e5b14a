// fernwick-cli convert: reads a design and writes it back in the canonical
// form (CR LF line ends, six significant digits).
#include "cli/ConvertCommand.h"

#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"

namespace fernwick {
namespace {

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<ConvertOptions>();
    addFileArgument(command, "IN", o->input, "the design to read (- reads standard input)")
        ->type_name("FILE.tree");
    addDesignOutput(command, o->output);
    return [o] { return runConvert(*o); };
}

CliCommand command("convert", "rewrite a design in the canonical file format", &declare);

}  // namespace

int runConvert(const ConvertOptions& o) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(o.input, *model, curves, prompts)) return 1;
    return writeDesign(o.output, *model, curves, prompts) ? 0 : 1;
}

}  // namespace fernwick
