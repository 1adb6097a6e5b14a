// fernwick-cli bench: frame times of the immediate and the batched renderer
// side by side on an offscreen context, with the limit of this GL (the same
// triangles from a buffer that never changes) and the CPU cost of the mesh.
#include "cli/BenchCommand.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDesign.h"
#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/CliPrompts.h"
#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "geometry/MeshFrameCache.h"
#include "view/BatchedRenderer.h"
#include "view/GlView.h"
#include "view/HeadlessContext.h"
#include "view/MeshRenderer.h"
#include "view/PictureDiff.h"

namespace fernwick {
namespace {

struct ModeResult {
    double ms = 0;
    int64_t vertices = 0;
    int64_t triangles = 0;
};

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<BenchOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addSize(command, o->width, o->height, 8192);
    addWholeNumber(command, "--frames", o->frames, 1, kMaxFrames, "frames timed per renderer (default 10)");
    addWholeNumber(command, "--age", o->age, 1, 1000000, "the tree age in place of the design's");
    command.add_flag("--wind", o->wind, "sway in the wind");
    command.add_flag("--json", o->json, "one JSON object instead of a table");
    command.add_flag("--client-arrays", o->clientArrays, "client-side arrays in place of buffer objects");
    command.add_flag("--plain-malloc", o->plainMalloc, "leave the driver's memory handling as it is");
    addVariation(command, o->variation);
    addQuiet(command, o->quiet);
    return [o] { return runBench(*o); };
}

CliCommand command("bench", "time the immediate and the batched renderer on a design", &declare);

// What immediate mode sends for each primitive: GLU's quad strips and fans.
class GluCountCanvas : public Canvas {
public:
    void setColor(float, float, float, float) override {}
    void bindTexture(TextureSlot) override {}
    void cylinder(const Mat4&, double base, double top, double height, int slices, int stacks) override {
        if (!GluTessellation::drawsCylinder(base, top, height, slices, stacks)) return;
        vertices += int64_t(stacks) * (slices + 1) * 2;
        triangles += 2 * int64_t(slices) * stacks;
    }
    void disk(const Mat4&, double inner, double outer, int slices, int loops) override {
        if (!GluTessellation::drawsDisk(inner, outer, slices, loops)) return;
        const int fanLoops = inner == 0.0 ? 1 : 0;
        vertices += fanLoops * (slices + 2) + int64_t(loops - fanLoops) * (slices + 1) * 2;
        triangles += GluTessellation::diskTriangleCount(inner, slices, loops);
    }
    void beginLineLoop(const Mat4&) override {}
    void lineVertex(double, double, double) override { ++vertices; }
    void endLineLoop() override {}
    int64_t vertices = 0;
    int64_t triangles = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

constexpr double kOffsetY = -10.0;
constexpr double kDistance = -15.0;

Mat4 cameraMatrix() {
    MatrixStack camera;
    camera.translate(0.0f, static_cast<float>(kOffsetY), static_cast<float>(kDistance));
    return camera.top();
}

void clearFrame(const TreeModel& model) {
    if (model.renderState.backgroundSky) {
        glClearColor(68 / 255.0f, 121 / 255.0f, 137 / 255.0f, 1.0f);
    } else {
        glClearColor(1, 1, 1, 1);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

double elapsedMs(const std::function<void()>& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    glFinish();
    return msSince(t0);
}

// Once a renderer holds a mesh in its buffers, drawing it takes the runs
// alone: the arrays go, so a large tree is not kept twice more beside the
// driver's copies. A mesh too large for the buffers is drawn from its arrays.
void keepRunsOnly(const MeshRenderer& renderer, TreeMesh& mesh) {
    if (!renderer.meshInBuffers()) return;
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.releaseSpare();
}

}  // namespace

int runBench(const BenchOptions& o) {
    std::string error;
    if (!o.plainMalloc) BatchedRenderer::keepDriverMemory();

    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    CliPrompts prompts;
    if (!loadDesign(o.design, *model, curves, prompts, o.settings)) return 1;
    if (o.age > 0) model->appliedParams.treeAge = static_cast<int32_t>(o.age);
    model->renderState.windSway = o.wind;
    model->variation = o.variation;

    HeadlessContext context;
    if (!context.create(o.width, o.height, &error)) {
        std::fprintf(stderr, "fernwick-cli bench: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    context.makeCurrent();
    GlView view;
    view.initGl(*model);
    view.resizeGl(o.width, o.height);
    view.setRenderer(RendererKind::Immediate);  // the reference; the batched one is driven below

    const RenderState start = model->renderState;
    const BranchPainter painter = model->painter;
    const Mat4 camera = cameraMatrix();
    ModeResult immediate, batched, floor, gluFloor, generate;

    {
        GluCountCanvas counter;
        model->renderState = start;
        MatrixStack stack;
        drawTree(*model, stack, counter, false);
        immediate.vertices = counter.vertices;
        immediate.triangles = counter.triangles;
    }
    BatchedRenderer fast;
    fast.init(o.clientArrays);
    MeshRenderer still;
    still.init(o.clientArrays);
    TreeMesh stillMesh;
    // GLU's triangles as the renderer drew them before the atlas and the
    // lean cylinders: one draw, one texture bind and one colour per run.
    MeshRenderer gluStill;
    gluStill.init(o.clientArrays);
    MeshCanvas gluCanvas;
    {
        model->renderState = start;
        model->painter = painter;
        MatrixStack stack;
        stack.loadIdentity();
        gluCanvas.beginFrame();
        drawTree(*model, stack, gluCanvas, false);
        gluStill.upload(gluCanvas.mesh());
    }
    gluFloor.vertices = static_cast<int64_t>(gluCanvas.mesh().vertices.size());
    gluFloor.triangles = gluCanvas.mesh().triangleCount();
    // As keepRunsOnly: in buffers, the runs are all the floor draws from.
    TreeMesh gluRuns;
    const TreeMesh* gluMesh = &gluCanvas.mesh();
    if (gluStill.meshInBuffers()) {
        gluRuns.runs = gluCanvas.mesh().runs;
        gluMesh = &gluRuns;
        gluCanvas.beginFrame();
        gluCanvas.releaseSpare();
    }
    auto drawImmediate = [&] { view.renderScene(*model, kOffsetY, 0.0, kDistance, 0.0, 0.0, 0.0, false); };
    auto drawBatched = [&] {
        clearFrame(*model);
        fast.drawTree(*model, camera, false);
        // A frame is not done until the next one could start: its build ahead counts.
        fast.cache().waitAhead();
    };
    // The limits: one mesh, uploaded once and only drawn again.
    auto drawStill = [&](MeshRenderer& renderer, const TreeMesh& mesh, const MeshRenderer::Textures& textures) {
        clearFrame(*model);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.m);
        renderer.draw(mesh, textures);
    };
    auto drawFloor = [&] { drawStill(still, stillMesh, MeshRenderer::Textures::inAtlas(fast.atlasTexture())); };
    auto drawGluFloor = [&] {
        drawStill(gluStill, *gluMesh, MeshRenderer::Textures::perRun(model->barkTexture, model->leafTexture));
    };

    // The modes take turns frame by frame, each frame from the same
    // animation state, so that a busy machine slows all of them alike. The
    // first round warms caches and buffers up and is not counted. The last
    // round's pictures are compared.
    std::vector<double> immediateMs, batchedMs, floorMs, gluFloorMs;
    std::vector<uint8_t> immediatePicture, batchedPicture;
    model->renderState = start;
    model->painter = painter;
    CliProgress progress("fernwick-cli bench: round", o.frames + 1, CliProgress::shouldShow(o.quiet));
    for (long i = 0; i <= o.frames; ++i) {
        progress.step(i);
        const RenderState before = model->renderState;
        const BranchPainter painterBefore = model->painter;
        const double a = elapsedMs(drawImmediate);
        if (i == o.frames) immediatePicture = view.readPixels(o.width, o.height);
        model->renderState = before;
        model->painter = painterBefore;
        const double b = elapsedMs(drawBatched);
        if (i == o.frames) batchedPicture = view.readPixels(o.width, o.height);
        if (i == 0) {
            stillMesh = fast.cache().mesh();
            still.upload(stillMesh);
            keepRunsOnly(still, stillMesh);
        }
        const double c = elapsedMs(drawFloor);
        const double d = elapsedMs(drawGluFloor);
        if (i == 0) continue;
        immediateMs.push_back(a);
        batchedMs.push_back(b);
        floorMs.push_back(c);
        gluFloorMs.push_back(d);
    }
    progress.finish();
    const PictureDiff diff = PictureDiff::between(immediatePicture, batchedPicture);
    immediate.ms = median(immediateMs);
    batched.ms = median(batchedMs);
    floor.ms = median(floorMs);
    gluFloor.ms = median(gluFloorMs);
    batched.vertices = floor.vertices = static_cast<int64_t>(fast.cache().mesh().vertices.size());
    batched.triangles = floor.triangles = fast.cache().mesh().triangleCount();
    gluStill.release();
    still.release();
    fast.release();

    // The CPU side alone: the renderer's mesh built in place every frame.
    {
        model->renderState = start;
        model->painter = painter;
        MeshFrameCache cache;
        cache.setBuildAhead(false);
        cache.setStackRule(StackRule::Kind::Adaptive);
        std::vector<double> times;
        for (long i = 0; i <= o.frames; ++i) {
            cache.invalidate();
            const auto t0 = std::chrono::steady_clock::now();
            cache.update(*model, false);
            if (i > 0) times.push_back(msSince(t0));
        }
        generate.ms = median(times);
        generate.vertices = static_cast<int64_t>(cache.mesh().vertices.size());
        generate.triangles = cache.mesh().triangleCount();
    }
    view.shutdownGl(*model);

    const struct {
        const char* name;
        const ModeResult& r;
    } rows[] = {{"immediate", immediate}, {"batched", batched},   {"floor", floor},
                {"gluFloor", gluFloor},   {"generate", generate}};
    if (o.json) {
        std::printf("{");
        for (size_t i = 0; i < std::size(rows); ++i) {
            std::printf("%s\"%s\": {\"ms\": %.3f, \"vertices\": %lld, \"triangles\": %lld}", i ? ", " : "",
                        rows[i].name, rows[i].r.ms, static_cast<long long>(rows[i].r.vertices),
                        static_cast<long long>(rows[i].r.triangles));
        }
        std::printf(", \"pictureDiff\": {\"over8\": %lld, \"over32\": %lld, \"pixels\": %lld}}\n",
                    static_cast<long long>(diff.over8), static_cast<long long>(diff.over32),
                    static_cast<long long>(diff.pixels));
    } else {
        std::printf("%dx%d, %ld frames, wind %s, %s\n", o.width, o.height, o.frames, o.wind ? "on" : "off",
                    o.clientArrays ? "client arrays" : "buffer objects where available");
        std::printf("%-10s %10s %12s %12s\n", "mode", "ms/frame", "vertices", "triangles");
        for (const auto& row : rows) {
            std::printf("%-10s %10.2f %12lld %12lld\n", row.name, row.r.ms, static_cast<long long>(row.r.vertices),
                        static_cast<long long>(row.r.triangles));
        }
        if (batched.ms > 0) std::printf("immediate / batched: %.2fx\n", immediate.ms / batched.ms);
        if (floor.ms > 0) std::printf("batched / floor: %.2fx\n", batched.ms / floor.ms);
        if (gluFloor.ms > 0) std::printf("batched / gluFloor: %.2fx\n", batched.ms / gluFloor.ms);
        std::printf("pictures: %lld of %lld pixels differ by more than 8 levels, %lld by more than 32\n",
                    static_cast<long long>(diff.over8), static_cast<long long>(diff.pixels),
                    static_cast<long long>(diff.over32));
    }
    return 0;
}

}  // namespace fernwick
