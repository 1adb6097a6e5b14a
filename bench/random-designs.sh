#!/bin/bash
# The picture rule on the whole random set: the batched renderer against
# the immediate one at 600 x 600 on designs 1..N (default 400: 1..100 from
# the first set of ranges, 101 on from the wide set of old trees and dense
# leaves), every frame of a still view, of wind, of growth (half grown and
# nearly full grown) and of an orbit. One line per frame, with the pixels
# the tree covers ("drawn"); exit 1 when any frame breaks the rule (at most
# 0.05 % of pixels over 8 levels, 0.01 % over 32) or a motion shows no tree
# in any frame of the set. A broken frame is kept (both renderings and a
# map of where they differ) in BUILD/view_failures.
# usage: bench/random-designs.sh [BUILD_DIR] [N]
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
FERNWICK_RANDOM_DESIGNS=${2:-400} FERNWICK_RANDOM_SIZE=600 FERNWICK_RANDOM_REPORT=1 \
    "$build/tests/view_tests" --gtest_filter='RandomDesignPictureTest.*' --gtest_brief=1 |
    grep -E '^seed |broke the rule|showed a tree|kept at|PASSED|FAILED'
exit "${PIPESTATUS[0]}"
