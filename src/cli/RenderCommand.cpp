// fernwick-cli render: one frame (or the last of several) of a design, drawn
// offscreen by the application object exactly as the window would draw it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/TreeApp.h"
#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompts.h"
#include "cli/HeadlessWindowHost.h"
#include "files/ImageExport.h"
#include "view/HeadlessContext.h"

namespace fernwick {
namespace {

constexpr const char* kUsage =
    "render [DESIGN.tree] -o OUT.png [--size WxH] [--frames N] [--wind] [--grow] [--orbit] "
    "[--background sky|white] [--wireframe] [--no-lighting] [--color-levels] [--low-quality] [--no-leaves] "
    "[--variation AMOUNT] [--seed N]";

int usage(const std::string& message) { return usageError("render", kUsage, message); }

constexpr int kMaxSide = 8192;
constexpr long kMaxFrames = 100000;

struct RenderOptions {
    std::string design;
    std::string output;
    int width = 600;
    int height = 600;
    long frames = 1;
    bool wind = false;
    bool grow = false;
    bool orbit = false;
    bool sky = true;
    bool wireframe = false;
    bool lighting = true;
    bool colorLevels = false;
    bool lowQuality = false;
    bool noLeaves = false;
    TreeVariation variation;
};

// 0 when the options are good, else the exit code (the message printed).
int parseOptions(const std::vector<std::string>& args, RenderOptions& o) {
    bool haveDesign = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        std::string bad;
        if (takeVariationOption(args, i, o.variation, bad)) {
            if (!bad.empty()) return usage(bad);
            continue;
        }
        if (a == "-o" || a == "--output") {
            if (!hasValue || args[i + 1].empty()) return usage(a + " needs a file name");
            o.output = args[++i];
        } else if (a == "--size") {
            if (!hasValue || !parseSize(args[i + 1], kMaxSide, o.width, o.height)) {
                return usage("--size needs WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide));
            }
            ++i;
        } else if (a == "--frames") {
            if (!hasValue || !parseWholeNumber(args[i + 1], 1, kMaxFrames, o.frames)) {
                return usage("--frames needs a whole number from 1 to " + std::to_string(kMaxFrames));
            }
            ++i;
        } else if (a == "--background") {
            if (!hasValue || (args[i + 1] != "sky" && args[i + 1] != "white")) {
                return usage("--background needs sky or white");
            }
            o.sky = args[++i] == "sky";
        } else if (a == "--wind") {
            o.wind = true;
        } else if (a == "--grow") {
            o.grow = true;
        } else if (a == "--orbit") {
            o.orbit = true;
        } else if (a == "--wireframe") {
            o.wireframe = true;
        } else if (a == "--no-lighting") {
            o.lighting = false;
        } else if (a == "--color-levels") {
            o.colorLevels = true;
        } else if (a == "--low-quality") {
            o.lowQuality = true;
        } else if (a == "--no-leaves") {
            o.noLeaves = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (!haveDesign) {
            o.design = a;
            haveDesign = true;
            if (a.empty()) return usage("the design file name is empty");
        } else {
            return usage("more than one design file: " + o.design + ", " + a);
        }
    }
    if (o.output.empty()) return usage("no output file (-o OUT.png)");
    return 0;
}

// Brings a view switch to the wanted state through the window's own command.
void setSwitch(TreeApp& app, CommandId command, bool current, bool wanted) {
    if (current != wanted) app.onCommand(static_cast<int>(command));
}

int run(const std::vector<std::string>& args) {
    RenderOptions o;
    if (const int bad = parseOptions(args, o)) return bad;

    CliPrompts prompts;
    // The model holds two 256 KiB images and twelve tables: not for the stack.
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts)) return 1;
    model->variation = o.variation;

    BatchedRenderer::keepDriverMemory();
    HeadlessContext context;
    std::string error;
    if (!context.create(o.width, o.height, &error)) {
        std::fprintf(stderr, "fernwick-cli render: cannot render offscreen: %s\n", error.c_str());
        return 1;
    }
    HeadlessWindowHost host(context);
    auto app = std::make_unique<TreeApp>(*model);
    app->prompts = &prompts;
    app->mainWindow = &host;
    host.app = app.get();
    app->curvePairs = curves;
    app->initGl();
    app->onSize(o.width, o.height);

    const RenderState& rs = model->renderState;
    setSwitch(*app, CommandId::BackgroundSky, rs.backgroundSky, o.sky);
    setSwitch(*app, CommandId::Wireframe, rs.wireframe, o.wireframe);
    setSwitch(*app, CommandId::LightingEnabled, app->lightingEnabled, o.lighting);
    setSwitch(*app, CommandId::ColorByLevels, rs.colorByLevels, o.colorLevels);
    setSwitch(*app, CommandId::HighQuality, rs.highQuality, !o.lowQuality);
    if (o.noLeaves) setSwitch(*app, CommandId::DisplayLeaves, model->appliedParams.showLeaves, false);
    setSwitch(*app, CommandId::WindSway, rs.windSway, o.wind);
    setSwitch(*app, CommandId::Grow, app->growing, o.grow);
    setSwitch(*app, CommandId::OrbitAround, app->orbiting, o.orbit);

    // Each frame as a timer tick followed by a paint.
    for (long frame = 0; frame < o.frames; ++frame) {
        app->requestRedraw();
        app->onPaint();
    }
    const std::vector<uint8_t> rgb = app->glView.readPixels(o.width, o.height);
    if (!host.status.empty()) std::fprintf(stderr, "fernwick-cli render: %s\n", host.status.c_str());
    app->onDestroy();

    if (!saveImage(o.output, rgb.data(), o.width, o.height, &error)) {
        std::fprintf(stderr, "fernwick-cli render: cannot write %s: %s\n", o.output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

static CliCommand command("render", kUsage, "draw a design (or the defaults) offscreen into an image file", &run);

}  // namespace
}  // namespace fernwick
