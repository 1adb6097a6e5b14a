// fernwick-cli check: reads a design as the program would and says whether
// it is sound.
#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"

namespace fernwick {
namespace {

const char* leafTypeName(int32_t type) {
    static const char* const names[] = {"SPIRAL", "STACKED", "STAGGERED", "BUNCHED", "CONIFEROUS"};
    return type >= 0 && type < 5 ? names[type] : "unknown";
}

int run(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty()) {
        std::fprintf(stderr, "usage: fernwick-cli check DESIGN.tree\n");
        return 2;
    }
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(args[0], *model, curves, prompts)) return 1;

    std::size_t points = 0;
    for (const CurvePair& pair : curves) points += pair.gravelius.size() + pair.weibull.size();
    const TreeParams& p = model->appliedParams;
    // Images that failed were reported above; the design itself is sound.
    std::printf("%s: valid design: tree age %d, trunk height %g, leaf type %s, %zu curve points%s\n",
                args[0].c_str(), p.treeAge, p.trunkHeight, leafTypeName(p.leafType), points,
                prompts.errorCount ? ", some images not loaded" : "");
    return 0;
}

CliCommand command("check", "check DESIGN.tree", "read a design as the program does; exit 1 when it is unsound",
                   &run);

}  // namespace
}  // namespace fernwick
