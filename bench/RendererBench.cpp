// The renderer benchmark: frame times of the immediate and the batched
// renderer side by side on an offscreen context, with the limit of this GL
// (the same triangles from a buffer that never changes) and the CPU cost of
// the mesh.
#include "bench/RendererBench.h"

#include <GL/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/MatrixStack.h"
#include "geometry/MeshCanvas.h"
#include "geometry/MeshFrameCache.h"
#include "view/BatchedRenderer.h"
#include "view/GlView.h"
#include "view/HeadlessContext.h"
#include "view/MeshRenderer.h"

namespace fernwick {
namespace {

// What the counting pass learns before any mesh is built.
struct ImmediateCount {
    BenchModeResult result;
    int64_t primitives = 0;
    int64_t cost = 0;  // what the frame took of the primitive budget
};

// What the immediate renderer sends for each primitive: GLU's quad strips
// and fans, and a leaf's four corners as a fan of two triangles.
class GluCountCanvas : public Canvas {
public:
    void setColor(float, float, float, float) override {}
    void bindTexture(TextureSlot) override {}
    void cylinder(const Mat4&, double base, double top, double height, int slices, int stacks) override {
        if (!GluTessellation::drawsCylinder(base, top, height, slices, stacks)) return;
        ++primitives;
        vertices += int64_t(stacks) * (slices + 1) * 2;
        triangles += 2 * int64_t(slices) * stacks;
    }
    void disk(const Mat4&, double inner, double outer, int slices, int loops) override {
        if (!GluTessellation::drawsDisk(inner, outer, slices, loops)) return;
        ++primitives;
        if (StackRule{StackRule::Kind::One}.leafAsQuad(inner, slices, loops)) {
            vertices += 4;
            triangles += 2;
            return;
        }
        const int fanLoops = inner == 0.0 ? 1 : 0;
        vertices += fanLoops * (slices + 2) + int64_t(loops - fanLoops) * (slices + 1) * 2;
        triangles += GluTessellation::diskTriangleCount(inner, slices, loops);
    }
    void beginLineLoop(const Mat4&) override { ++primitives; }
    void lineVertex(double, double, double) override { ++vertices; }
    void endLineLoop() override {}
    int64_t vertices = 0;
    int64_t triangles = 0;
    int64_t primitives = 0;
};

// Passes on the primitives from first to last (by their order in the
// frame) and every change of state, so that a frame's mesh can be built a
// piece at a time.
class PrimitiveRange : public Canvas {
public:
    PrimitiveRange(Canvas& to, int64_t first, int64_t last) : to_(to), first_(first), last_(last) {}
    void setColor(float r, float g, float b, float a) override { to_.setColor(r, g, b, a); }
    void bindTexture(TextureSlot texture) override { to_.bindTexture(texture); }
    void beginBranch(int32_t g, int32_t w, double distance) override { to_.beginBranch(g, w, distance); }
    void cylinder(const Mat4& m, double base, double top, double height, int slices, int stacks) override {
        if (!GluTessellation::drawsCylinder(base, top, height, slices, stacks)) return;
        if (next()) to_.cylinder(m, base, top, height, slices, stacks);
    }
    void disk(const Mat4& m, double inner, double outer, int slices, int loops) override {
        if (!GluTessellation::drawsDisk(inner, outer, slices, loops)) return;
        if (next()) to_.disk(m, inner, outer, slices, loops);
    }
    void beginLineLoop(const Mat4& m) override {
        inLoop_ = next();
        if (inLoop_) to_.beginLineLoop(m);
    }
    void lineVertex(double x, double y, double z) override {
        if (inLoop_) to_.lineVertex(x, y, z);
    }
    void endLineLoop() override {
        if (inLoop_) to_.endLineLoop();
        inLoop_ = false;
    }

private:
    // Counted as the counting canvas counts them.
    bool next() {
        const int64_t at = index_++;
        return at >= first_ && at < last_;
    }
    Canvas& to_;
    int64_t first_, last_;
    int64_t index_ = 0;
    bool inLoop_ = false;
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
ImmediateCount countImmediate(TreeModel& model, const RenderState& start) {
    GluCountCanvas counter;
    model.renderState = start;
    MatrixStack stack;
    const FrameResult frame = drawTree(model, stack, counter, false);
    ImmediateCount count;
    count.result.vertices = counter.vertices;
    count.result.triangles = counter.triangles;
    count.primitives = counter.primitives;
    count.cost = frame.cost;
    return count;
}

// The CPU side alone: the renderer's mesh built in place every frame.
BenchModeResult timeMeshBuild(TreeModel& model, const RenderState& start, const BranchPainter& painter, long frames) {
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
    BenchModeResult result;
    result.ms = median(times);
    result.vertices = static_cast<int64_t>(cache.mesh().vertices.size());
    result.triangles = cache.mesh().triangleCount();
    return result;
}

struct RendererTimes {
    double immediateMs = 0;
    BenchModeResult batched, floor, gluFloor;
    PictureDiff diff;
};

// What each mode draws with, set up the same way whether the modes take
// turns or run one after another.
struct BenchDrawing {
    BenchDrawing(const RendererBenchOptions& o, TreeModel& model, GlView& view) : o(o), model(model), view(view) {}

    void drawImmediate() { view.renderScene(model, kOffsetY, 0.0, kDistance, 0.0, 0.0, 0.0, false); }
    void drawBatched(BatchedRenderer& fast) {
        GlView::clearBackground(model.renderState);
        fast.drawTree(model, camera, false);
        // A frame is not done until the next one could start: its build ahead counts.
        fast.cache().waitAhead();
    }
    // The limits: one mesh, uploaded once and only drawn again.
    void drawStill(MeshRenderer& renderer, const TreeMesh& mesh, const MeshRenderer::Textures& textures) {
        GlView::clearBackground(model.renderState);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.m);
        renderer.draw(mesh, textures);
    }
    void drawFloor(MeshRenderer& still, const TreeMesh& mesh, const BatchedRenderer& fast) {
        drawStill(still, mesh, MeshRenderer::Textures::inAtlas(fast.atlasTexture()));
    }
    void drawGluFloor(MeshRenderer& gluStill, const MeshCanvas& gluCanvas) {
        const GlObjects& objects = view.objects();
        drawStill(gluStill, gluCanvas.mesh(), MeshRenderer::Textures::perRun(objects.barkTexture, objects.leafTexture));
    }
    void startBatched(BatchedRenderer& fast) {
        fast.init(o.clientArrays);
        fast.setScreenDetail(o.drag, 0.5 * std::max(o.width, o.height));
    }
    // GLU's triangles as the renderer drew them before the atlas and the
    // lean cylinders: one draw, one texture bind and one colour per run.
    // Or the primitives from first to last of it alone.
    void buildGluMesh(MeshRenderer& gluStill, MeshCanvas& gluCanvas, const RenderState& start,
                      const BranchPainter& painter, int64_t first = 0, int64_t last = INT64_MAX) {
        gluStill.init(o.clientArrays);
        model.renderState = start;
        model.painter = painter;
        MatrixStack stack;
        stack.loadIdentity();
        gluCanvas.beginFrame();
        PrimitiveRange range(gluCanvas, first, last);
        drawTree(model, stack, range, false);
        gluStill.upload(gluCanvas.mesh());
    }
    void countBatched(BenchModeResult& r, const BatchedRenderer& fast) {
        r.vertices = static_cast<int64_t>(fast.cache().mesh().vertices.size());
        r.triangles = fast.cache().mesh().triangleCount();
    }
    // Adds: GLU's mesh may be counted a piece at a time.
    void countGlu(BenchModeResult& r, const MeshCanvas& gluCanvas) {
        r.vertices += static_cast<int64_t>(gluCanvas.mesh().vertices.size());
        r.triangles += gluCanvas.mesh().triangleCount();
    }

    const RendererBenchOptions& o;
    TreeModel& model;
    GlView& view;
    const Mat4 camera = cameraMatrix();
};

// The picture on screen against reference (the same size, top row first),
// read a strip of rows at a time so that it is never held whole.
PictureDiff diffWithScreen(const std::vector<uint8_t>& reference, int width, int height) {
    constexpr int kStrip = 256;
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> strip(rowBytes * kStrip);
    PictureDiff d;
    for (int y = 0; y < height; y += kStrip) {
        const int rows = std::min(kStrip, height - y);
        GlView::readRows(width, y, rows, strip.data());
        for (int k = 0; k < rows; ++k) {
            d.add(&reference[size_t(height - 1 - (y + k)) * rowBytes], &strip[size_t(k) * rowBytes], size_t(width));
        }
    }
    return d;
}

// Times the immediate renderer, the batched one and the two limits frame by
// frame, and compares the last pictures of the first two.
RendererTimes timeInTurns(const RendererBenchOptions& o, TreeModel& model, GlView& view, const RenderState& start,
                          const BranchPainter& painter, const RendererBenchProgress& progress) {
    BenchDrawing d(o, model, view);
    RendererTimes t;
    BatchedRenderer fast;
    d.startBatched(fast);
    MeshRenderer still;
    still.init(o.clientArrays);
    TreeMesh stillMesh;
    MeshRenderer gluStill;
    MeshCanvas gluCanvas;
    d.buildGluMesh(gluStill, gluCanvas, start, painter);

    // The modes take turns frame by frame, each frame from the same
    // animation state, so that a busy machine slows all of them alike. The
    // first round warms caches and buffers up and is not counted. The last
    // round's pictures are compared.
    std::vector<double> immediateMs, batchedMs, floorMs, gluFloorMs;
    std::vector<uint8_t> immediatePicture, batchedPicture;
    model.renderState = start;
    model.painter = painter;
    const long rounds = o.frames + 1;
    for (long i = 0; i <= o.frames; ++i) {
        if (progress) progress("round", i, rounds);
        const RenderState before = model.renderState;
        const BranchPainter painterBefore = model.painter;
        const double a = elapsedMs([&] { d.drawImmediate(); });
        if (i == o.frames) immediatePicture = view.readPixels(o.width, o.height);
        model.renderState = before;
        model.painter = painterBefore;
        const double b = elapsedMs([&] { d.drawBatched(fast); });
        if (i == o.frames) batchedPicture = view.readPixels(o.width, o.height);
        if (i == 0) {
            stillMesh = fast.cache().mesh();
            still.upload(stillMesh);
        }
        const double c = elapsedMs([&] { d.drawFloor(still, stillMesh, fast); });
        const double e = elapsedMs([&] { d.drawGluFloor(gluStill, gluCanvas); });
        if (i == 0) continue;
        immediateMs.push_back(a);
        batchedMs.push_back(b);
        floorMs.push_back(c);
        gluFloorMs.push_back(e);
    }
    if (progress) progress("round", rounds, rounds);
    t.diff = PictureDiff::between(immediatePicture, batchedPicture);
    t.immediateMs = median(immediateMs);
    t.batched.ms = median(batchedMs);
    t.floor.ms = median(floorMs);
    t.gluFloor.ms = median(gluFloorMs);
    d.countBatched(t.batched, fast);
    d.countBatched(t.floor, fast);
    d.countGlu(t.gluFloor, gluCanvas);
    gluStill.release();
    still.release();
    fast.release();
    return t;
}

// The same figures with one mode at a time, so that only one mode's mesh is
// alive: for trees whose meshes together would not fit in memory. Each mode
// starts from the same animation state, so the pictures still match frame
// for frame.
RendererTimes timeOneByOne(const RendererBenchOptions& o, TreeModel& model, GlView& view, const RenderState& start,
                           const BranchPainter& painter, const RendererBenchProgress& progress, int64_t primitives,
                           int gluPieces) {
    BenchDrawing d(o, model, view);
    RendererTimes t;
    const int steps = 3 + gluPieces;
    const long total = steps * (o.frames + 1);
    long done = 0;
    // Frame 0 warms up and is not counted; after the last, the picture is looked at.
    auto timeFrames = [&](const std::function<void()>& draw, const std::function<void()>& afterLast) {
        model.renderState = start;
        model.painter = painter;
        std::vector<double> ms;
        for (long i = 0; i <= o.frames; ++i) {
            if (progress) progress("frame", done++, total);
            const double m = elapsedMs(draw);
            if (i > 0) ms.push_back(m);
        }
        if (afterLast) afterLast();
        return median(ms);
    };
    std::vector<uint8_t> immediatePicture;
    t.immediateMs = timeFrames([&] { d.drawImmediate(); },
                               [&] { immediatePicture = view.readPixels(o.width, o.height); });
    {
        BatchedRenderer fast;
        d.startBatched(fast);
        // Compared on the screen and let go: at the largest size a picture
        // is 200 MB, not held twice nor beside the floor's buffers.
        t.batched.ms = timeFrames([&] { d.drawBatched(fast); },
                                  [&] { t.diff = diffWithScreen(immediatePicture, o.width, o.height); });
        std::vector<uint8_t>().swap(immediatePicture);
        // The floor draws the renderer's last mesh where it lies: no copy.
        MeshRenderer still;
        still.init(o.clientArrays);
        const TreeMesh& mesh = fast.cache().mesh();
        still.upload(mesh);
        t.floor.ms = timeFrames([&] { d.drawFloor(still, mesh, fast); }, nullptr);
        d.countBatched(t.batched, fast);
        d.countBatched(t.floor, fast);
        still.release();
        fast.release();
    }
    // GLU's mesh of the largest trees is more than the rest together: it is
    // built and timed a piece at a time, each piece's frames in turn, and
    // the pieces' times and counts added up.
    for (int piece = 0; piece < gluPieces; ++piece) {
        MeshRenderer gluStill;
        MeshCanvas gluCanvas;
        d.buildGluMesh(gluStill, gluCanvas, start, painter, primitives * piece / gluPieces,
                       primitives * (piece + 1) / gluPieces);
        t.gluFloor.ms += timeFrames([&] { d.drawGluFloor(gluStill, gluCanvas); }, nullptr);
        d.countGlu(t.gluFloor, gluCanvas);
        gluStill.release();
        // What the piece's frames left in the C library's keeping goes back
        // before the next piece is built.
        malloc_trim(0);
    }
    if (progress) progress("frame", total, total);
    return t;
}

}  // namespace

bool runRendererBench(TreeModel& model, const RendererBenchOptions& o, RendererBenchResult& result,
                      std::string* error, const RendererBenchProgress& progress) {
    if (!o.plainMalloc) BatchedRenderer::keepDriverMemory();
    HeadlessContext context;
    if (!context.create(o.width, o.height, error)) return false;
    context.makeCurrent();
    GlView view;
    view.initGl(model);
    view.resizeGl(o.width, o.height);
    view.setRenderer(RendererKind::Immediate);  // the reference; the batched one is driven below

    const RenderState start = model.renderState;
    const BranchPainter painter = model.painter;
    const ImmediateCount count = countImmediate(model, start);
    result.immediate = count.result;
    const BenchSchedule schedule(
        count.cost,
        BenchSchedule::gluMeshBytes(count.result.vertices, count.result.triangles, count.primitives),
        model.renderState.windSway, int64_t(o.width) * o.height);
    result.interleaved = schedule.interleaved(o.memoryBudget);
    const RendererTimes t = result.interleaved ? timeInTurns(o, model, view, start, painter, progress)
                                               : timeOneByOne(o, model, view, start, painter, progress,
                                                              count.primitives, schedule.gluPieces(o.memoryBudget));
    result.immediate.ms = t.immediateMs;
    result.batched = t.batched;
    result.floor = t.floor;
    result.gluFloor = t.gluFloor;
    result.diff = t.diff;
    result.generate = timeMeshBuild(model, start, painter, o.frames);
    view.shutdownGl();
    return true;
}

}  // namespace fernwick
