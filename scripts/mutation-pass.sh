#!/usr/bin/env bash
# Plants small faults in the code one at a time, builds, runs the tests and
# reports which tests caught each fault. A fault no test catches is a gap in
# the tests. Not part of `make test`: every fault costs a rebuild and a full
# test run.
#
#   scripts/mutation-pass.sh [--work DIR] [--jobs N] [--full] [ID...]
#
# The pass works in a clone of the committed tree (default
# /tmp/fernwick-mutants) with its own build folder, so a fault never lands in
# the working tree. By default each fault runs the main build's ctest (the
# widget tests under xvfb-run); --full runs `make test` instead, which adds
# the sanitizer build and doubles the time. IDs pick single faults.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
work=/tmp/fernwick-mutants
jobs=2
full=0
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --full) full=1; shift ;;
    -h|--help) sed -n 2,14p "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done

# One fault a record: id, file, the exact text, its replacement, what it is.
# Fields are separated by " ~~ "; the text must occur exactly once, and
# "(nothing)" as the replacement deletes it; \n stands for a line break.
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
app-leaf-step ~~ src/app/TreeApp.cpp ~~ static_cast<double>(params.leafSize) * 1.1) ~~ static_cast<double>(params.leafSize) * 1.01) ~~ constant: larger-leaves step
editors-curve-tie ~~ src/editors/CurveEditorCore.cpp ~~ if (d < best) { ~~ if (d <= best) { ~~ comparison: nearest-curve tie
cli-check-usage ~~ src/cli/CheckCommand.cpp ~~ if (args.size() != 1 || args[0].empty()) { ~~ if (args.empty() || args[0].empty()) { ~~ dropped check: one design only
EOF
}

mkdir -p "$work" || exit 2
src="$work/src"
if [ ! -d "$src/.git" ]; then
  git clone -q "$here" "$src" || exit 2
else
  git -C "$src" fetch -q "$here" HEAD && git -C "$src" reset -q --hard FETCH_HEAD || exit 2
fi
git -C "$src" reset -q --hard && git -C "$src" clean -qfd
echo "mutation pass on $(git -C "$src" log --oneline -1) in $work"

build="$src/build"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNWICK_BENCH=OFF >/dev/null || exit 2
cmake --build "$build" -j "$jobs" >"$work/build.log" 2>&1 || { echo "the unchanged tree does not build; see $work/build.log"; exit 2; }

runtests() {
  if [ "$full" = 1 ]; then
    (cd "$src" && make test JOBS="$jobs")
  else
    (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --timeout 600 --output-on-failure)
  fi
}

report="$work/report.txt"
: >"$report"
survivors=0
while IFS= read -r line; do
  [ -z "$line" ] && continue
  id=${line%% ~~ *}; rest=${line#* ~~ }
  file=${rest%% ~~ *}; rest=${rest#* ~~ }
  from=${rest%% ~~ *}; rest=${rest#* ~~ }
  to=${rest%% ~~ *}; what=${rest#* ~~ }
  [ "$to" = "(nothing)" ] && to=""
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $id "* ]]; then continue; fi

  count=$(FROM="$from" perl -0ne '($f = $ENV{FROM}) =~ s/\\n/\n/g; print scalar(() = /\Q$f\E/g)' "$src/$file")
  if [ "$count" != 1 ]; then
    printf '%-26s NOT APPLIED (the text occurs %s times in %s)\n' "$id" "$count" "$file" | tee -a "$report"
    continue
  fi
  FROM="$from" TO="$to" perl -0pi -e '($f = $ENV{FROM}) =~ s/\\n/\n/g; ($t = $ENV{TO}) =~ s/\\n/\n/g; s/\Q$f\E/$t/' "$src/$file"
  log="$work/$id.log"
  if ! cmake --build "$build" -j "$jobs" >"$log" 2>&1; then
    printf '%-26s DOES NOT BUILD (%s)\n' "$id" "$what" | tee -a "$report"
  else
    failed=("$build/Testing/Temporary/LastTestsFailed.log" "$src/build-sanitize/Testing/Temporary/LastTestsFailed.log")
    rm -f "${failed[@]}"
    runtests >>"$log" 2>&1
    status=$?
    caught=$(cat "${failed[@]}" 2>/dev/null | cut -d: -f2- | sed 's/  #.*//' | sort -u | tr '\n' ' ')
    if [ -n "$caught" ]; then
      printf '%-26s caught by %s(%s)\n' "$id" "$caught" "$what" | tee -a "$report"
    elif [ "$status" != 0 ]; then
      printf '%-26s caught: the test run failed, see %s (%s)\n' "$id" "$log" "$what" | tee -a "$report"
    else
      printf '%-26s SURVIVED (%s)\n' "$id" "$what" | tee -a "$report"
      survivors=$((survivors + 1))
    fi
  fi
  git -C "$src" checkout -q -- "$file"
done < <(faults)

# Leave the build matching the clean tree for the next pass.
cmake --build "$build" -j "$jobs" >/dev/null 2>&1
echo "report in $report; $survivors survived"
[ "$survivors" = 0 ]
