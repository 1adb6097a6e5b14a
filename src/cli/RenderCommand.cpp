// fernwick-cli render: one frame (the last of several, or every one of them)
// of a design, drawn offscreen by the application object exactly as the window would draw it.
#include "cli/RenderCommand.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/TreeApp.h"
#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompts.h"
#include "cli/FramePattern.h"
#include "cli/HeadlessWindowHost.h"
#include "images/ImageExport.h"
#include "images/ImageSequence.h"
#include "safewrite/FailureMessage.h"
#include "safewrite/FileNames.h"
#include "session/PictureLimits.h"
#include "view/HeadlessContext.h"

namespace fernwick {
namespace {

constexpr int kMaxSide = kMaxPictureSide;

// The empty string accepts the name. A name without a '%' is a plain file name and is not parsed;
// turn%04d.png parses, while turn%s.png is refused with the parser's reason. The temporary pattern
// is dropped here, and runRender parses the name again.
std::string patternProblem(const std::string& name) {
    std::string error;
    if (FramePattern::looksLikePattern(name) && !FramePattern().parse(name, &error)) return error;
    return "";
}

// The name gives the format only when --format does not.
bool formatKnown(const RenderOptions& o) {
    // The extension is looked at last, so an explicit --format also covers a name whose extension
    // means nothing here, and "-" needs none because it falls back to PNG.
    if (!o.format.empty() || o.output == kStandardStream || imageFormatKnown(fileExtensionLower(o.output))) return true;
    std::fprintf(stderr, "fernwick-cli render: no image format is known for the extension of %s (png, bmp, jpg, gif); "
                         "give --format\n", o.output.c_str());
    return false;
}

CliCommand::Runner declare(CLI::App& command) {
    // The option parser keeps references to these fields and fills them after declare has
    // returned. The runner's copy of the pointer keeps them alive until the command runs.
    auto o = std::make_shared<RenderOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addAllowMissingImages(command, o->allowMissingImages);
    addOutput(command, o->output,
              "the picture (- writes standard output); a pattern such as turn%04d.png writes every frame, "
              "numbered from 0",
              patternProblem);
    command.add_option("--format", o->format, "png, bmp, jpg or gif (default: from the file name; PNG for -)")
        ->check(CLI::IsMember({"png", "bmp", "jpg", "gif"}));
    addSize(command, o->width, o->height, kMaxSide);
    addWholeNumber(command, "--frames", o->frames, 1, kMaxFrames, "animation frames to run (default 1)");
    command.add_option("--background", o->background, "sky or white (default sky)")
        ->check(CLI::IsMember({"sky", "white"}));
    command.add_flag("--wind", o->wind, "sway in the wind");
    command.add_flag("--grow", o->grow, "grow the tree from nothing");
    command.add_flag("--orbit", o->orbit, "turn around the tree");
    command.add_flag("--wireframe", o->wireframe, "draw lines only");
    command.add_flag("--no-lighting", o->noLighting, "draw without lighting");
    command.add_flag("--color-levels", o->colorLevels, "colour the branches by their order");
    command.add_flag("--low-quality", o->lowQuality, "fewer facets per branch");
    command.add_flag("--no-leaves", o->noLeaves, "leave the leaves out");
    command.add_option("--renderer", o->renderer, "batched, or immediate: GLU, the reference (default batched)")
        ->check(CLI::IsMember({"immediate", "batched"}));
    addVariation(command, o->variation);
    addQuiet(command, o->quiet);
    addForce(command, o->force);
    return [o] { return runRender(*o); };
}

CliCommand command("render", "draw a design (or the defaults) offscreen into an image file", &declare);

// Brings a view switch to the wanted state through the window's own command.
void setSwitch(TreeApp& app, CommandId command, bool current, bool wanted) {
    // A command carries no wanted value, so it is sent only when the two states differ. Sending it
    // to a switch that is already right would change it away from what was asked.
    if (current != wanted) app.onCommand(command);
}

// The view as the options ask for it, through the window's own commands.
void setSwitches(TreeApp& app, const TreeModel& model, const RenderOptions& o) {
    // A reference, so each call below compares with the state as the earlier commands left it.
    const RenderState& rs = model.renderState;
    setSwitch(app, CommandId::BackgroundSky, rs.backgroundSky, o.background == "sky");
    setSwitch(app, CommandId::Wireframe, rs.wireframe, o.wireframe);
    // Lighting here and quality below are options that turn something off, hence the negation:
    // without --no-lighting the wanted state is on.
    setSwitch(app, CommandId::LightingEnabled, app.lightingEnabled(), !o.noLighting);
    setSwitch(app, CommandId::ColorByLevels, rs.colorByLevels, o.colorLevels);
    setSwitch(app, CommandId::HighQuality, rs.highQuality, !o.lowQuality);
    // Unlike the other switches, this one is touched only on request. Without --no-leaves the
    // design's own showLeaves decides, so a design stored without leaves stays that way.
    if (o.noLeaves) setSwitch(app, CommandId::DisplayLeaves, model.appliedParams.showLeaves, false);
    setSwitch(app, CommandId::WindSway, rs.windSway, o.wind);
    setSwitch(app, CommandId::Grow, app.growing(), o.grow);
    setSwitch(app, CommandId::OrbitAround, app.orbiting(), o.orbit);
}

}  // namespace

int runRender(const RenderOptions& o) {
    if (!formatKnown(o)) return 2;
    // Decided before the design is loaded and drawn, so a refusal costs no rendering.
    if (refuseBinaryToTerminal(o.output, o.force)) return 1;
    CliPrompts prompts;
    // The model holds two 256 KiB images and twelve tables: not for the stack.
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    if (!imagesAccepted(prompts, o.allowMissingImages)) return 1;
    // Set after loading, so the command line's variation is the one drawn, and before the
    // application object first sees the model.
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
    app->attach(&host, &prompts);
    // Host and application refer to each other. Both links are made before initGl and the first
    // command, so a paint requested through the host finds its application.
    host.app = app.get();
    // The curves were loaded beside the model, not inside it, and the application has to be given
    // them separately.
    app->curvePairs() = curves;
    // This needs the offscreen context created above: GL calls have no effect without a current
    // context.
    app->initGl();
    app->onSize(o.width, o.height);
    app->setRenderer(o.renderer == "immediate" ? RendererKind::Immediate : RendererKind::Batched);

    setSwitches(*app, *model, o);

    // Stays empty for a file without --format, which leaves the choice to the file name. So "-"
    // alone gives png, "-" with --format jpg gives jpg, and tree.bmp alone gives an empty format.
    const std::string format = o.format.empty() && o.output == kStandardStream ? "png" : o.format;
    // Returns false so that "written || report(name)" prints only on failure and still yields the
    // failure. It captures error by reference and so prints the reason set by the call that has
    // just failed.
    auto report = [&](const std::string& name) {
        std::fprintf(stderr, "fernwick-cli render: %s: %s\n", cannotWrite(name).c_str(),
                     failureLine(error).c_str());
        return false;
    };
    auto write = [&](const std::string& name, const std::vector<uint8_t>& rgb) {
        std::string bytes;
        const bool written = name == kStandardStream
                                 ? encodeImage(format, rgb.data(), o.width, o.height, bytes, &error) &&
                                       writeStandardOutput(bytes, &error)
                                 : saveImage(name, rgb.data(), o.width, o.height, &error, format);
        return written || report(name);
    };
    FramePattern sequence;
    // No error text is needed: patternProblem has already refused a malformed pattern, so false
    // here means one plain output name or standard output.
    const bool everyFrame = sequence.parse(o.output, nullptr);

    // Each frame as a timer tick followed by a paint; a sequence's frames
    // replace the old ones together, once all are written.
    ImageSequence frames;
    bool written = true;
    {
        // The block ends the progress display before the messages below are printed.
        CliProgress progress("fernwick-cli render: frame", o.frames, CliProgress::shouldShow(o.quiet));
        // A frame that cannot be written ends the loop, since the sequence could no longer be
        // committed.
        for (long frame = 0; frame < o.frames && written; ++frame) {
            app->requestRedraw();
            app->onPaint();
            // For a single picture the earlier frames are drawn only to advance the animation.
            // With --frames 30, frames 0 to 28 are painted over and only frame 29 is read back,
            // after the loop.
            if (everyFrame) {
                // Names count from 0 and progress from 1: with turn%04d.png the first pass adds
                // turn0000.png and reports step 1.
                const std::string name = sequence.name(frame);
                written = frames.add(name, GlView::readPixels(o.width, o.height).data(), o.width, o.height, &error,
                                     format) ||
                          report(name);
            }
            progress.step(frame + 1);
        }
    }
    // Skipped after a failed frame, so an incomplete sequence does not replace the files of an
    // earlier run.
    if (everyFrame && written && !frames.commit(&error)) {
        std::fprintf(stderr, "fernwick-cli render: cannot write the frames: %s\n", failureLine(error).c_str());
        written = false;
    }
    if (!host.status.empty()) std::fprintf(stderr, "fernwick-cli render: %s\n", host.status.c_str());
    // The mesh and the GL's copy of it go before the image is read and
    // encoded, and the framebuffer before it is encoded: at the largest
    // sizes each is hundreds of megabytes.
    app->onDestroy();
    // The application goes while the context still exists, because releasing GL objects needs one.
    app.reset();
    // Only the sequence branches clear written, so a single picture goes on from here and a
    // sequence ends, with its files committed or the reason already printed.
    if (!written || everyFrame) return written ? 0 : 1;
    // The last painted frame is still in the offscreen target. It has to be copied out before
    // destroy takes that target away.
    const std::vector<uint8_t> rgb = GlView::readPixels(o.width, o.height);
    context.destroy();
    return write(o.output, rgb) ? 0 : 1;
}

}  // namespace fernwick
