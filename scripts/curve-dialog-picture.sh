#!/usr/bin/env bash
# Makes docs/curve-dialog-live.png from the real program on a virtual screen:
# the window on the default tree, the branching-angle design over it, one
# curve end raised in the Gravelius editor and a point dragged up in the
# Weibull editor, the pointer still on that point.
# Usage: scripts/curve-dialog-picture.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(realpath -m "${2:-docs/curve-dialog-live.png}")

number=77
while [ -e "/tmp/.X${number}-lock" ]; do number=$((number + 1)); done
export DISPLAY=":${number}"
Xvfb "$DISPLAY" -screen 0 1030x750x24 -nolisten tcp &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1

(cd "$build" && XDG_CONFIG_HOME="$(mktemp -d)" exec ./fernwick) &
app=$!
main=$(xdotool search --sync --onlyvisible --name '^Fernwick$' | head -1)
sleep 2
xdotool mousemove --sync 300 300
xdotool windowfocus --sync "$main" key ctrl+b
dialog=$(xdotool search --sync --onlyvisible --name 'Design distribution curve for branching angles' | head -1)
xdotool windowmove --sync "$dialog" 420 330
sleep 1

# Client pixels of the editors inside the dialog (their sunken edges are 2 pixels).
left_x=$((420 + 67)); right_x=$((420 + 361)); top=$((330 + 33))
drag() {  # x0 y0 x1 y1, in screen pixels
    xdotool mousemove --sync "$1" "$2" mousedown 1
    local steps=8
    for i in $(seq 1 $steps); do
        xdotool mousemove --sync $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
        sleep 0.1
    done
    xdotool mouseup 1
}
# The Gravelius curve's right end from 45 to 90 degrees; then a new Weibull
# point in the middle, from 100 % up to 150 %.
drag $((left_x + 230)) $((top + 158)) $((left_x + 230)) $((top + 105))
xdotool mousemove --sync $((left_x + 60)) $((top + 40))  # empty space: the left highlight goes
sleep 0.3
drag $((right_x + 116)) $((top + 105)) $((right_x + 116)) $((top + 52))
sleep 2
import -window root "$out"
echo "wrote $out"
