#!/usr/bin/env bash
# Renders a 240 x 240 thumbnail of every design in presets/ into docs/gallery/,
# and a row of variants of oak.tree.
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

shopt -s nullglob
presets=("$root"/presets/*.tree)
if [ ${#presets[@]} -eq 0 ]; then
    echo "no designs in $root/presets" >&2
    exit 1
fi
cd "$build"
for design in "${presets[@]}"; do
    name=$(basename "$design" .tree)
    "$cli" render "$design" -o "$out/$name.png" --size 240x240
    echo "$out/$name.png"
done
# amount seed file-suffix
while read -r amount seed suffix; do
    "$cli" render "$root/presets/oak.tree" -o "$out/oak-variation-$suffix.png" --size 240x240 \
        --variation "$amount" --seed "$seed"
    echo "$out/oak-variation-$suffix.png"
done <<ROW
0 0 0
0.25 1 0.25
0.5 2 0.5
1 3 1
1 4 1b
ROW
