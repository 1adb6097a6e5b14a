/*
 * Carries out commands on the model, the curves and the camera, and reports in a CommandOutcome
 * what the caller has to do next. run tries the on/off switches, then the single steps, and
 * finally the commands left to the host. The three animations share one timer, so toggleAnimation
 * starts or stops it by looking at all of them. Curve edits go through setCurve, which rebuilds
 * the quantity's table.
 */
#include "session/DesignSession.h"

#include <cmath>
#include <limits>

#include "model/DistributionTables.h"

namespace fernwick {

void DesignSession::rebuildTable(DesignQuantity q) { buildTable(model_.appliedParams, curves_, q); }

// The points are stored before the check, because both curves of the pair must be valid for the
// table to be built. On false they stay stored and the table keeps its earlier content.
bool DesignSession::setCurve(DesignQuantity q, bool gravelius, const ParamCurve& points) {
    CurvePair& pair = pairOf(curves_, q);
    (gravelius ? pair.gravelius : pair.weibull) = points;
    if (!isValidCurve(pair.gravelius) || !isValidCurve(pair.weibull)) return false;
    rebuildTable(q);
    return true;
}

// Returns an empty string on success and otherwise the message to show; a refused path leaves the
// old one in place.
std::string DesignSession::setImagePath(bool bark, const std::string& path) {
    // The field holds 259 characters; a cut path would name another file.
    if (path.size() >= static_cast<std::size_t>(kPathCapacity)) {
        return "Load image failed:\nThe path is longer than 259 characters:\n" + path;
    }
    TreeParams& params = model_.appliedParams;
    setPath(bark ? params.barkTexturePath : params.leafTexturePath, path.c_str());
    return "";
}

void DesignSession::advanceFrame() {
    if (orbiting_) stepOrbit();
}

// A command that none of the three groups takes comes back with known unset. For a host command
// nothing is changed here; out.host passes the work to the caller.
CommandOutcome DesignSession::run(CommandId command) {
    CommandOutcome out;
    if (runSwitch(command, out) || runStep(command, out)) {
        out.known = true;
    } else if (isHostCommand(command)) {
        out.known = true;
        out.host = true;
    }
    return out;
}

// The animations return early because toggleAnimation fills in the outcome itself; the other
// switches share the flip below through flag.
bool DesignSession::runSwitch(CommandId command, CommandOutcome& out) {
    RenderState& rs = model_.renderState;
    bool* flag = nullptr;
    switch (command) {
    case CommandId::Grow: toggleAnimation(command, growing_, out); return true;
    case CommandId::OrbitAround: toggleAnimation(command, orbiting_, out); return true;
    case CommandId::WindSway: toggleAnimation(command, rs.windSway, out); return true;
    case CommandId::Wireframe: flag = &rs.wireframe; break;
    case CommandId::DisplayLeaves: flag = &model_.appliedParams.showLeaves; break;
    case CommandId::ColorByLevels: flag = &rs.colorByLevels; break;
    case CommandId::HighQuality: flag = &rs.highQuality; break;
    case CommandId::BackgroundSky: flag = &rs.backgroundSky; break;
    case CommandId::LightingEnabled:
        flag = &lightingEnabled_;
        out.lighting = true;
        break;
    default: return false;
    }
    *flag = !*flag;
    out.marked = true;
    out.checked = *flag;
    out.redraw = true;
    return true;
}

// flag must be one of the three animation flags counted here, since its old value is subtracted
// from the count.
void DesignSession::toggleAnimation(CommandId command, bool& flag, CommandOutcome& out) {
    const bool wasOn = flag;
    // One timer serves all three: only the first on starts it, the last off stops it.
    const int running = int(growing_) + int(orbiting_) + int(model_.renderState.windSway);
    // With orbit and wind on, switching orbit off gives 2 - 1 = 1, so the timer goes on. With
    // orbit alone it gives 0 and the timer stops.
    const bool othersRun = running - int(wasOn) > 0;
    flag = !wasOn;
    if (!wasOn && !othersRun) {
        // Growth restarts only when it also starts the timer; switched on while another animation
        // runs, it goes on from where it was.
        if (command == CommandId::Grow) restartGrowth();
        out.timer = CommandOutcome::Timer::Start;
    } else if (wasOn && !othersRun) {
        out.timer = CommandOutcome::Timer::Stop;
        out.redraw = true;
    }
    out.marked = true;
    out.checked = flag;
}

bool DesignSession::runStep(CommandId command, CommandOutcome& out) {
    switch (command) {
    case CommandId::EnlargeLeafSize: stepLeafSize(kLeafEnlargeStep); break;
    // The reciprocal makes one reduction undo one enlargement, apart from rounding.
    case CommandId::ReduceLeafSize: stepLeafSize(1.0 / kLeafEnlargeStep); break;
    case CommandId::TreeUp: camera_.moveTree(0.0f, kTreeStep); break;
    case CommandId::TreeDown: camera_.moveTree(0.0f, -kTreeStep); break;
    case CommandId::TreeUpFast: camera_.moveTree(0.0f, kTreeFastStep); break;
    case CommandId::TreeDownFast: camera_.moveTree(0.0f, -kTreeFastStep); break;
    // Left is a positive step because modelviewOf negates offsetX when it places the tree.
    case CommandId::TreeLeft: camera_.moveTree(kTreeStep, 0.0f); break;
    case CommandId::TreeRight: camera_.moveTree(-kTreeStep, 0.0f); break;
    case CommandId::TreeLeftFast: camera_.moveTree(kTreeFastStep, 0.0f); break;
    case CommandId::TreeRightFast: camera_.moveTree(-kTreeFastStep, 0.0f); break;
    case CommandId::ResetView: camera_.reset(); break;
    default: return false;
    }
    out.input = true;  // held, the keys step again and again
    out.redraw = true;
    return true;
}

void DesignSession::stepLeafSize(double factor) {
    float& size = model_.appliedParams.leafSize;
    // Computed in double, so a product beyond the float range is still finite and can be compared
    // with the limit.
    const double next = static_cast<double>(size) * factor;
    // An infinite size draws no leaves and cannot be saved, so the steps stop
    // at the largest float (and bring an infinite size typed in back from there).
    constexpr double kLargest = std::numeric_limits<float>::max();
    // copysign keeps a negative size negative at the limit. A NaN fails the comparison and stays
    // NaN.
    size = std::fabs(next) > kLargest ? static_cast<float>(std::copysign(kLargest, next)) : static_cast<float>(next);
}

// A new command for the host must be listed here, or run reports it as unknown.
bool DesignSession::isHostCommand(CommandId command) {
    switch (command) {
    case CommandId::Exit:
    case CommandId::SaveParameters:
    case CommandId::LoadParameters:
    case CommandId::ExportImage:
    case CommandId::SetBarkTexture:
    case CommandId::SetLeafTexture:
    case CommandId::About:
    case CommandId::AdvancedProperties:
    case CommandId::DesignStrandDistribution:
    case CommandId::DesignBranchingAngles:
    case CommandId::DesignBranchLength:
    case CommandId::DesignBranchLengthScaling:
    case CommandId::DesignGravimorphism: return true;
    default: return false;
    }
}

}  // namespace fernwick
