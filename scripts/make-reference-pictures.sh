#!/usr/bin/env bash
# Writes the reference pictures of the immediate renderer into
# tests/data/reference, from the same code that compares them. Run it after
# a deliberate change of the picture, look at the new files, and commit them
# with the change.
#   scripts/make-reference-pictures.sh [BUILD]     (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target view_tests -j 4 >/dev/null
mkdir -p "$here/tests/data/reference"
FERNWICK_WRITE_REFERENCES="$here/tests/data/reference" \
  "$build/tests/view_tests" --gtest_filter='Pictures/ReferencePictureTest.*' --gtest_brief=1
ls -l "$here/tests/data/reference"
