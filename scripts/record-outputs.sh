#!/usr/bin/env bash
# Writes the outputs of a fixed set of commands into OUT_DIR, so a change of
# layout can be shown to leave every file byte for byte as it was:
#   scripts/record-outputs.sh build /tmp/before
#   (change, rebuild)
#   scripts/record-outputs.sh build /tmp/after && diff -rq /tmp/before /tmp/after  (byte for byte, as cmp)
# Standard output and the exit code of each command are kept beside its files.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
cli="$(cd "$1" && pwd)/fernwick-cli"
out="$2"
here="$(cd "$(dirname "$0")/.." && pwd)"
oak="$here/presets/oak.tree"
[ -x "$cli" ] || { echo "$0: no fernwick-cli in $1" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -rf "${out:?}"/*

# run NAME ARGS...: runs the tool in OUT_DIR/NAME, keeping stdout and the exit code.
run() {
  local name="$1"; shift
  mkdir -p "$out/$name"
  (cd "$out/$name" && "$cli" "$@" > stdout 2> stderr; echo $? > exit)
}

all=(--compress --lods 2 --impostor --wind-data)
for ext in glb gltf obj; do
  run "export-$ext" export "$oak" -o "tree.$ext"
  run "export-defaults-$ext" export -o "tree.$ext" --frames 3 --wind
  if [ "$ext" != obj ]; then
    run "export-all-$ext" export "$oak" -o "tree.$ext" "${all[@]}"
  fi
done
run export-obj-levels-refused export "$oak" -o tree.obj --lods 2 --wind-data
run export-lean-scaled export "$oak" -o tree.glb --height 12 --bark-density 2 --low-quality
run export-exact export "$oak" -o tree.gltf --exact-tessellation --embed
run forest-glb forest "$oak" -o forest.glb --count 20 --seed 7
run forest-gltf forest "$oak" "$here/presets/spruce.tree" -o forest.gltf --count 20 --seed 3 --lods 2
run forest-one-glb forest "$oak" -o forest.glb --count 1 --variation 0
run forest-list forest "$oak" --count 20 --seed 7 --list
run render render "$oak" -o tree.png --size 160x120
run render-gif render -o tree.gif --size 96x96 --frames 2 --wind
run impostor impostor "$oak" -o atlas.png
run stats stats "$oak"
run stats-json stats "$oak" --json
run defaults defaults design.tree
run convert convert "$oak" design.tree
run convert-mesh convert ../export-glb/tree.glb design.tree
run check check "$oak"
run check-mesh check ../export-all-gltf/tree.gltf
run check-obj check ../export-obj/tree.obj
# Errors, too: their messages and exit codes are outputs.
run check-missing check nothing.tree
run export-bad-type export -o tree.png
