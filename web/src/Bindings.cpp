// The core as the page sees it: one designer object over the same model,
// generator, design-file code and editor rules as the window and the
// command-line tool. Nothing is computed here that the core already does.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "designfiles/ParameterFile.h"
#include "designfiles/QuotedText.h"
#include "editors/AdvancedPropertiesRows.h"
#include "editors/AdvancedPropertiesState.h"
#include "editors/CurveDialog.h"
#include "editors/CurveEditorCore.h"
#include "editors/CurveStrokes.h"
#include "geometry/CountingCanvas.h"
#include "geometry/ExportCanvas.h"
#include "geometry/FrameDriver.h"
#include "geometry/ImpostorQuads.h"
#include "geometry/TreeFraming.h"
#include "geometry/LeanFrameBuilder.h"
#include "geometry/LodChain.h"
#include "assets/TreeStats.h"
#include "meshformats/ExportCounts.h"
#include "meshformats/ExportFrame.h"
#include "meshformats/PngEncoder.h"
#include "model/DefaultParameters.h"
#include "model/DistributionTables.h"
#include "model/ScalarFields.h"
#include "model/TexturePixels.h"
#include "model/TreeModel.h"
#include "safewrite/FailureMessage.h"
#include "session/CurveDesigns.h"
#include "session/DesignSession.h"
#include "session/HelpText.h"
#include "session/MenuTable.h"
#include "session/PictureLimits.h"
#include "session/StatsJson.h"
#include "ParityBindings.h"

using emscripten::val;

namespace fernwick {
namespace {

// The dialog's row that edits the scalar called name, or -1.
int rowOfName(const std::string& name) {
    // The comparison is exact, including case. setScalar takes the -1 as an unknown name.
    for (int row = 0; row < kAdvancedRowCount; ++row) {
        if (name == advancedRowInfo(row).field) return row;
    }
    return -1;
}

// Calling slice on the typed array gives the page an array with its own storage. That also matters
// because the vectors passed in usually belong to a mesh that is freed when the calling method
// returns.
template <typename T>
val typedCopy(const std::vector<T>& data) {
    // A copy, not a view: the module's memory may move with the next frame.
    return val(emscripten::typed_memory_view(data.size(), data.data())).call<val>("slice");
}

// Turns one part into an object of typed arrays. Each array is a separate copy, so the part can be
// destroyed as soon as this returns.
val partToJs(const ExportPart& part) {
    val out = val::object();
    out.set("positions", typedCopy(part.positions));
    out.set("normals", typedCopy(part.normals));
    out.set("texCoords", typedCopy(part.texCoords));
    // Per-vertex colours always, so the page needs one material per part.
    std::vector<float> colors = part.colors;
    // No per-vertex colours means that the whole part has the one colour in part.color, which is
    // repeated here for each vertex. Three vertices give 12 floats, written at 0, 4 and 8. The
    // memcpy moves raw bytes, so part.color has to stay an array of floats no longer than that
    // stride of four.
    if (colors.empty()) {
        colors.resize(part.vertexCount() * 4);
        for (size_t i = 0; i < part.vertexCount(); ++i) std::memcpy(&colors[4 * i], part.color, sizeof part.color);
    }
    out.set("colors", typedCopy(colors));
    out.set("indices", typedCopy(part.indices));
    return out;
}

// The truncated flag is passed on as it stands in the mesh, so it has to be set before this call,
// as frame does with the generator's result.
val meshToJs(const ExportMesh& mesh) {
    val out = val::object();
    out.set("bark", partToJs(mesh.bark));
    out.set("leaf", partToJs(mesh.leaf));
    out.set("truncated", mesh.truncated);
    return out;
}

// The 256 x 256 texture of an image's top-left corner as the window makes
// it: pure white and everything beyond the image transparent.
void fillPixels(PixelBuffer& buffer, int width, int height, const uint8_t* rgba) {
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // Texels beyond the image keep this white and so go through storeTexel just like white
            // texels of the image. With a 100 x 50 image, texel (99, 49) is read from the image
            // and (100, 49) stays white.
            uint8_t r = 255, g = 255, b = 255;
            if (x < width && y < height) {
                // The source row is as wide as the image, the target row is kTextureSize. For an
                // image 300 wide, texel (2, 1) is read from byte (300 + 2) * 4 = 1208 and stored
                // at (256 + 2) * 4 = 1032. The fourth source byte, the image's own alpha, is not
                // used.
                const uint8_t* from = rgba + (static_cast<size_t>(y) * width + x) * 4;
                r = from[0];
                g = from[1];
                b = from[2];
            }
            storeTexel(buffer.data() + (y * kTextureSize + x) * 4, r, g, b);
        }
    }
}

val outcomeToJs(const CommandOutcome& o) {
    val out = val::object();
    out.set("known", o.known);
    out.set("host", o.host);
    out.set("redraw", o.redraw);
    out.set("input", o.input);
    out.set("marked", o.marked);
    out.set("checked", o.checked);
    out.set("lighting", o.lighting);
    const char* timer = o.timer == CommandOutcome::Timer::Start  ? "start"
                        : o.timer == CommandOutcome::Timer::Stop ? "stop"
                                                                 : "";
    out.set("timer", std::string(timer));
    return out;
}

}  // namespace

// One design and its view state: the window's design session over the
// page's own model.
class Designer {
public:
    Designer() : model_(std::make_unique<TreeModel>()), session_(*model_) {
        setDefaultDesign(model_->appliedParams, session_.curves());
        buildAllTables(model_->appliedParams, session_.curves());
        session_.rememberDesign();
    }

    // "" when read; otherwise the window's message, and nothing changed.
    std::string loadTree(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        std::string error;
        if (!readParameters(in, model_->appliedParams, session_.curves(), &error)) {
            return "Cannot load " + quoted(name, kPathQuoteLimit) + ": " + error;
        }
        buildAllTables(model_->appliedParams, session_.curves());
        session_.rememberDesign();
        return "";
    }

    // {text} or {error}.
    val saveTree() const {
        std::ostringstream out;
        std::string error;
        val result = val::object();
        if (writeParameters(out, model_->appliedParams, session_.curves(), &error)) {
            result.set("text", out.str());
        } else {
            result.set("error", error);
        }
        return result;
    }

    void setDefault() {
        setDefaultDesign(model_->appliedParams, session_.curves());
        buildAllTables(model_->appliedParams, session_.curves());
        session_.rememberDesign();
    }
    // The window's rule before a design is replaced: ask to save it when it
    // differs from the one loaded, saved (rememberDesign) or set by default.
    bool designChanged() const { return session_.designChanged(); }
    void rememberDesign() { session_.rememberDesign(); }

    // A scalar by its name, from the text a value box would hold, with the
    // dialog's conversion; false for an unknown name.
    bool setScalar(const std::string& name, const std::string& text) {
        // Handled ahead of the row lookup, with its own reading of the text: "0", "false" and the
        // empty text switch the leaves off, and anything else switches them on, even "no" or
        // "False".
        if (name == "showLeaves") {
            model_->appliedParams.showLeaves = !(text == "0" || text == "false" || text.empty());
            return true;
        }
        const int row = rowOfName(name);
        if (row < 0) return false;
        // The true below means that the name was known. It says nothing about whether the text was
        // a usable number, which is left to the dialog's conversion.
        storeAdvancedRow(model_->appliedParams, row, text);
        return true;
    }

    val scalars() const {
        const TreeParams& p = model_->appliedParams;
        val out = val::object();
        for (const ScalarField& field : kScalarFields) {
            // Each field carries pointers to members of several types, and kind says which of them
            // to follow. A new ScalarKind needs its own case here, or its fields would be absent
            // from the object without any error.
            switch (field.kind) {
            case ScalarKind::Integer: out.set(field.name, p.*field.integer); break;
            case ScalarKind::Real: out.set(field.name, p.*field.real); break;
            case ScalarKind::Single: out.set(field.name, p.*field.single); break;
            case ScalarKind::Flag: out.set(field.name, p.*field.flag); break;
            }
        }
        // The two paths are text and have no case in the switch above, so they are added by hand.
        out.set("barkTexturePath", std::string(p.barkTexturePath));
        out.set("leafTexturePath", std::string(p.leafTexturePath));
        return out;
    }

    // The dialog's row: label, kind, default maximum, field text and thumb.
    val row(int row) const {
        // A row out of range gives an object without any keys, so the page can test for a missing
        // name.
        val out = val::object();
        if (row < 0 || row >= kAdvancedRowCount) return out;
        const AdvancedRowInfo& info = advancedRowInfo(row);
        out.set("name", std::string(info.field));
        out.set("label", std::string(info.label));
        // The lookup result is used without a null test, so each dialog row must name a field that
        // findScalarField knows.
        out.set("integer", findScalarField(info.field)->kind == ScalarKind::Integer);
        out.set("defaultMaximum", std::string(info.defaultMaximum));
        out.set("text", advancedRowText(model_->appliedParams, row));
        out.set("thumb", advancedRowThumb(model_->appliedParams, row));
        return out;
    }
    std::string sliderText(int row, double value) const { return advancedSliderText(row, value); }

    // Curve side 0 is Gravelius, 1 Weibull; points as [x0, y0, x1, y1, ...].
    std::vector<double> curve(int quantity, int side) const {
        std::vector<double> out;
        if (quantity < 0 || quantity >= kDesignQuantityCount) return out;
        const CurvePair& pair = session_.curves()[quantity];
        for (const CurvePoint& p : side == 0 ? pair.gravelius : pair.weibull) {
            out.push_back(p.x);
            out.push_back(p.y);
        }
        return out;
    }
    bool setCurve(int quantity, int side, const std::vector<double>& xy) {
        if (quantity < 0 || quantity >= kDesignQuantityCount || xy.size() % 2) return false;
        ParamCurve points;
        for (size_t i = 0; i + 1 < xy.size(); i += 2) points.push_back({xy[i], xy[i + 1]});
        session_.setCurve(static_cast<DesignQuantity>(quantity), side == 0, points);
        return true;
    }

    // Goes into the render state of the page's own model. freshModel does not copy that state, so
    // exports and statistics do not see the highlight.
    void setHighlight(int gFrom, int gTo, int wFrom, int wTo) {
        RenderState& rs = model_->renderState;
        rs.highlightGFrom = gFrom;
        rs.highlightGTo = gTo;
        rs.highlightWFrom = wFrom;
        rs.highlightWTo = wTo;
    }

    // Both images' top-left corners, decoded by the browser.
    bool setImage(bool bark, int width, int height, const std::string& rgba) {
        if (width < 0 || height < 0 ||
            rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
            return false;
        }
        fillPixels(bark ? model_->barkPixels : model_->leafPixels, width, height,
                   reinterpret_cast<const uint8_t*>(rgba.data()));
        return true;
    }
    // "" when set; else the window's message, and the path stays.
    std::string setImagePath(bool bark, const std::string& path) { return session_.setImagePath(bark, path); }
    // The alpha cutoff fernwick-cli writes for the leaf image: the tightest
    // that keeps its coverage in a client's averaged mipmaps.
    val pixels(bool bark) const {
        const PixelBuffer& p = bark ? model_->barkPixels : model_->leafPixels;
        return val(emscripten::typed_memory_view(p.size(), p.data())).call<val>("slice");
    }

    // The window's menu refusal for images, with the page's name for the file.
    static std::string imageError(const std::string& name) {
        return failureMessage("Load image failed:\n", kGenericFailure,
                              "The file " + quoted(name, kPathQuoteLimit) +
                                  " cannot be opened or is not an image it can read.");
    }

    // The next frame of the window: the per-frame steps (growth, wind) and
    // the tree in its own coordinates. Lean: a segment keeps its end rings
    // only (it is straight, so the rings between add no shape), a third of
    // GLU's vertices for the same picture within a few pixels.
    val frame(bool growing, bool wind, bool highQuality, bool colorByLevels) {
        RenderState& rs = model_->renderState;
        rs.windSway = wind;
        rs.highQuality = highQuality;
        rs.colorByLevels = colorByLevels;
        // The lean builder keeps surfaces only; the switch stays the session's.
        const bool wireframe = rs.wireframe;
        rs.wireframe = false;
        const FrameSetup setup = prepareFrame(*model_, growing);
        const FrameResult result = frames_.build(*model_, setup);
        rs.wireframe = wireframe;
        val out = meshToJs(frames_.mesh());
        out.set("primitives", static_cast<double>(result.primitives));
        return out;
    }
    void startGrowth() { session_.restartGrowth(); }
    // What render --variation and --seed choose; not part of the design.
    void setVariation(double amount, double seed) { model_->variation = {amount, static_cast<uint64_t>(seed)}; }
    val wireframeFrame(bool growing, bool wind) {
        model_->renderState.windSway = wind;
        return fernwick::wireframeFrame(*model_, growing);
    }
    // The View and Animation menus' switches as the session holds them.
    val viewSwitches() const {
        const RenderState& rs = model_->renderState;
        val out = val::object();
        out.set("wireframe", rs.wireframe);
        out.set("highQuality", rs.highQuality);
        out.set("colorByLevels", rs.colorByLevels);
        out.set("backgroundSky", rs.backgroundSky);
        out.set("lighting", session_.lightingEnabled());
        out.set("showLeaves", model_->appliedParams.showLeaves);
        out.set("grow", session_.growing());
        out.set("orbit", session_.orbiting());
        out.set("wind", rs.windSway);
        return out;
    }

    // What fernwick-cli stats --json prints for the design's still frame.
    std::string statsJson() const {
        auto fresh = freshModel();
        const TreeStats stats = treeStats(*fresh);
        return fernwick::statsJson(stats.frame, stats.mesh);
    }

    // The mesh fernwick-cli export writes for the same options, on a fresh
    // model as the command line reads the design.
    val exportMesh(val options) const {
        // Building the mesh may step through frames of growth and wind. These happen on the copy,
        // so exporting does not disturb the tree on the page.
        auto fresh = freshModel();
        ExportMesh mesh;
        buildExportMesh(*fresh, exportOptions(options), mesh);
        return meshToJs(mesh);
    }

    // The window's camera and its handlers.
    void leftPressed(int x, int y) { camera().leftPressed(x, y); }
    void leftReleased() { camera().leftReleased(); }
    void rightPressed(int x, int y) { camera().rightPressed(x, y); }
    void rightReleased() { camera().rightReleased(); }
    bool pointerMoved(int x, int y) { return camera().pointerMoved(x, y); }
    void wheel(int delta) { camera().wheel(delta > 0 ? 1 << 16 : -(1 << 16)); }
    void resetCamera() { camera().reset(); }
    // After a design is opened, on the frame drawn for it: a tree that would
    // be a speck, or that the view cannot hold, gets an eye that frames it.
    bool frameAtOpen() {
        Camera& cam = camera();
        const float scale = cam.cameraScale;
        const TreeFraming now{cam.treeOffsetY, cam.cameraDistance / scale};
        const std::optional<TreeFraming> eye = framingAtOpen(boundsOf(frames_.mesh()), now);
        if (!eye) return false;
        cam.treeOffsetY = static_cast<float>(eye->height);
        cam.cameraDistance = static_cast<float>(eye->distance * scale);
        return true;
    }
    void orbitStep() { session_.stepOrbit(); }
    // "Frame the tree": the eye an opened speck gets, for the drawn frame
    // whatever its size; false when it drew nothing.
    bool frameTree() {
        const TreeBounds bounds = boundsOf(frames_.mesh());
        if (bounds.empty()) return false;
        const TreeFraming eye = fernwick::frameTree(bounds, kFramingFill);
        Camera& cam = camera();
        cam.treeOffsetX = 0.0f;
        cam.treeOffsetY = static_cast<float>(eye.height);
        cam.cameraDistance = static_cast<float>(eye.distance * cam.cameraScale);
        return true;
    }
    // The modelview the window loads: column-major, as GL keeps it.
    val viewMatrix() const {
        const Mat4 m = session_.camera().modelview();
        return val(emscripten::typed_memory_view(16, m.m)).call<val>("slice");
    }

    // A command of the window's key table by its id (core.CommandId): the
    // session does what it can and says what is left to the page.
    val command(CommandId id) { return outcomeToJs(session_.run(id)); }
    bool growing() const { return session_.growing(); }
    bool orbiting() const { return session_.orbiting(); }
    bool lightingEnabled() const { return session_.lightingEnabled(); }

    // The core's limits and texts the page shows, so that it keeps no copies.
    static val limits() {
        val out = val::object();
        out.set("rows", kAdvancedRowCount);
        out.set("lods", kMaxLodLevels);
        out.set("curveDesigns", kCurveDesignCount);
        out.set("animationPeriodMs", kAnimationTimerPeriodMs);
        out.set("pictureSide", kMaxPictureSide);
        return out;
    }
    // The window's menus and keys: [{kind, text, command, checkable, checked}]
    // (kind "popup", "item" or "separator"; the shown key after a tab), and
    // [{key, command}] for the keys without a menu item.
    static val menu() {
        val out = val::array();
        for (const MenuEntry& e : menuTable()) {
            val entry = val::object();
            entry.set("kind", std::string(e.kind == MenuEntry::Popup  ? "popup"
                                          : e.kind == MenuEntry::Item ? "item"
                                                                      : "separator"));
            entry.set("text", std::string(e.text));
            if (e.kind == MenuEntry::Item) entry.set("command", e.command);
            entry.set("checkable", e.checkable);
            entry.set("checked", e.checkedAtStart);
            out.call<void>("push", entry);
        }
        return out;
    }
    static val keyOnlyCommands() {
        val out = val::array();
        for (const KeyOnlyCommand& k : fernwick::keyOnlyCommands()) {
            val entry = val::object();
            entry.set("key", std::string(k.key));
            entry.set("command", k.command);
            out.call<void>("push", entry);
        }
        return out;
    }
    // The About box's text (lines end in CR LF) and version.
    // The window's text, its CR LF line ends made the page's LF.
    static std::string aboutText() {
        std::string text;
        for (const char* c = kHelpText; *c; ++c) {
            if (*c != '\r') text += *c;
        }
        return text;
    }
    static std::string versionText() { return kVersionText; }
    static std::string truncatedMessage() { return DesignSession::kTruncatedMessage; }
    static std::string saveChangesQuestion() { return DesignSession::kSaveChangesQuestion; }

    CurvePairs& curves() { return session_.curves(); }
    Camera& camera() { return session_.camera(); }
    TreeParams& params() { return model_->appliedParams; }
    RenderState& renderState() { return model_->renderState; }
    void rebuildTable(DesignQuantity q) { session_.rebuildTable(q); }

private:
    static ExportOptions exportOptions(val options) {
        ExportOptions o;
        // A key that the page leaves out reads as undefined, which converts to false, so the
        // switches may be omitted.
        auto flag = [&](const char* name) { return options[name].as<bool>(); };
        // Without a number here the default of ExportOptions stands. A fraction is cut off: 2.9
        // becomes 2 frames.
        if (options["frames"].isNumber()) o.frames = static_cast<long>(options["frames"].as<double>());
        o.wind = flag("wind");
        o.grow = flag("grow");
        o.lowQuality = flag("lowQuality");
        o.noLeaves = flag("noLeaves");
        o.tessellation.exact = flag("exact");
        return o;
    }

    std::unique_ptr<TreeModel> freshModel() const {
        auto fresh = std::make_unique<TreeModel>();
        fresh->appliedParams = model_->appliedParams;
        fresh->variation = model_->variation;
        fresh->barkPixels = model_->barkPixels;
        fresh->leafPixels = model_->leafPixels;
        return fresh;
    }

    std::unique_ptr<TreeModel> model_;
    DesignSession session_;
    LeanFrameBuilder frames_;  // the drawn frame's arrays, kept for the next
};

// One of the five design commands as its dialog runs it, auto-proof on:
// the two editors' rules, the write-back into the designer's curves and
// the colour levels. Notifications go to the dialog in the order the
// editors make them, as the window's queued signals deliver them.
class CurveDesignSession {
public:
    CurveDesignSession(Designer* designer, int which) : designer_(designer) {
        request_.quantities = quantitiesOf(static_cast<CurveDesign>(which));
        for (DesignQuantity q : request_.quantities) {
            request_.graveliusCurves.push_back(&pairOf(designer->curves(), q).gravelius);
            request_.weibullCurves.push_back(&pairOf(designer->curves(), q).weibull);
        }
        request_.rebuild = [this](DesignQuantity q) { designer_->rebuildTable(q); };
        request_.renderState = &designer->renderState();
        dialog_ = std::make_unique<CurveDialog>(request_);
        dialog_->initialise(editors_[0], editors_[1]);
    }

    void setSize(int w, int h) {
        for (CurveEditorCore& e : editors_) e.setSize(w, h);
    }
    // Each says whether the tree's picture changed, so that a hover redraws only the editor.
    bool leftDown(int side, int x, int y) { return deliver(side, editor(side).leftButtonDown(x, y)); }
    bool move(int side, int x, int y) { return deliver(side, editor(side).pointerMove(x, y)); }
    bool leftUp(int side) { return deliver(side, editor(side).leftButtonUp()); }
    bool rightDown(int side, int x, int y) { return deliver(side, editor(side).rightButtonDown(x, y)); }
    void setColorLevels(bool on) {
        if (on != dialog_->colorLevels) dialog_->toggleColorLevels();
    }
    std::string pointOrderText() const { return dialog_->pointOrderText; }
    int curveCount(int side) const { return editor(side).curveCount(); }
    int selected(int side) const { return editor(side).hasSelection() ? editor(side).selectedIndex() : -1; }
    int markerRadius() const { return CurveEditorCore::kMarkerRadius; }
    // What the painter draws of one curve: {lines: [[x, y, ...], ...], markers: [x, y, ...]}.
    val strokes(int side, int curve) const {
        const CurveEditorCore& e = editor(side);
        val out = val::object();
        val lines = val::array();
        val markers = val::array();
        if (curve >= 0 && curve < e.curveCount()) {
            const CurveStrokes strokes(e, e.curves()[curve]);
            for (const auto& line : strokes.lines) {
                val l = val::array();
                for (const PixelPoint& p : line) {
                    l.call<void>("push", p.x);
                    l.call<void>("push", p.y);
                }
                lines.call<void>("push", l);
            }
            for (const PixelPoint& p : strokes.markers) {
                markers.call<void>("push", p.x);
                markers.call<void>("push", p.y);
            }
        }
        out.set("lines", lines);
        out.set("markers", markers);
        return out;
    }
    // The highlighted point's pixel, or [] when none.
    std::vector<int> selectedPixel(int side) const {
        const CurveEditorCore& e = editor(side);
        if (!e.hasSelection()) return {};
        const CurvePoint* p = e.pointAt(e.selectedIndex());
        if (!p) return {};
        return {e.pixelX(p->x), e.pixelY(p->y)};
    }

private:
    CurveEditorCore& editor(int side) { return editors_[side == 0 ? 0 : 1]; }
    const CurveEditorCore& editor(int side) const { return editors_[side == 0 ? 0 : 1]; }
    bool deliver(int side, const CurveNotifications& list) {
        const RenderState& rs = designer_->renderState();
        const auto lit = [&rs] {
            return std::array<int32_t, 4>{rs.highlightGFrom, rs.highlightGTo, rs.highlightWFrom, rs.highlightWTo};
        };
        const auto before = lit();
        bool curveChanged = false;
        for (const CurveNotification& n : list) {
            if (n.kind == CurveNotification::CurveChanged) {
                curveChanged = true;
                dialog_->curveChanged(n.curve);
            } else {
                dialog_->pointRange(side == 0 ? 0 : 1, n.lo, n.hi);
            }
        }
        return curveChanged || lit() != before;
    }

    // Not owned. The designer belongs to the page.
    Designer* designer_;
    // Declared before the dialog, so it is destroyed after it.
    CurveDialogRequest request_;
    std::unique_ptr<CurveDialog> dialog_;
    CurveEditorCore editors_[2];
};

// The advanced properties dialog's boxes and sliders over the designer's
// scalars, auto-proof on unless switched off. initialize() opens the dialog
// anew: the boxes from the design, and the design as Cancel puts it back.
class AdvancedSession {
public:
    explicit AdvancedSession(Designer* designer) : params_(designer->params()) { initialize(); }
    void initialize() {
        const bool autoProof = state_ ? state_->autoProof : true;
        state_ = std::make_unique<AdvancedPropertiesState>(params_, nullptr);
        state_->autoProof = autoProof;
        state_->initialize();
    }
    std::string valueText(int row) const { return valid(row) ? state_->valueText(row) : ""; }
    std::string maximumText(int row) const { return valid(row) ? state_->maximumText(row) : ""; }
    int thumb(int row) const { return valid(row) ? state_->thumbPosition(row) : 0; }
    void changeValueText(int row, const std::string& text) {
        if (valid(row)) state_->changeValueText(row, text);
    }
    void changeMaximumText(int row, const std::string& text) {
        if (valid(row)) state_->changeMaximumText(row, text);
    }
    void moveSlider(int row, int position) {
        if (valid(row)) state_->moveSlider(row, position);
    }
    bool autoProof() const { return state_->autoProof; }
    void clickAutoProof() { state_->clickAutoProof(); }
    bool pending() const { return state_->pending; }
    void apply() { state_->apply(); }
    // OK and Cancel close the dialog; the page's rows open it again at once.
    void ok() {
        state_->ok();
        initialize();
    }
    void cancel() {
        state_->cancel();
        initialize();
    }

private:
    static bool valid(int row) { return row >= 0 && row < kAdvancedRowCount; }
    TreeParams& params_;
    std::unique_ptr<AdvancedPropertiesState> state_;
};

// The page owns the returned object and has to call delete() on it, which runs the destructor.
CurveDesignSession* openCurveDesign(Designer* designer, int which) {
    return new CurveDesignSession(designer, which);
}
AdvancedSession* openAdvanced(Designer* designer) { return new AdvancedSession(designer); }

}  // namespace fernwick

EMSCRIPTEN_BINDINGS(fernwick_core) {
    using namespace emscripten;
    register_vector<double>("VectorDouble");
    register_vector<float>("VectorFloat");
    register_vector<int>("VectorInt");
    using fernwick::CommandId;
    enum_<CommandId>("CommandId")
        .value("Exit", CommandId::Exit)
        .value("Grow", CommandId::Grow)
        .value("Wireframe", CommandId::Wireframe)
        .value("DisplayLeaves", CommandId::DisplayLeaves)
        .value("EnlargeLeafSize", CommandId::EnlargeLeafSize)
        .value("ReduceLeafSize", CommandId::ReduceLeafSize)
        .value("SaveParameters", CommandId::SaveParameters)
        .value("LoadParameters", CommandId::LoadParameters)
        .value("LightingEnabled", CommandId::LightingEnabled)
        .value("About", CommandId::About)
        .value("ColorByLevels", CommandId::ColorByLevels)
        .value("TreeUp", CommandId::TreeUp)
        .value("TreeDown", CommandId::TreeDown)
        .value("TreeUpFast", CommandId::TreeUpFast)
        .value("TreeDownFast", CommandId::TreeDownFast)
        .value("OrbitAround", CommandId::OrbitAround)
        .value("DesignStrandDistribution", CommandId::DesignStrandDistribution)
        .value("DesignBranchingAngles", CommandId::DesignBranchingAngles)
        .value("HighQuality", CommandId::HighQuality)
        .value("ExportImage", CommandId::ExportImage)
        .value("AdvancedProperties", CommandId::AdvancedProperties)
        .value("ResetView", CommandId::ResetView)
        .value("DesignGravimorphism", CommandId::DesignGravimorphism)
        .value("SetBarkTexture", CommandId::SetBarkTexture)
        .value("SetLeafTexture", CommandId::SetLeafTexture)
        .value("WindSway", CommandId::WindSway)
        .value("BackgroundSky", CommandId::BackgroundSky)
        .value("DesignBranchLength", CommandId::DesignBranchLength)
        .value("DesignBranchLengthScaling", CommandId::DesignBranchLengthScaling)
        .value("TreeLeft", CommandId::TreeLeft)
        .value("TreeRight", CommandId::TreeRight)
        .value("TreeLeftFast", CommandId::TreeLeftFast)
        .value("TreeRightFast", CommandId::TreeRightFast);
}

EMSCRIPTEN_BINDINGS(fernwick_designer) {
    using namespace emscripten;
    using fernwick::Designer;
    class_<Designer>("Designer")
        .constructor<>()
        .function("loadTree", &Designer::loadTree)
        .function("saveTree", &Designer::saveTree)
        .function("setDefault", &Designer::setDefault)
        .function("setScalar", &Designer::setScalar)
        .function("scalars", &Designer::scalars)
        .function("row", &Designer::row)
        .function("sliderText", &Designer::sliderText)
        .function("curve", &Designer::curve)
        .function("setCurve", &Designer::setCurve)
        .function("setHighlight", &Designer::setHighlight)
        .function("setImage", &Designer::setImage)
        .function("setImagePath", &Designer::setImagePath)
        .function("pixels", &Designer::pixels)
        .class_function("imageError", &Designer::imageError)
        .function("frame", &Designer::frame)
        .function("startGrowth", &Designer::startGrowth)
        .function("setVariation", &Designer::setVariation)
        .function("wireframeFrame", &Designer::wireframeFrame)
        .function("viewSwitches", &Designer::viewSwitches)
        .function("statsJson", &Designer::statsJson)
        .function("exportMesh", &Designer::exportMesh)
        .function("leftPressed", &Designer::leftPressed)
        .function("leftReleased", &Designer::leftReleased)
        .function("rightPressed", &Designer::rightPressed)
        .function("rightReleased", &Designer::rightReleased)
        .function("pointerMoved", &Designer::pointerMoved)
        .function("wheel", &Designer::wheel)
        .function("resetCamera", &Designer::resetCamera)
        .function("frameAtOpen", &Designer::frameAtOpen)
        .function("orbitStep", &Designer::orbitStep)
        .function("frameTree", &Designer::frameTree)
        .function("viewMatrix", &Designer::viewMatrix)
        .function("command", &Designer::command)
        .function("growing", &Designer::growing)
        .function("orbiting", &Designer::orbiting)
        .function("lightingEnabled", &Designer::lightingEnabled)
        .function("designChanged", &Designer::designChanged)
        .function("rememberDesign", &Designer::rememberDesign)
        .class_function("limits", &Designer::limits)
        .class_function("menu", &Designer::menu)
        .class_function("keyOnlyCommands", &Designer::keyOnlyCommands)
        .class_function("aboutText", &Designer::aboutText)
        .class_function("versionText", &Designer::versionText)
        .class_function("truncatedMessage", &Designer::truncatedMessage)
        .class_function("saveChangesQuestion", &Designer::saveChangesQuestion);
}

EMSCRIPTEN_BINDINGS(fernwick_editors) {
    using namespace emscripten;
    class_<fernwick::CurveDesignSession>("CurveDesignSession")
        .constructor(&fernwick::openCurveDesign, allow_raw_pointers())
        .function("setSize", &fernwick::CurveDesignSession::setSize)
        .function("leftDown", &fernwick::CurveDesignSession::leftDown)
        .function("move", &fernwick::CurveDesignSession::move)
        .function("leftUp", &fernwick::CurveDesignSession::leftUp)
        .function("rightDown", &fernwick::CurveDesignSession::rightDown)
        .function("setColorLevels", &fernwick::CurveDesignSession::setColorLevels)
        .function("pointOrderText", &fernwick::CurveDesignSession::pointOrderText)
        .function("curveCount", &fernwick::CurveDesignSession::curveCount)
        .function("selected", &fernwick::CurveDesignSession::selected)
        .function("markerRadius", &fernwick::CurveDesignSession::markerRadius)
        .function("strokes", &fernwick::CurveDesignSession::strokes)
        .function("selectedPixel", &fernwick::CurveDesignSession::selectedPixel);
    class_<fernwick::AdvancedSession>("AdvancedSession")
        .constructor(&fernwick::openAdvanced, allow_raw_pointers())
        .function("initialize", &fernwick::AdvancedSession::initialize)
        .function("valueText", &fernwick::AdvancedSession::valueText)
        .function("maximumText", &fernwick::AdvancedSession::maximumText)
        .function("thumb", &fernwick::AdvancedSession::thumb)
        .function("changeValueText", &fernwick::AdvancedSession::changeValueText)
        .function("changeMaximumText", &fernwick::AdvancedSession::changeMaximumText)
        .function("moveSlider", &fernwick::AdvancedSession::moveSlider)
        .function("autoProof", &fernwick::AdvancedSession::autoProof)
        .function("clickAutoProof", &fernwick::AdvancedSession::clickAutoProof)
        .function("pending", &fernwick::AdvancedSession::pending)
        .function("apply", &fernwick::AdvancedSession::apply)
        .function("ok", &fernwick::AdvancedSession::ok)
        .function("cancel", &fernwick::AdvancedSession::cancel);
}
