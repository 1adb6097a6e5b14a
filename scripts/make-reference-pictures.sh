#!/usr/bin/env bash
# Writes the reference pictures of the immediate renderer into
# tests/data/reference, from the same code that compares them. Run it after
# a deliberate change of the picture, look at the new files, and commit them
# with the change. A picture is replaced only where it changed (see
# lib/replace-changed-picture.sh), so a rerun on an unchanged checkout
# leaves the files as they are.
#   scripts/make-reference-pictures.sh [BUILD]     (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cmake --build "$build" --target view_tests -j 4 >/dev/null
. "$here/scripts/lib/replace-changed-picture.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$here/tests/data/reference"
FERNWICK_WRITE_REFERENCES="$scratch" \
  "$build/tests/view_tests" --gtest_filter='Pictures/ReferencePictureTest.*' --gtest_brief=1
for picture in "$scratch"/*.png; do
    replace_changed_picture "$picture" "$here/tests/data/reference/$(basename "$picture")"
done
ls -l "$here/tests/data/reference"
