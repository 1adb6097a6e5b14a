// fernwick-cli impostor: the atlas of the tree's cross impostor alone, the
// picture `export --impostor` textures its quads with.
#include "cli/ImpostorCommand.h"

#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/SnapshotAtlasRenderer.h"
#include "assets/TreeExport.h"
#include "safewrite/AtomicFile.h"
#include "safewrite/FileNames.h"

namespace fernwick {
namespace {

// An empty result accepts the name. The stream name is let through first, since it carries no
// extension to test; tree.jpg is refused with a message that repeats the name.
std::string pngNameProblem(const std::string& name) {
    if (name == kStandardStream || fileExtensionLower(name) == "png") return "";
    return "the atlas is a PNG: the output file must end in .png: " + name;
}

CliCommand::Runner declare(CLI::App& command) {
    // Shared with the runner returned below, which runs after declare has returned and reads the
    // values parsed in between.
    auto o = std::make_shared<ImpostorOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addOutput(command, o->output, "the atlas: .png (- writes standard output)", pngNameProblem);
    return [o] { return runImpostor(*o); };
}

CliCommand command("impostor",
                   "draw the atlas of the tree's impostor (its views from around it and from above) as a PNG",
                   &declare);

}  // namespace

int runImpostor(const ImpostorOptions& o) {
    CliPrompts prompts;
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    SnapshotAtlasRenderer renderer;
    std::string png, error;
    // The PNG is complete in memory before an output is touched, so a failed drawing leaves an
    // earlier file as it was.
    if (!impostorAtlasOfTree(*model, renderer, png, error)) {
        std::fprintf(stderr, "fernwick-cli impostor: %s\n", error.c_str());
        return 1;
    }
    // One of the two writers runs. Only Written counts as success for a file: a result that leaves
    // part of the atlas behind also ends in exit code 1.
    const bool written = o.output == kStandardStream
                             ? writeStandardOutput(png, &error)
                             : writeFileAtomically(o.output, png, &error) == AtomicWriteResult::Written;
    if (!written) {
        std::fprintf(stderr, "fernwick-cli impostor: %s: %s\n", cannotWrite(o.output).c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace fernwick
