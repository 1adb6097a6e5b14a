#!/bin/bash
# The window's key-to-frame latency and drag frame rates under Xvfb, at the
# default tree and at ages 3,000 and 10,000 (or the ages given).
# usage: bench/window-latency.sh [BUILD_DIR] [AGE...]   (run it a few times: report ranges)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
shift || true
design=$(mktemp --suffix=.tree)
trap 'rm -f "$design"' EXIT
"$build/fernwick-cli" defaults "$design"
uptime
xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$here/window_latency.py" "$build/fernwick" "$design" "$@"
