// fernwick-cli bench: frame times of the immediate and the batched renderer
// side by side on an offscreen context, with the limit of this GL (the same
// triangles from a buffer that never changes) and the CPU cost of the mesh.
#include "cli/BenchCommand.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

// The largest picture side and tree age a bench takes.
constexpr long kMaxBenchSide = 8192;
constexpr long kMaxBenchAge = 1000000;

CliCommand::Runner declare(CLI::App& command) {
    auto o = std::make_shared<BenchOptions>();
    addDesign(command, o->design);
    addDesignSettings(command, o->settings);
    addSize(command, o->width, o->height, kMaxBenchSide);
    addWholeNumber(command, "--frames", o->frames, 1, kMaxFrames, "frames timed per renderer (default 10)");
    addWholeNumber(command, "--age", o->age, 1, kMaxBenchAge, "the tree age in place of the design's");
    command.add_flag("--wind", o->wind, "sway in the wind");
    command.add_flag("--drag", o->drag, "the batched renderer's detail while the user drags (by size on screen)");
    command.add_flag("--json", o->json, "one JSON object instead of a table");
    command.add_flag("--client-arrays", o->clientArrays, "client-side arrays in place of buffer objects");
    command.add_flag("--plain-malloc", o->plainMalloc, "leave the driver's memory handling as it is");
    addVariation(command, o->variation);
    addQuiet(command, o->quiet);
    return [o] { return runBench(*o); };
}

CliCommand command("bench", "time the immediate and the batched renderer on a design", &declare);

// What the immediate renderer sends for each primitive: GLU's quad strips
// and fans, and a leaf's four corners as a fan of two triangles.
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
        if (StackRule{StackRule::Kind::One}.leafAsQuad(inner, slices, loops)) {
            vertices += 4;
            triangles += 2;
            return;
        }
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

double elapsedMs(const std::function<void()>& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    glFinish();
    return msSince(t0);
}


// What GLU sends for the design's first frame, counted without drawing.
ModeResult countImmediate(TreeModel& model, const RenderState& start) {
    GluCountCanvas counter;
    model.renderState = start;
    MatrixStack stack;
    drawTree(model, stack, counter, false);
    ModeResult result;
    result.vertices = counter.vertices;
    result.triangles = counter.triangles;
    return result;
}

// The CPU side alone: the renderer's mesh built in place every frame.
ModeResult timeMeshBuild(TreeModel& model, const RenderState& start, const BranchPainter& painter, long frames) {
    model.renderState = start;
    model.painter = painter;
    MeshFrameCache cache;
    cache.setBuildAhead(false);
    cache.setStackRule(StackRule::Kind::Adaptive);
    std::vector<double> times;
    for (long i = 0; i <= frames; ++i) {
        cache.invalidate();
        const auto t0 = std::chrono::steady_clock::now();
        cache.update(model, false);
        if (i > 0) times.push_back(msSince(t0));
    }
    ModeResult result;
    result.ms = median(times);
    result.vertices = static_cast<int64_t>(cache.mesh().vertices.size());
    result.triangles = cache.mesh().triangleCount();
    return result;
}

struct RendererTimes {
    double immediateMs = 0;
    ModeResult batched, floor, gluFloor;
    PictureDiff diff;
};

// Times the immediate renderer, the batched one and the two limits frame by
// frame, and compares the last pictures of the first two.
RendererTimes timeRenderers(const BenchOptions& o, TreeModel& model, GlView& view, const RenderState& start,
                            const BranchPainter& painter) {
    const Mat4 camera = cameraMatrix();
    RendererTimes t;
    BatchedRenderer fast;
    fast.init(o.clientArrays);
    fast.setScreenDetail(o.drag, 0.5 * std::max(o.width, o.height));
    MeshRenderer still;
    still.init(o.clientArrays);
    TreeMesh stillMesh;
    // GLU's triangles as the renderer drew them before the atlas and the
    // lean cylinders: one draw, one texture bind and one colour per run.
    MeshRenderer gluStill;
    gluStill.init(o.clientArrays);
    MeshCanvas gluCanvas;
    {
        model.renderState = start;
        model.painter = painter;
        MatrixStack stack;
        stack.loadIdentity();
        gluCanvas.beginFrame();
        drawTree(model, stack, gluCanvas, false);
        gluStill.upload(gluCanvas.mesh());
    }
    auto drawImmediate = [&] { view.renderScene(model, kOffsetY, 0.0, kDistance, 0.0, 0.0, 0.0, false); };
    auto drawBatched = [&] {
        GlView::clearBackground(model.renderState);
        fast.drawTree(model, camera, false);
        // A frame is not done until the next one could start: its build ahead counts.
        fast.cache().waitAhead();
    };
    // The limits: one mesh, uploaded once and only drawn again.
    auto drawStill = [&](MeshRenderer& renderer, const TreeMesh& mesh, const MeshRenderer::Textures& textures) {
        GlView::clearBackground(model.renderState);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.m);
        renderer.draw(mesh, textures);
    };
    auto drawFloor = [&] { drawStill(still, stillMesh, MeshRenderer::Textures::inAtlas(fast.atlasTexture())); };
    auto drawGluFloor = [&] {
        const GlObjects& objects = view.objects();
        drawStill(gluStill, gluCanvas.mesh(), MeshRenderer::Textures::perRun(objects.barkTexture, objects.leafTexture));
    };

    // The modes take turns frame by frame, each frame from the same
    // animation state, so that a busy machine slows all of them alike. The
    // first round warms caches and buffers up and is not counted. The last
    // round's pictures are compared.
    std::vector<double> immediateMs, batchedMs, floorMs, gluFloorMs;
    std::vector<uint8_t> immediatePicture, batchedPicture;
    model.renderState = start;
    model.painter = painter;
    CliProgress progress("fernwick-cli bench: round", o.frames + 1, CliProgress::shouldShow(o.quiet));
    for (long i = 0; i <= o.frames; ++i) {
        progress.step(i);
        const RenderState before = model.renderState;
        const BranchPainter painterBefore = model.painter;
        const double a = elapsedMs(drawImmediate);
        if (i == o.frames) immediatePicture = view.readPixels(o.width, o.height);
        model.renderState = before;
        model.painter = painterBefore;
        const double b = elapsedMs(drawBatched);
        if (i == o.frames) batchedPicture = view.readPixels(o.width, o.height);
        if (i == 0) {
            stillMesh = fast.cache().mesh();
            still.upload(stillMesh);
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
    t.diff = PictureDiff::between(immediatePicture, batchedPicture);
    t.immediateMs = median(immediateMs);
    t.batched.ms = median(batchedMs);
    t.floor.ms = median(floorMs);
    t.gluFloor.ms = median(gluFloorMs);
    t.batched.vertices = t.floor.vertices = static_cast<int64_t>(fast.cache().mesh().vertices.size());
    t.batched.triangles = t.floor.triangles = fast.cache().mesh().triangleCount();
    t.gluFloor.vertices = static_cast<int64_t>(gluCanvas.mesh().vertices.size());
    t.gluFloor.triangles = gluCanvas.mesh().triangleCount();
    gluStill.release();
    still.release();
    fast.release();
    return t;
}

struct BenchRow {
    const char* name;
    const ModeResult& r;
};

void printJson(const std::vector<BenchRow>& rows, const PictureDiff& diff) {
    std::printf("{");
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("%s\"%s\": {\"ms\": %.3f, \"vertices\": %lld, \"triangles\": %lld}", i ? ", " : "",
                    rows[i].name, rows[i].r.ms, static_cast<long long>(rows[i].r.vertices),
                    static_cast<long long>(rows[i].r.triangles));
    }
    std::printf(", \"pictureDiff\": {\"over8\": %lld, \"over32\": %lld, \"pixels\": %lld}}\n",
                static_cast<long long>(diff.over8), static_cast<long long>(diff.over32),
                static_cast<long long>(diff.pixels));
}

void printTable(const BenchOptions& o, const std::vector<BenchRow>& rows, const PictureDiff& diff) {
    std::printf("%dx%d, %ld frames, wind %s, %s\n", o.width, o.height, o.frames, o.wind ? "on" : "off",
                o.clientArrays ? "client arrays" : "buffer objects where available");
    std::printf("%-10s %10s %12s %12s\n", "mode", "ms/frame", "vertices", "triangles");
    for (const BenchRow& row : rows) {
        std::printf("%-10s %10.2f %12lld %12lld\n", row.name, row.r.ms, static_cast<long long>(row.r.vertices),
                    static_cast<long long>(row.r.triangles));
    }
    // Rows in the order above: immediate, batched, floor, gluFloor.
    const double immediateMs = rows[0].r.ms, batchedMs = rows[1].r.ms, floorMs = rows[2].r.ms;
    const double gluFloorMs = rows[3].r.ms;
    if (batchedMs > 0) std::printf("immediate / batched: %.2fx\n", immediateMs / batchedMs);
    if (floorMs > 0) std::printf("batched / floor: %.2fx\n", batchedMs / floorMs);
    if (gluFloorMs > 0) std::printf("batched / gluFloor: %.2fx\n", batchedMs / gluFloorMs);
    std::printf("pictures: %lld of %lld pixels differ by more than 8 levels, %lld by more than 32\n",
                static_cast<long long>(diff.over8), static_cast<long long>(diff.pixels),
                static_cast<long long>(diff.over32));
}

}  // namespace

int runBench(const BenchOptions& o) {
    std::string error;
    if (o.age > 0) {
        for (const std::string& s : o.settings) {
            if (s.compare(0, 8, "treeAge=") == 0) {
                // Either would have to win silently over the other.
                std::fprintf(stderr, "fernwick-cli bench: --age and --set treeAge both set the age; give one\n");
                return 2;
            }
        }
    }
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
    ModeResult immediate = countImmediate(*model, start);
    const RendererTimes t = timeRenderers(o, *model, view, start, painter);
    immediate.ms = t.immediateMs;
    const ModeResult generate = timeMeshBuild(*model, start, painter, o.frames);

    view.shutdownGl();

    const std::vector<BenchRow> rows = {{"immediate", immediate}, {"batched", t.batched},   {"floor", t.floor},
                                        {"gluFloor", t.gluFloor}, {"generate", generate}};
    if (o.json) {
        printJson(rows, t.diff);
    } else {
        printTable(o, rows, t.diff);
    }
    return 0;
}

}  // namespace fernwick
