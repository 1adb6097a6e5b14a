#!/usr/bin/env bash
# Renders a 240 x 240 thumbnail of every design in presets/ into docs/gallery/,
# and a row of variants of oak.tree. A picture is replaced only where it
# changed (see lib/replace-changed-picture.sh); the names of those replaced
# are printed.
# usage: bash scripts/render-gallery.sh [BUILD_FOLDER]   (default: build)
# The tool runs from the build folder, where the default images are under img/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cli="$build/fernwick-cli"
if [ ! -x "$cli" ]; then
    echo "no $cli: build first (make build)" >&2
    exit 1
fi
out="$root/docs/gallery"
mkdir -p "$out"
. "$root/scripts/lib/replace-changed-picture.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shopt -s nullglob
presets=("$root"/presets/*.tree)
if [ ${#presets[@]} -eq 0 ]; then
    echo "no designs in $root/presets" >&2
    exit 1
fi
cd "$build"
for design in "${presets[@]}"; do
    name=$(basename "$design" .tree)
    "$cli" render "$design" -o "$scratch/$name.png" --size 240x240
    replace_changed_picture "$scratch/$name.png" "$out/$name.png"
done
# amount seed file-suffix
while read -r amount seed suffix; do
    "$cli" render "$root/presets/oak.tree" -o "$scratch/oak-variation-$suffix.png" --size 240x240 \
        --variation "$amount" --seed "$seed"
    replace_changed_picture "$scratch/oak-variation-$suffix.png" "$out/oak-variation-$suffix.png"
done <<ROW
0 0 0
0.25 1 0.25
0.5 2 0.5
1 3 1
1 4 1b
ROW
