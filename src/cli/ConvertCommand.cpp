// fernwick-cli convert: reads a design and writes it back in the canonical
// form (CR LF line ends, six significant digits).
#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "files/ParameterFile.h"

namespace fernwick {
namespace {

int run(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        std::fprintf(stderr, "usage: fernwick-cli convert IN.tree OUT.tree\n");
        return 2;
    }
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(args[0], *model, curves, prompts)) return 1;
    return writeParameterFile(args[1], *model, curves, prompts) ? 0 : 1;
}

CliCommand command("convert", "convert IN.tree OUT.tree", "rewrite a design in the canonical file format", &run);

}  // namespace
}  // namespace fernwick
