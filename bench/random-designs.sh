#!/bin/bash
# The picture rule on the whole random set: the batched renderer against
# the immediate one at 600 x 600 on designs 1..N (default 100), still and
# after frames of wind, growth and orbit. One line per picture; exit 1 when
# any breaks the rule (at most 0.05 % of pixels over 8 levels, 0.01 % over 32).
# A broken picture is kept (both renderings and a map of where they differ)
# in BUILD/view_failures.
# usage: bench/random-designs.sh [BUILD_DIR] [N]
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
FERNWICK_RANDOM_DESIGNS=${2:-100} FERNWICK_RANDOM_SIZE=600 FERNWICK_RANDOM_REPORT=1 \
    "$build/tests/view_tests" --gtest_filter='RandomDesignPictureTest.*' --gtest_brief=1 |
    grep -E '^seed |broke the rule|kept at|PASSED|FAILED'
exit "${PIPESTATUS[0]}"
