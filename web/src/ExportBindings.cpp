// The page's mesh export: the command line's exportTree, over the design as
// the page saves it and the page's two texture buffers, the GLB handed back
// as bytes. The page runs it in a worker with a module of its own.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "assets/TreeExport.h"
#include "designfiles/ParameterFile.h"
#include "model/DistributionTables.h"
#include "model/TreeModel.h"
#include "WebAtlasRenderer.h"

using emscripten::val;

namespace fernwick {
namespace {

std::string textOf(const val& value) { return val::global("String")(value).as<std::string>(); }

// A number option within [low, high] (whole when asked), or its default
// when not given; "" or the message naming the option and its value.
std::string readNumber(const val& options, const char* name, double low, double high, bool whole,
                       const char* what, double& out) {
    const val value = options[name];
    if (value.isUndefined() || value.isNull()) return "";
    const double n = value.isNumber() ? value.as<double>() : NAN;
    if (std::isfinite(n) && n >= low && n <= high && (!whole || n == std::floor(n))) {
        out = n;
        return "";
    }
    return std::string(name) + " must be " + what + ", not " + textOf(value);
}

bool flag(const val& options, const char* name) { return options[name].as<bool>(); }

// The command line's export options from the page's object: the same
// names as its flags, in camel case.
std::string readOptions(const val& options, TreeExportOptions& o) {
    const std::string lodsRange = "a whole number from 0 to " + std::to_string(kMaxLods);
    const std::string scaleRange = "a number above 0 and at most " + std::to_string(long(kMaxExportScale));
    double lods = 0, height = 0, density = 0;
    for (const std::string& problem :
         {readNumber(options, "lods", 0, double(kMaxLods), true, lodsRange.c_str(), lods),
          readNumber(options, "height", 1e-300, kMaxExportScale, false, scaleRange.c_str(), height),
          readNumber(options, "barkDensity", 1e-300, kMaxExportScale, false, scaleRange.c_str(), density)}) {
        if (!problem.empty()) return problem;
    }
    o.lods = long(lods);
    o.height = height;
    o.mesh.tessellation.barkDensity = density;
    o.mesh.wind = flag(options, "wind");
    o.mesh.grow = flag(options, "grow");
    o.mesh.lowQuality = flag(options, "lowQuality");
    o.mesh.noLeaves = flag(options, "noLeaves");
    o.mesh.tessellation.exact = flag(options, "exact");
    o.mesh.tessellation.wind = flag(options, "windData");
    o.compress = flag(options, "compress");
    o.impostor = flag(options, "impostor");
    return "";
}

bool copyPixels(const val& from, PixelBuffer& to) {
    if (from["length"].as<double>() != double(to.size())) return false;
    val(emscripten::typed_memory_view(to.size(), to.data())).call<void>("set", from);
    return true;
}

// {glb, truncated, warning} or {error}: the command line's messages.
val exportGlb(const std::string& designText, const val& bark, const val& leaf, const val& options) {
    val out = val::object();
    auto model = std::make_unique<TreeModel>();
    CurvePairs curves;
    std::istringstream in(designText);
    std::string error;
    TreeExportOptions o;
    if (!readParameters(in, model->appliedParams, curves, &error)) {
        error = "the design cannot be read: " + error;
    } else if (!copyPixels(bark, model->barkPixels) || !copyPixels(leaf, model->leafPixels)) {
        error = "the texture buffers must be " + std::to_string(kTextureBytes) + " bytes";
    } else {
        error = readOptions(options, o);
    }
    if (!error.empty()) {
        out.set("error", error);
        return out;
    }
    buildAllTables(model->appliedParams, curves);
    TreeExportResult result;
    WebAtlasRenderer atlas;
    if (!exportTree(*model, designFileText(*model, curves), o, "tree.glb", true, &atlas, result)) {
        out.set("error", result.error);
        return out;
    }
    out.set("glb", val(emscripten::typed_memory_view(result.glb.size(),
                                                     reinterpret_cast<const uint8_t*>(result.glb.data())))
                       .call<val>("slice"));
    out.set("truncated", result.truncated);
    if (result.truncated) out.set("warning", std::string(kTruncatedExportWarning));
    return out;
}

}  // namespace
}  // namespace fernwick

EMSCRIPTEN_BINDINGS(fernwick_export) { emscripten::function("exportGlb", &fernwick::exportGlb); }
