#!/usr/bin/env bash
# Plants small faults in the code one at a time, builds, runs the tests and
# reports which tests caught each fault. A fault no test catches is a gap in
# the tests. Not part of `make test`: every fault costs a rebuild and a test
# run.
#
#   scripts/mutation-pass.sh [--work DIR] [--jobs N] [--build-jobs M] [--full] [--list] [--check] [ID...]
#
# The pass works in clones of the committed tree (default under
# /tmp/fernwick-mutants), each with its own build folder, so a fault never
# lands in the working tree. It first checks that every fault's text still
# occurs exactly once (a fault that no longer applies fails the pass, by
# name), installs what the tests need into the clone as `make test` does,
# then builds and tests the unchanged tree: any failure there stops the
# pass, since a fault can only be caught by a test that passes without it.
# --jobs N runs N clones side by side (at most 4), each building and testing
# with M jobs (default 2). By default each fault runs the main build's ctest
# (the widget tests under xvfb-run); --full runs `make test` instead, which
# adds the sanitizer build. A fault in the page (web/src, web/site) runs
# only the page's tests: the test that builds the site with Emscripten and
# those that need what it built; nothing else is built from those files.
# --list prints the faults; --check only checks that each still applies.
# IDs pick single faults. A fault that only ctest's timeout stops a test
# for counts as survived: the test that should catch it must fail on its own.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
work=/tmp/fernwick-mutants
jobs=1
build_jobs=2
full=0
list=0
check=0
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-jobs) build_jobs=$2; shift 2 ;;
    --full) full=1; shift ;;
    --list) list=1; shift ;;
    --check) check=1; shift ;;
    -h|--help) sed -n 2,20p "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done
case "$jobs" in [1-4]) ;; *) echo "--jobs takes 1 to 4" >&2; exit 2 ;; esac

# One fault a record: id, file, the exact text, its replacement, what it is.
# Fields are separated by " ~~ "; the text must occur exactly once, and
# "(nothing)" as the replacement deletes it; \n stands for a line break.
# The file is where the text was last seen: when it is not there (files
# move), the pass looks for the text in every source of the tree and of the
# page (web/src, web/site).
faults() {
cat <<'EOF'
model-fifteenth ~~ src/model/DistributionTables.cpp ~~ const double fifteenth = 1.0 / 15.0; ~~ const double fifteenth = 1.0 / 14.0; ~~ constant: Gravelius axis step
model-curve-step ~~ src/model/ParamCurve.cpp ~~ !(curve[i].x > x) ~~ !(curve[i].x >= x) ~~ comparison: vertical steps of a curve
model-strand-map ~~ src/model/DistributionTables.cpp ~~ if (q == DesignQuantity::Strands) a = (a + 1.0) * 0.5; ~~ (nothing) ~~ dropped step: strands mapping
geometry-trunk-column ~~ src/geometry/BranchGenerator.h ~~ w < kWeibullOrders ? w : kWeibullOrders - 1 ~~ w < kWeibullOrders ? w : kWeibullOrders - 2 ~~ constant: trunk's last table column
geometry-gravelius-limit ~~ src/geometry/BranchGenerator.cpp ~~ g >= kGraveliusOrders ~~ g > kGraveliusOrders ~~ comparison: Gravelius cut
geometry-cache-weibull ~~ src/geometry/MeshFrameCache.cpp ~~ key.highlight[3] = state.highlightWTo; ~~ (nothing) ~~ dropped check: cache key's Weibull highlight end
geometry-stacked-turn ~~ src/geometry/BranchDrawing.cpp ~~ drawLeafRow(s, length, n, 180.0, false, flutter); ~~ drawLeafRow(s, length, n, 197.0, false, flutter); ~~ constant: STACKED leaves turn like SPIRAL
geometry-wind-axis ~~ src/geometry/WindSway.cpp ~~ axis[1] = -e1; ~~ axis[1] = e1; ~~ sign: wind bend axis
geometry-sway-x ~~ src/geometry/WindSway.cpp ~~ * length * kSwayDegrees), 1.0f, 0.0f, 0.0f); ~~ * length * kSwayDegrees), -1.0f, 0.0f, 0.0f); ~~ sign: sway about x
geometry-wind-phase ~~ src/geometry/FrameDriver.cpp ~~ state.windTime += kWindTimeStep; ~~ (nothing) ~~ dropped step: wind phase advance
geometry-minor-order ~~ src/geometry/BranchGenerator.cpp ~~ stack_.translate(static_cast<float>(-(dims.majorRadius - minorRadius) / 2), 0.0f, 0.0f);\n            stack_.rotate(static_cast<float>(split.minorTurn), 0.0f, 0.0f, 1.0f); ~~ stack_.rotate(static_cast<float>(split.minorTurn), 0.0f, 0.0f, 1.0f);\n            stack_.translate(static_cast<float>(-(dims.majorRadius - minorRadius) / 2), 0.0f, 0.0f); ~~ order of two steps: minor offset and turn
view-flat-shading ~~ src/view/GlView.cpp ~~ glShadeModel(GL_SMOOTH); ~~ glShadeModel(GL_FLAT); ~~ constant: shade model
view-dim-light ~~ src/view/GlView.cpp ~~ const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ~~ const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f}; ~~ constant: light colour
view-camera-pitch ~~ src/view/Camera.cpp ~~ cameraPitch += static_cast<float>(y - rotateDragY); ~~ cameraPitch -= static_cast<float>(y - rotateDragY); ~~ sign: pitch drag
files-binary-switch ~~ src/designfiles/ParameterReader.cpp ~~ if (number != 0 && number != 1) ~~ if (number != 0 && number != 1 && number != 2) ~~ dropped check: 0-or-1 switch
files-curve-start ~~ src/designfiles/ParameterReader.cpp ~~ if (i == 0 && p.x != 0.0) return failAt ~~ if (false) return failAt ~~ dropped check: curve starts at 0
files-white-texel ~~ src/images/TextureImage.cpp ~~ const bool white = r == 255 && g == 255 && b == 255; ~~ const bool white = r == 255 && g == 255; ~~ comparison: white texel rule
app-leaf-step ~~ src/app/TreeApp.cpp ~~ constexpr double kLeafEnlargeStep = 1.1; ~~ constexpr double kLeafEnlargeStep = 1.01; ~~ constant: larger-leaves step
editors-curve-tie ~~ src/editors/CurveEditorCore.cpp ~~ if (d < best) { ~~ if (d <= best) { ~~ comparison: nearest-curve tie
cli-check-usage ~~ src/cli/CliOptions.cpp ~~ return app.add_option(name, path, help)->required()->check(emptyNameProblem, "", ""); ~~ return app.add_option(name, path, help)->check(emptyNameProblem, "", ""); ~~ dropped check: a command that needs a file runs without one
cli-usage-exit ~~ src/cli/CliMain.cpp ~~ std::cerr << app.help();\n        return 2; ~~ std::cerr << app.help();\n        return 0; ~~ constant: the tool without a command exits 0
cli-set-ignored ~~ src/cli/CliDesign.cpp ~~ for (const std::string& setting : settings) { ~~ for (const std::string& setting : std::vector<std::string>()) { ~~ dropped step: --set accepted and then not applied
cli-frame-number ~~ src/cli/RenderCommand.cpp ~~ const std::string name = sequence.name(frame); ~~ const std::string name = sequence.name(frame + 1); ~~ constant: frames numbered from 1
files-image-beside-design ~~ src/images/TextureLookup.cpp ~~ if (!designFolder.empty()) folders.push_back(designFolder); ~~ (nothing) ~~ dropped step: images beside the design are not found
view-atlas-same-size ~~ src/view/TextureAtlas.cpp ~~ if (held.size() == image.size() && std::memcmp(held.data(), image.data(), image.size()) == 0) return; ~~ if (held.size() == image.size()) return; ~~ comparison: a new image of the old size is not uploaded
geometry-stack-rule ~~ src/geometry/StackRule.cpp ~~ rule.leanBelow = kLeanFraction * trunk; ~~ rule.leanBelow = kLeanFraction * std::fabs(strandThickness); ~~ formula: lean segments measured against one strand, not the trunk
geometry-budget-flag ~~ src/geometry/FrameDriver.cpp ~~ result.truncated = target.budget.exhausted(); ~~ result.truncated = false; ~~ dropped step: a tree cut short by the budget says nothing
geometry-variation-longer ~~ src/geometry/Variation.cpp ~~ f.lengthFactor = 1.0 + kLengthSpread * amount_ * random.symmetric(); ~~ f.lengthFactor = 1.0 + kLengthSpread * amount_ * std::fabs(random.symmetric()); ~~ sign: variation only lengthens
geometry-variation-paths ~~ src/geometry/BranchGenerator.cpp ~~ minor.path = variation_.active() ? Variation::minorPath(a.path) : a.path; ~~ minor.path = variation_.active() ? Variation::majorPath(a.path) : a.path; ~~ wrong key: a minor branch takes its major sibling's draws
geometry-forest-gap ~~ src/geometry/ForestLayout.cpp ~~ if (dx * dx + dz * dz < gap * gap) return false; ~~ if (dx * dx + dz * dz < gap * gap / 4) return false; ~~ formula: forest trees overlap
geometry-impostor-flip ~~ src/geometry/ImpostorQuads.cpp ~~ part.texCoords.push_back(float(c[1] > 0 ? t0 : t1)); ~~ part.texCoords.push_back(float(c[1] > 0 ? t1 : t0)); ~~ swapped: impostor upside down
geometry-last-level ~~ src/geometry/LodChain.cpp ~~ level.screenCoverage = k + 1 == lods ? kCullCoverage : shape.screenCoverage; ~~ level.screenCoverage = shape.screenCoverage; ~~ dropped case: the last level vanishes at its table value
cli-impostor-handover ~~ src/assets/ExportLevels.cpp ~~ coverage.back() = switchCoverage; ~~ coverage.back() = switchCoverage / 2; ~~ constant: the impostor takes over too late
files-forest-material-image ~~ src/meshformats/GltfFileWriter.cpp ~~ if (d.declared[i] == material) return ~~ if (d.declared[i].name == material.name) return ~~ dropped check: forest trees of one tint share one design's bark
files-vertex-colour ~~ src/meshformats/GltfPrimitive.cpp ~~ const double v = i % 4 < 3 ? linearFromSrgb(c) ~~ const double v = i % 4 < 2 ? linearFromSrgb(c) ~~ comparison: exported and forest vertex blue left in sRGB
files-material-colour ~~ src/meshformats/GltfPrimitive.cpp ~~ linearFromSrgb(m.color[2]), ~~ m.color[2], ~~ dropped step: material blue left in sRGB
files-index-width ~~ src/meshformats/GltfBuffers.cpp ~~ const bool narrow = vertexCount <= 65535; ~~ const bool narrow = vertexCount <= 65536; ~~ comparison: 16-bit indices at 65,536 vertices
files-spool-align ~~ src/safewrite/SpoolFile.cpp ~~ if (extra) append(zeros, alignment - extra); ~~ (nothing) ~~ dropped step: GLB chunks unaligned
files-fifo-kind ~~ src/designfiles/ParameterFile.cpp ~~ !S_ISDIR(info.st_mode) && (pipes || S_ISREG(info.st_mode)); ~~ !S_ISDIR(info.st_mode); ~~ dropped check: the window reads a FIFO as a design
files-in-place-truncate ~~ src/safewrite/AtomicFile.cpp ~~ if (regular && (ftruncate(fd, static_cast<off_t>(data.size())) != 0 || fsync(fd) != 0)) ~~ if (regular && fsync(fd) != 0) ~~ dropped step: a shorter design saved in place keeps the old tail
files-set-rollback ~~ src/safewrite/FileSetWriter.cpp ~~ rename(e.backup.c_str(), e.path.c_str()); ~~ (nothing) ~~ dropped step: a failed export loses the file it replaced
files-quote-delete ~~ src/designfiles/QuotedText.cpp ~~ if (c >= 0x20 && c < 0x7f) { ~~ if (c >= 0x20 && c <= 0x7f) { ~~ comparison: DEL shown raw in messages
app-failed-save-discards ~~ src/app/TreeApp.cpp ~~ case SaveChangesAnswer::Save: return saveDesign(); ~~ case SaveChangesAnswer::Save: saveDesign(); return true; ~~ dropped check: a failed save still discards the design
app-dialog-folders ~~ src/app/gui/DialogFolders.cpp ~~ case FileKind::Exports: return QStringLiteral("folders/exports"); ~~ case FileKind::Exports: return QStringLiteral("folders/images"); ~~ wrong key: exports open in the images folder
assets-budget-held ~~ src/assets/ExportBudget.cpp ~~ if (footprint.held <= budget) return ExportMemoryPlan::Held; ~~ if (footprint.held <= 2 * budget) return ExportMemoryPlan::Held; ~~ formula: an export twice the memory budget is held whole
images-leaf-cutoff ~~ src/images/MaskedLeafImage.cpp ~~ cutoff = std::min(cutoff, sorted[want - 1] - kRoundingMargin); ~~ (nothing) ~~ dropped step: the mask cutoff ignores the leaf image's mip levels
view-detail-threshold ~~ src/view/InteractiveDetail.cpp ~~ return exactMs_ > kFrameBudgetMs; ~~ return false; ~~ dropped case: a slow frame never turns screen-sized during a drag
geometry-screen-slices ~~ src/geometry/ScreenDetail.cpp ~~ slices = std::min(slices, step.slices); ~~ (nothing) ~~ dropped step: screen-sized cylinders keep every slice
geometry-twig-share ~~ src/geometry/MeshCanvas.cpp ~~ color[3] *= static_cast<float>(std::min(1.0, 2.0 * meanRadiusPixels)); ~~ (nothing) ~~ dropped step: a drag's thinnest twigs drawn as whole pixels
geometry-lag-restart ~~ src/geometry/MeshFrameCache.cpp ~~ if (lagBehind_ && valid_ && !inPlace_) return updateBehind(model, setup); ~~ if (lagBehind_ && valid_) return updateBehind(model, setup); ~~ dropped check: a drag's first frame shows the input before it
geometry-twig-drop ~~ src/geometry/MeshCanvas.cpp ~~ if (meanPx >= ScreenDetail::kDropRadiusPixels) twig(f, height, meanPx); ~~ twig(f, height, meanPx); ~~ dropped check: a drag's faintest twigs drawn as lines
geometry-apex-exact ~~ src/geometry/StackRule.h ~~ bool dropsApexTriangles() const { return kind != Kind::Exact; } ~~ bool dropsApexTriangles() const { return true; } ~~ dropped check: GLU's own rule loses a cone's empty triangles
geometry-apex-side ~~ src/geometry/MeshCanvas.cpp ~~ const bool second = (k % 6) != 0; ~~ const bool second = (k % 6) == 0; ~~ wrong triangle: a cone loses the triangles that cover its tip
view-exact-ahead ~~ src/view/BatchedRenderer.cpp ~~ exact_.cache.buildAhead(model, growing); ~~ (nothing) ~~ dropped step: a tap's exact mesh is not built beside its quick frame
app-release-ends-drag ~~ src/app/gui/MainWindow.cpp ~~ if (event->type() == QEvent::MouseButtonRelease || isLetGoKey(event)) ~~ if (isLetGoKey(event)) ~~ dropped case: a button's release waits for the timer
app-repeat-ends-drag ~~ src/app/gui/MainWindow.cpp ~~ return event->type() == QEvent::KeyRelease && !static_cast<const QKeyEvent*>(event)->isAutoRepeat(); ~~ return event->type() == QEvent::KeyRelease; ~~ dropped check: a held key's repeat ends the drag
images-cache-stamp ~~ src/images/TextureCache.cpp ~~ if (known != files_.end() && known->second.stamp == stamp) return known->second.image; ~~ if (known != files_.end()) return known->second.image; ~~ dropped check: an image changed on disk is not read again
meshformats-shared-key ~~ src/meshformats/GltfBuffers.cpp ~~ std::to_string(stride) + accessor.dump()); ~~ std::to_string(stride)); ~~ dropped key: equal bytes of another type share an accessor
geometry-footprint-radius ~~ src/geometry/FootprintCanvas.cpp ~~ const double square = x * x + z * z;\n        if (square < widestSquare_) continue;\n        widestSquare_ = square;\n        radius_ = std::max(radius_, std::hypot(x, z)); ~~ const double square = x * x;\n        if (square < widestSquare_) continue;\n        widestSquare_ = square;\n        radius_ = std::max(radius_, std::fabs(x)); ~~ formula: a crown measured across one axis only
safewrite-signal-unlink ~~ src/safewrite/TemporaryFiles.cpp ~~ if (slot.state.load(std::memory_order_acquire) == kHeld) unlink(slot.path.load()); ~~ (nothing) ~~ dropped step: a signal leaves the temporaries behind
meshformats-folder-design ~~ src/meshformats/MeshDesign.cpp ~~ if (!statted || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) { ~~ if (!statted) { ~~ dropped check: a folder or a device is read as a mesh
cli-number-sign ~~ src/cli/OptionNumbers.cpp ~~ if (text.empty() || !(isDigit(text[0]) || text[0] == '.')) return false; ~~ if (text.empty()) return false; ~~ dropped check: decimals with a sign or a blank accepted
cli-design-output ~~ src/cli/CliOptions.cpp ~~ return "a design is written as .tree text; the output file must end in .tree: " + name; ~~ return std::string(); ~~ dropped check: design text written over a mesh or an image
safewrite-set-lock ~~ src/safewrite/FileSetWriter.cpp ~~ while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) { ~~ while (false) { ~~ dropped step: two writers replace one pair at once
cli-stdout-unchecked ~~ src/cli/CliMain.cpp ~~ if (flushed && !std::ferror(stdout) && std::cout.good()) return code; ~~ return code; ~~ dropped check: a full standard output reports success
meshformats-repeated-triangles ~~ src/meshformats/MeshSimplify.cpp ~~     dropRepeatedTriangles(triangles);\n    return std::move(triangles.indices); ~~     return std::move(triangles.indices); ~~ dropped step: lower levels keep back-to-back triangles
blind-forest-variant-count ~~ src/assets/ForestPlan.cpp ~~ if (varied && variants > 0 && ofDesign >= variants) { ~~ if (varied && variants > 0 && ofDesign > variants) { ~~ comparison: --variants K plants K + 1 distinct trees of each design
blind-forest-scale-up ~~ src/assets/ForestPlan.cpp ~~ tree.scale = random.between(1.0 - scaleSpread, 1.0 + scaleSpread); ~~ tree.scale = random.between(1.0, 1.0 + scaleSpread); ~~ formula: --scale-spread only ever enlarges trees
blind-forest-truncated-last ~~ src/assets/ForestExport.cpp ~~ result.truncated = result.truncated || b.counts.truncated; ~~ result.truncated = b.counts.truncated; ~~ dropped case: a forest is reported cut short only when its last tree is
blind-forest-exact-glb ~~ src/assets/ForestExport.cpp ~~ run.least > run.glbLimit / 4; ~~ run.least > run.glbLimit; ~~ comparison: a forest too large for a .glb is built before it is refused
blind-instance-xz ~~ src/assets/ForestExport.cpp ~~ push_back({at.x - cells.centreX(cell), 0.0, at.z - cells.centreZ(cell), t.yaw, t.scale}); ~~ push_back({at.z - cells.centreZ(cell), 0.0, at.x - cells.centreX(cell), t.yaw, t.scale}); ~~ swapped: instanced trees planted mirrored across their cell's diagonal
blind-forest-crown-height ~~ src/assets/ForestBuild.cpp ~~ widest = std::max(widest, std::hypot(double(p[i]), double(p[i + 2]))); ~~ widest = std::max(widest, std::hypot(double(p[i]), double(p[i + 1]))); ~~ wrong axis: a built tree's crown measured with its height, forests spread apart
blind-forest-impostor-variant ~~ src/assets/ForestBuild.cpp ~~ pictured->variation = {settings.amount, plan.meshes[i].seed}; ~~ (nothing) ~~ dropped step: a varied forest's impostors all picture the unvaried design
blind-forest-budget-oversize ~~ src/assets/ForestBuildBudget.cpp ~~ (used_ == 0 || used_ + bytes <= bytes_) ~~ (used_ + bytes <= bytes_) ~~ dropped case: a tree larger than the build budget waits for ever
blind-layout-edge ~~ src/geometry/ForestLayout.cpp ~~ const double spanX = width - 2 * r, spanZ = depth - 2 * r; ~~ const double spanX = width - r, spanZ = depth - r; ~~ formula: crowns reach over the given area's edge
blind-forest-plain-scale ~~ src/meshformats/GltfFileWriter.cpp ~~ } else if (p.scale != 1.0) { ~~ } else if (false) { ~~ dropped step: a plain forest's trees ignore --scale-spread
blind-instance-compress-z ~~ src/meshformats/GltfFileWriter.cpp ~~ c.z = (c.z + c.scale * (-o[0] * std::sin(turn) + o[2] * std::cos(turn)) - o[2]) / step; ~~ c.z = (c.z + c.scale * (o[0] * std::sin(turn) + o[2] * std::cos(turn)) - o[2]) / step; ~~ sign: compressed instances' grid corner turned the wrong way
blind-instance-ext-declared ~~ src/meshformats/GltfFileWriter.cpp ~~ if (d.instanced) required.push_back("EXT_mesh_gpu_instancing"); ~~ (nothing) ~~ dropped step: an instanced forest does not declare its extension
blind-embedded-base64 ~~ src/meshformats/GltfFileWriter.cpp ~~ out += i + 1 < in.size() ? table[(v >> 6) & 63] : '='; ~~ out += i + 2 < in.size() ? table[(v >> 6) & 63] : '='; ~~ comparison: an embedded buffer two bytes past a multiple of three loses a byte
blind-instance-yaw ~~ src/meshformats/GltfInstancing.cpp ~~ const double half = p.yawDegrees * 3.14159265358979323846 / 360.0; ~~ const double half = p.yawDegrees * 3.14159265358979323846 / 180.0; ~~ constant: instanced trees turned twice their yaw
blind-instance-scale-last ~~ src/meshformats/GltfInstancing.cpp ~~ scaled = scaled || s != 1.0f; ~~ scaled = s != 1.0f; ~~ dropped case: instance scales written only when the last copy is scaled
blind-obj-flip-t ~~ src/meshformats/ObjWriter.cpp ~~ const float st[2] = {part.texCoords[2 * i], 1.0f - part.texCoords[2 * i + 1]}; ~~ const float st[2] = {part.texCoords[2 * i], part.texCoords[2 * i + 1]}; ~~ dropped step: OBJ textures upside down
blind-obj-leaf-offset ~~ src/meshformats/ObjWriter.cpp ~~ writePart(out, mesh.leaf, "leaf", mesh.bark.vertexCount()); ~~ writePart(out, mesh.leaf, "leaf", 0); ~~ constant: an OBJ's leaf faces use the bark's vertices
blind-obj-alpha-map ~~ src/meshformats/ObjWriter.cpp ~~ if (!alphaImage.empty()) out << "map_d " << alphaImage ~~ if (false) out << "map_d " << alphaImage ~~ dropped step: an OBJ's leaves lose their cut-out
blind-glb-design-chunk ~~ src/meshformats/MeshDesign.cpp ~~ std::string json = start.substr(kGlbJsonStart); ~~ std::string json = start.substr(glbframe::kHeaderBytes); ~~ constant: a GLB's design read from its chunk header on, so never found
blind-gltf-compress-stride ~~ src/meshformats/GltfBuffers.cpp ~~ if (!indices) view["byteStride"] = g.stride; ~~ (nothing) ~~ dropped step: compressed attribute views lack their stride
blind-lean-cone-count ~~ src/geometry/WeldedBark.cpp ~~ ring.point = r == 0.0; ~~ ring.point = false; ~~ dropped case: a cone's tip in the lean mesh (and its counts) is a ring of coincident vertices, not one
blind-budget-levels ~~ src/assets/ExportBudget.cpp ~~ const uint64_t levels = f.level * uint64_t(1 + std::max(0L, options.lods)); ~~ const uint64_t levels = f.level; ~~ formula: the memory budget weighs one level whatever --lods asks
blind-budget-obj-streamed ~~ src/assets/ExportBudget.cpp ~~ if (footprint.streamed <= budget && (format != MeshFormat::Obj || asBytes)) return ExportMemoryPlan::Streamed; ~~ if (footprint.streamed <= budget) return ExportMemoryPlan::Streamed; ~~ dropped check: an OBJ too large to hold goes down the glTF streaming path
blind-size-bark-only ~~ src/assets/ExportLevels.cpp ~~ if (bark + leaves <= maxVertices) return ""; ~~ if (bark <= maxVertices) return ""; ~~ dropped term: the export's vertex limit ignores the leaves
blind-height-axis ~~ src/assets/ExportLevels.cpp ~~ for (size_t i = 1; i < part->positions.size(); i += 3) { ~~ for (size_t i = 0; i < part->positions.size(); i += 3) { ~~ wrong axis: --height scales to the tree's width
blind-export-truncated ~~ src/assets/TreeExport.cpp ~~ result.truncated = mesh.truncated; ~~ (nothing) ~~ dropped step: an export of a tree cut short says nothing
blind-export-compress ~~ src/assets/TreeExport.cpp ~~ options.compress = o.compress; ~~ (nothing) ~~ dropped step: --compress ignored for one tree
blind-mask-opaque-share ~~ src/images/MaskedLeafImage.cpp ~~ if (rgba[i * 4 + 3] != 0) ++visible; ~~ if (rgba[i * 4 + 3] == 255) ++visible; ~~ comparison: the mask's coverage counts only opaque texels
blind-mask-spread-weight ~~ src/images/MaskedLeafImage.cpp ~~ const double w = rgba[i * 4 + 3] != 0 ? 1.0 : 0.0; ~~ const double w = 1.0; ~~ dropped check: clear texels' colour bleeds into a leaf's edge at lower levels
blind-cache-ctime ~~ src/images/TextureCache.cpp ~~ stamp.changed = clock_.fileTime(int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec); ~~ (nothing) ~~ dropped step: an image rewritten with its old time kept (cp -p) is not read again
blind-number-low ~~ src/cli/OptionNumbers.cpp ~~ if (v < low) return false; ~~ (nothing) ~~ dropped check: whole numbers below an option's minimum accepted
blind-pair-capital ~~ src/cli/OptionNumbers.cpp ~~ text.find_first_of("xX") ~~ text.find_first_of("x") ~~ dropped case: sizes written 800X600 refused
blind-signal-hup ~~ src/safewrite/TemporaryFiles.cpp ~~ SIGINT, SIGTERM, SIGHUP, SIGQUIT, ~~ SIGINT, SIGTERM, SIGQUIT, ~~ dropped case: a closed terminal leaves the temporaries behind
blind-signal-reraise ~~ src/safewrite/TemporaryFiles.cpp ~~ sigaction(signal, &action, nullptr);\n    raise(signal); ~~ sigaction(signal, &action, nullptr); ~~ dropped step: Ctrl-C removes the temporaries but the run carries on
blind-lock-temporary ~~ src/safewrite/FileSetWriter.cpp ~~ const FolderLock lock(entries_.empty() ? std::string() : folderPart(entries_[0].path)); ~~ FolderLock(entries_.empty() ? std::string() : folderPart(entries_[0].path)); ~~ scope: the folder lock is a temporary, let go at once
blind-readonly-replaced ~~ src/safewrite/FileSetWriter.cpp ~~ if (const int refusal = replaceRefusal(e.path)) return fail(e, refusal); ~~ if (const int refusal = replaceRefusal(e.path); refusal == EISDIR) return fail(e, refusal); ~~ dropped check: an export renames over a read-only file
blind-screen-scale ~~ src/geometry/ScreenDetail.cpp ~~ return radius * scale * pixelsPerUnit / distance; ~~ return radius * pixelsPerUnit / distance; ~~ dropped term: a branch's size on screen ignores its matrix's scale
blind-screen-stacks ~~ src/geometry/ScreenDetail.cpp ~~ stacks = 1;\n            return true; ~~ return true; ~~ dropped step: screen-sized cylinders keep all their stacks
blind-detail-lost-timer ~~ src/view/InteractiveDetail.cpp ~~ if (!interacting_ || nowMs - lastInputMs_ > kLostTimerMs) return false; ~~ if (!interacting_) return false; ~~ dropped check: a lost release leaves the view coarse for good
blind-detail-quick-time ~~ src/view/InteractiveDetail.cpp ~~ if (!screenSized) exactMs_ = ms; ~~ exactMs_ = ms; ~~ dropped check: a quick frame's time taken for the exact frame's
blind-detail-narrow-side ~~ src/view/GlView.cpp ~~ 0.5 * std::max(impl_->width, impl_->height) ~~ 0.5 * std::min(impl_->width, impl_->height) ~~ wrong side: a wide window's drag frames sized for its height
blind-exact-unfinished ~~ src/session/InteractiveDetail.cpp ~~ frame.timed = !frame.screenSized; ~~ frame.timed = false; ~~ dropped step: an exact frame timed before the GL has drawn it
blind-rest-redraw ~~ src/session/InteractiveDetail.cpp ~~ const bool restedMeanwhile = drawn(frame.screenSized, ms);\n    return behind || restedMeanwhile; ~~ drawn(frame.screenSized, ms);\n    return behind; ~~ dropped case: a drag that rested while its frame was drawn never gets the exact picture
blind-cone-mean ~~ src/geometry/MeshCanvas.cpp ~~ const double meanPx = px * 0.5 * (baseRadius + topRadius) / std::max(baseRadius, topRadius); ~~ const double meanPx = px; ~~ formula: a cone's faint tip drawn as a whole line
blind-page-wheel ~~ web/site/fernwick.js ~~ designer.wheel(e.deltaY < 0 ? 1 : -1); ~~ designer.wheel(e.deltaY > 0 ? 1 : -1); ~~ sign: the page's wheel zooms the wrong way
blind-page-lods-range ~~ web/src/ExportBindings.cpp ~~ readNumber(options, "lods", 0, double(kMaxLods), ~~ readNumber(options, "lods", 0, double(kMaxLods) - 1, ~~ comparison: the page refuses four levels of detail
blind-page-image-path ~~ web/site/images.js ~~ this.designer.setImagePath(part === 'bark', file.name); ~~ this.designer.setImagePath(part !== 'bark', file.name); ~~ swapped: a picked image's name saved as the other part's
blind-page-leaves-box ~~ web/site/controls.js ~~ this.showLeaves.checked ? '1' : '0' ~~ '1' ~~ dropped case: unticking Display leaves keeps the leaves
blind-page-refresh-thumb ~~ web/site/controls.js ~~ r.maximum.value = this.session.maximumText(row);\n            r.slider.value = this.session.thumb(row); ~~ r.maximum.value = this.session.maximumText(row); ~~ dropped step: a loaded design leaves the sliders where they were
blind-page-curve-border ~~ web/site/controls.js ~~ e.clientX - r.left - canvas.clientLeft ~~ e.clientX - r.left ~~ dropped term: curve points land a pixel right of the pointer
blind-page-ambient ~~ web/site/view.js ~~ vec3 ambient = vec3(0.5 * 0.2); ~~ vec3 ambient = vec3(0.2); ~~ constant: the page's tree lit brighter than the window's
blind-page-reorder ~~ web/src/MeshOptimizerWeb.cpp ~~ HEAPU32.set(order, indices >> 2); ~~ (nothing) ~~ dropped step: the page's reordered triangles not written back
blind-page-wind-data ~~ web/src/ExportBindings.cpp ~~ o.mesh.tessellation.wind = flag(options, "windData"); ~~ (nothing) ~~ dropped step: the page's export leaves out the wind data asked for
blind-bind-pan ~~ src/session/Camera.cpp ~~ stack.translate(static_cast<float>(-pose.offsetX) ~~ stack.translate(static_cast<float>(pose.offsetX) ~~ sign: the window and the page pan sideways the wrong way
blind-bind-orbit ~~ src/session/DesignSession.h ~~ kOrbitStepDegrees = 5.5; ~~ kOrbitStepDegrees = 5.0; ~~ constant: the window and the page orbit slower than they should
blind-bind-quality ~~ web/src/Bindings.cpp ~~ rs.highQuality = highQuality; ~~ rs.highQuality = false; ~~ dropped step: the page draws the low-quality tree
blind-bind-no-leaves ~~ web/src/Bindings.cpp ~~ o.noLeaves = flag("noLeaves"); ~~ (nothing) ~~ dropped step: the page's export keeps leaves asked off
blind-bind-stats-order ~~ src/session/StatsJson.cpp ~~ m.leanBarkVertices,\n                  m.leanBarkTriangles ~~ m.leanBarkTriangles,\n                  m.leanBarkVertices ~~ swapped: the page's and stats --json's lean bark vertices and triangles given each other's numbers
blind2-modelview-order ~~ src/session/Camera.cpp ~~ stack.rotate(static_cast<float>(pose.pitch), 1.0f, 0.0f, 0.0f);\n    stack.rotate(static_cast<float>(pose.yaw), 0.0f, 1.0f, 0.0f); ~~ stack.rotate(static_cast<float>(pose.yaw), 0.0f, 1.0f, 0.0f);\n    stack.rotate(static_cast<float>(pose.pitch), 1.0f, 0.0f, 0.0f); ~~ order of two steps: a tilted tree turns about the screen's vertical instead of its trunk
blind2-page-esc-message ~~ web/site/input.js ~~ if (e.key === 'Escape' && !modalOpen()) { ~~ if (e.key === 'Escape') { ~~ dropped check: Esc that closes the page's message box also resets the view
blind2-animation-stop ~~ src/session/DesignSession.cpp ~~ } else if (wasOn && !othersRun) { ~~ } else if (wasOn) { ~~ dropped check: switching orbit off stops the timer while wind or grow still runs
blind2-page-value-refused ~~ web/site/controls.js ~~         if (error) return;\n        this.session.changeValueText(row, r.box.value); ~~         this.session.changeValueText(row, r.box.value); ~~ dropped step: a value box's refused value is stored in the design anyway
blind2-tree-right ~~ src/session/DesignSession.cpp ~~ case CommandId::TreeRight: camera_.moveTree(-kTreeStep, 0.0f); break; ~~ case CommandId::TreeRight: camera_.moveTree(kTreeStep, 0.0f); break; ~~ sign: the right arrow moves the tree left
blind2-page-size-cut ~~ web/site/files.js ~~ file.slice(0, limit + 1) ~~ file.slice(0, limit) ~~ constant: a design over the size limit is read cut short instead of refused as too large
blind2-saved-length ~~ src/session/SavedDesign.cpp ~~ now != saved_; ~~ now.size() != saved_.size(); ~~ comparison: an edit that keeps the design's length is not an unsaved change, so closing loses it without asking
blind2-page-modal ~~ web/site/dom.js ~~ if (!box.open) box.showModal(); ~~ if (!box.open) box.show(); ~~ wrong call: the page's error box is not modal, editing goes on under it
blind2-length-pair ~~ src/session/CurveDesigns.cpp ~~ return {DesignQuantity::LengthMin, DesignQuantity::LengthMax}; ~~ return {DesignQuantity::LengthMin, DesignQuantity::LengthMin}; ~~ wrong quantity: Design branch length edits the minimum twice and never the maximum
blind2-page-narrow ~~ web/site/layout.js ~~ fold(window.innerWidth < NARROW); ~~ fold(window.innerWidth > NARROW); ~~ comparison: the panel starts folded on a wide screen and open over a phone's view
blind2-stats-lean-leaf ~~ src/session/StatsJson.cpp ~~ m.leanBarkTriangles, m.leanLeafVertices, m.leanLeafTriangles, r.truncated ~~ m.leanBarkTriangles, m.leanLeafTriangles, m.leanLeafVertices, r.truncated ~~ swapped: stats report lean leaf triangles as vertices and back
blind2-page-wind-frames ~~ web/site/animation.js ~~ redraw(state.grow || state.wind); ~~ redraw(state.grow); ~~ dropped case: the page's wind sway shows one still frame
blind2-framing-fill ~~ src/geometry/TreeFraming.cpp ~~ std::max(extent(b) / fill, kNear) ~~ std::max(extent(b) * fill, kNear) ~~ formula: a framed tree overflows the view instead of filling four fifths of it
blind2-bind-leaf-path ~~ web/src/Bindings.cpp ~~ out.set("leafTexturePath", std::string(p.leafTexturePath)); ~~ out.set("leafTexturePath", std::string(p.barkTexturePath)); ~~ wrong field: the page reads the bark's image name for the leaves, so an opened design's leaves wear bark
blind2-stream-room ~~ src/assets/TreeLevelStream.cpp ~~ buildLodLevel(model_, setup_, chain_[level], out, triangles_[level - 1]); ~~ buildLodLevel(model_, setup_, chain_[level], out, ~size_t(0)); ~~ dropped bound: a streamed lower level may hold more triangles than the level above
blind2-page-status-truncated ~~ web/site/frames.js ~~ [truncated ? this.truncatedMessage : '', this.notice] ~~ [this.notice] ~~ dropped step: the page says nothing when a tree is drawn cut short
blind2-addtree-leaf-box ~~ src/meshformats/GltfFileWriter.cpp ~~ extendBox(level.mesh.leaf, low, high, any);\n        coverage.push_back ~~ coverage.push_back ~~ dropped term: --compress quantises leaves past the bark's box onto its edge
blind2-bind-frame-scale ~~ web/src/Bindings.cpp ~~ const TreeFraming now{cam.treeOffsetY, cam.cameraDistance / scale}; ~~ const TreeFraming now{cam.treeOffsetY, cam.cameraDistance}; ~~ dropped term: the page takes the eye ten times farther, and reframes trees that are not specks
blind2-lod-room ~~ src/assets/LodLevels.cpp ~~ above > leaves ? above - leaves : 0; ~~ above > leaves ? above : 0; ~~ dropped term: a level's bark may take the whole count above, so a lower level holds more than the one above
blind2-page-arrow-up ~~ web/site/input.js ~~ ArrowUp: ['right', 0, -KEY_UNITS] ~~ ArrowUp: ['right', 0, KEY_UNITS] ~~ sign: the up and down arrows tilt the page's tree the same way
blind2-stream-impostor-coverage ~~ src/assets/TreeLevelStream.cpp ~~ coverage_.push_back(impostor_.screenCoverage); ~~ (nothing) ~~ dropped step: the impostor level gets no screen coverage, the LOD list one short
blind2-drag-rest ~~ src/session/InteractiveDetail.cpp ~~ if (interacting_ && !drawnInInput_ && exactTooSlow()) { ~~ if (interacting_ && exactTooSlow()) { ~~ dropped check: a slow tree stays screen-sized after the drag rests
blind2-forest-grow-square ~~ src/assets/ForestExport.cpp ~~ ++attempt, r.width = r.depth = r.width * 1.2) { ~~ ++attempt) { ~~ dropped step: a forest without an area that misses its first square fails instead of growing it
blind2-leaf-clamp ~~ src/session/DesignSession.cpp ~~ size = std::fabs(next) > kLargest ? static_cast<float>(std::copysign(kLargest, next)) : static_cast<float>(next); ~~ size = static_cast<float>(next); ~~ dropped check: Q held at the largest leaf size makes it infinite, the leaves vanish and the design cannot be saved
blind2-page-pinch-sign ~~ web/site/input.js ~~ pair.pinch.take((now.dist - pair.start.dist) * PINCH_UNITS) ~~ pair.pinch.take((pair.start.dist - now.dist) * PINCH_UNITS) ~~ sign: spreading two fingers on the page moves the tree away
blind2-sampler-swap ~~ src/meshformats/GltfFileWriter.cpp ~~ {"sampler", material.clamp ? 1 : 0} ~~ {"sampler", material.clamp ? 0 : 1} ~~ swapped: exported bark is clamped (smeared past its first repeat) and leaves wrap at their edges
EOF
}

mkdir -p "$work" || exit 2
records=()
while IFS= read -r line; do
  [ -z "$line" ] && continue
  id=${line%% ~~ *}
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $id "* ]]; then continue; fi
  records+=("$line")
done < <(faults)
if [ "$list" = 1 ]; then
  for line in "${records[@]}"; do
    id=${line%% ~~ *}; what=${line##* ~~ }
    printf '%-28s %s\n' "$id" "$what"
  done
  exit 0
fi
[ ${#records[@]} -gt 0 ] || { echo "no fault matches ${only[*]}" >&2; exit 2; }

# Clone K (1..jobs) of the committed tree, reset to it.
clone() {
  local dir="$work/clone-$1"
  if [ ! -d "$dir/.git" ]; then
    git clone -q "$here" "$dir" || return 1
  fi
  git -C "$dir" fetch -q "$here" HEAD && git -C "$dir" reset -q --hard FETCH_HEAD && git -C "$dir" clean -qfd || return 1
}

# How often the text (with \n for line breaks) occurs in a file.
occurrences() {
  FROM="$1" perl -0ne '($f = $ENV{FROM}) =~ s/\\n/\n/g; print scalar(() = /\Q$f\E/g)' "$2"
}

# The file (relative to the clone $1) where the text $3 occurs exactly once:
# the recorded one $2, or else the one source of the tree that holds it.
# Empty, with the reason on stderr, when there is none.
locate() {
  local dir=$1 file=$2 from=$3 first count found=() f
  if [ -f "$dir/$file" ] && [ "$(occurrences "$from" "$dir/$file")" = 1 ]; then
    echo "$file"
    return
  fi
  first=${from%%\\n*}
  while IFS= read -r f; do
    count=$(occurrences "$from" "$dir/$f")
    [ "$count" -gt 0 ] && found+=("$f:$count")
  done < <(git -C "$dir" grep -lF -e "$first" -- src web/src web/site 2>/dev/null)
  if [ ${#found[@]} = 1 ] && [ "${found[0]##*:}" = 1 ]; then
    echo "${found[0]%:*}"
  elif [ ${#found[@]} = 0 ]; then
    echo "the text no longer occurs in the tree" >&2
  else
    echo "the text occurs more than once: ${found[*]}" >&2
  fi
}

echo "mutation pass on $(git -C "$here" log --oneline -1) in $work, ${#records[@]} faults, $jobs clone(s)"
start=$(date +%s)
clone 1 || { echo "cannot clone $here into $work/clone-1" >&2; exit 2; }

# Every fault must still apply: one that does not would count as caught
# or survived for a reason that has nothing to do with the tests.
stale=0
for line in "${records[@]}"; do
  id=${line%% ~~ *}; rest=${line#* ~~ }
  file=${rest%% ~~ *}; rest=${rest#* ~~ }
  from=${rest%% ~~ *}
  if [ -z "$(locate "$work/clone-1" "$file" "$from" 2>"$work/locate.txt")" ]; then
    printf '%-28s STALE: %s (last seen in %s)\n' "$id" "$(cat "$work/locate.txt")" "$file"
    stale=$((stale + 1))
  fi
done
if [ "$stale" != 0 ]; then
  echo "$stale fault(s) no longer apply to the code; bring them up to date before the pass"
  exit 1
fi
if [ "$check" = 1 ]; then
  echo "every fault applies"
  exit 0
fi

for k in $(seq 2 "$jobs"); do
  clone "$k" || { echo "cannot clone $here into $work/clone-$k" >&2; exit 2; }
done

# Builds clone $1; with --full the sanitizer build comes from make test.
build() {
  cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNWICK_BENCH=OFF >/dev/null &&
    cmake --build "$1/build" -j "$build_jobs"
}

# The tests of the page in clone $1, as a ctest name pattern: whatever sets
# up or needs a fixture that a test running web/build_site.sh sets up.
page_tests() {
  (cd "$1/build" && ctest --show-only=json-v1 2>/dev/null) | perl -MJSON::PP -e '
    local $/; my $d = decode_json(<STDIN>); my (%site, @names);
    my $fixtures = sub { my ($t, $kind) = @_;
      map { $_->{name} eq $kind ? @{$_->{value}} : () } @{$t->{properties} || []} };
    for my $t (@{$d->{tests}}) {
      next unless grep { m{web/build_site\.sh$} } @{$t->{command} || []};
      $site{$_} = 1 for $fixtures->($t, "FIXTURES_SETUP");
    }
    for my $t (@{$d->{tests}}) {
      push @names, quotemeta($t->{name})
        if grep { $site{$_} } $fixtures->($t, "FIXTURES_SETUP"), $fixtures->($t, "FIXTURES_REQUIRED");
    }
    print @names ? "^(" . join("|", @names) . ")\$" : "";'
}

# Runs the tests of clone $1; with a second argument, the page's only.
runtests() {
  if [ $# -gt 1 ]; then
    local pattern
    pattern=$(page_tests "$1")
    [ -n "$pattern" ] || { echo "no test builds the page in $1"; return 1; }
    (cd "$1/build" && xvfb-run -a -n $((100 + 10 * ${1##*-})) -s "-screen 0 1280x1024x24" ctest -j "$build_jobs" --timeout 600 --output-on-failure -R "$pattern")
  elif [ "$full" = 1 ]; then
    (cd "$1" && make test JOBS="$build_jobs")
  else
    # Each clone looks for a free display from a number of its own, so that
    # two starting at once do not take the same one.
    (cd "$1/build" && xvfb-run -a -n $((100 + 10 * ${1##*-})) -s "-screen 0 1280x1024x24" ctest -j "$build_jobs" --timeout 600 --output-on-failure)
  fi
}

# The names of the tests that failed in the last run of clone $1.
failed_tests() {
  cat "$1/build/Testing/Temporary/LastTestsFailed.log" "$1/build-sanitize/Testing/Temporary/LastTestsFailed.log" \
    2>/dev/null | cut -d: -f2- | sed 's/  #.*//' | sort -u | tr '\n' ' '
}

# The tests ctest stopped at its timeout, from the log $1, one a line.
timed_out_tests() {
  sed -nE 's/.*Test +#[0-9]+: ([^ ]+) \.*\*\*\*Timeout.*/\1/p' "$1" | sort -u
}

forget_failures() {
  rm -f "$1/build/Testing/Temporary/LastTestsFailed.log" "$1/build-sanitize/Testing/Temporary/LastTestsFailed.log"
}

# What the tests need that the build does not make (the glTF validator, the
# browser tools) is installed into each clone, as make test does.
for k in $(seq 1 "$jobs"); do
  dir="$work/clone-$k"
  (bash "$dir/scripts/install-deps.sh" >"$work/deps-$k.log" 2>&1 &&
     build "$dir" >"$work/build-$k.log" 2>&1; echo $? >"$work/build-$k.rc") &
done
wait
for k in $(seq 1 "$jobs"); do
  if [ "$(cat "$work/build-$k.rc")" != 0 ]; then
    echo "the unchanged tree does not build or its dependencies do not install in clone $k;" \
      "see $work/deps-$k.log and $work/build-$k.log"
    exit 2
  fi
done

# The unchanged tree, with everything the tests need, passes every test.
forget_failures "$work/clone-1"
if ! runtests "$work/clone-1" >"$work/baseline.log" 2>&1; then
  echo "the unchanged tree fails its tests, so no fault can be judged: $(failed_tests "$work/clone-1")"
  echo "see $work/baseline.log"
  exit 1
fi
echo "baseline: the unchanged tree passes every test ($(grep -Eo '[0-9]+ tests? passed|tests passed, [0-9]+ tests failed out of [0-9]+' "$work/baseline.log" | tail -1)), $(($(date +%s) - start)) s"

# Runs the faults numbered $2, $2 + jobs, ... in clone $1; each leaves its
# line in $work/result-N.
worker() {
  local k=$1 n=$2 dir="$work/clone-$1" line id rest file from to what log status caught failed_in_time
  while [ "$n" -lt ${#records[@]} ]; do
    line=${records[$n]}
    id=${line%% ~~ *}; rest=${line#* ~~ }
    file=${rest%% ~~ *}; rest=${rest#* ~~ }
    from=${rest%% ~~ *}; rest=${rest#* ~~ }
    to=${rest%% ~~ *}; what=${rest#* ~~ }
    [ "$to" = "(nothing)" ] && to=""
    file=$(locate "$dir" "$file" "$from" 2>/dev/null)
    log="$work/$id.log"
    FROM="$from" TO="$to" perl -0pi -e '($f = $ENV{FROM}) =~ s/\\n/\n/g; ($t = $ENV{TO}) =~ s/\\n/\n/g; s/\Q$f\E/$t/' "$dir/$file"
    if ! cmake --build "$dir/build" -j "$build_jobs" >"$log" 2>&1; then
      printf '%-28s DOES NOT BUILD (%s, %s)\n' "$id" "$what" "$file" >"$work/result-$n"
    else
      forget_failures "$dir"
      case "$file" in
        web/*) runtests "$dir" page >>"$log" 2>&1 ;;
        *) runtests "$dir" >>"$log" 2>&1 ;;
      esac
      status=$?
      caught=$(failed_tests "$dir")
      failed_in_time=$(comm -23 <(echo "$caught" | tr ' ' '\n' | sed '/^$/d' | sort -u) <(timed_out_tests "$log"))
      if [ -n "$caught" ] && [ -z "$failed_in_time" ]; then
        printf '%-28s ONLY A TIMEOUT stopped %s(%s, %s)\n' "$id" "$caught" "$what" "$file" >"$work/result-$n"
      elif [ -n "$caught" ]; then
        printf '%-28s caught by %s(%s)\n' "$id" "$caught" "$what" >"$work/result-$n"
      elif [ "$status" != 0 ]; then
        printf '%-28s caught: the test run failed, see %s (%s)\n' "$id" "$log" "$what" >"$work/result-$n"
      else
        printf '%-28s SURVIVED (%s, %s)\n' "$id" "$what" "$file" >"$work/result-$n"
      fi
    fi
    cat "$work/result-$n"
    git -C "$dir" checkout -q -- "$file"
    n=$((n + jobs))
  done
  # Leave the build matching the clean tree for the next pass.
  cmake --build "$dir/build" -j "$build_jobs" >/dev/null 2>&1
}

rm -f "$work"/result-*
for k in $(seq 1 "$jobs"); do
  worker "$k" $((k - 1)) &
done
wait

report="$work/report.txt"
: >"$report"
for n in $(seq 0 $((${#records[@]} - 1))); do
  cat "$work/result-$n" 2>/dev/null >>"$report" || echo "fault $n left no result" >>"$report"
done
survivors=$(grep -c ' SURVIVED \| DOES NOT BUILD \| ONLY A TIMEOUT \|left no result' "$report")
echo "report in $report; ${#records[@]} faults, $survivors survived or did not build, $(($(date +%s) - start)) s"
[ "$survivors" = 0 ]
