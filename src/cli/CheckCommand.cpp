// fernwick-cli check: reads a design as the program would and says whether
// it is sound.
#include "cli/CheckCommand.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"

namespace fernwick {
namespace {

// Null for a type the program has no leaves of.
const char* leafTypeName(int32_t type) {
    static const char* const names[] = {"SPIRAL", "STACKED", "STAGGERED", "BUNCHED", "CONIFEROUS"};
    return type >= 0 && type < 5 ? names[type] : nullptr;
}

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<CheckOptions>();
    addFileArgument(command, "DESIGN", o->design, "the design file (- reads standard input)")
        ->type_name("FILE.tree");
    addAllowMissingImages(command, o->allowMissingImages);
    return [o] { return runCheck(*o); };
}

CliCommand command("check", "read a design as the program does; exit 1 when it is unsound", &declare);

}  // namespace

int runCheck(const CheckOptions& o) {
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(o.design, *model, curves, prompts)) return 1;
    if (!imagesAccepted(prompts, o.allowMissingImages)) return 1;

    std::size_t points = 0;
    for (const CurvePair& pair : curves) points += pair.gravelius.size() + pair.weibull.size();
    const TreeParams& p = model->appliedParams;
    // Images that failed were reported above; the design itself is sound.
    const char* leafType = leafTypeName(p.leafType);
    const std::string leaves = leafType ? std::string("leaf type ") + leafType
                                        : "leaf type " + std::to_string(p.leafType) + ", which draws no leaves";
    std::printf("%s: valid design: tree age %d, trunk height %g, %s, %zu curve points%s\n",
                o.design == kStandardStream ? "standard input" : o.design.c_str(), p.treeAge, p.trunkHeight,
                leaves.c_str(), points, prompts.errorCount ? ", some images not loaded" : "");
    return 0;
}

}  // namespace fernwick
