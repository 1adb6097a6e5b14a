#!/bin/bash
# --compress against gltfpack -cc of our own plain file: no larger (images
# apart, as bench/glb_sizes.js measures), for the defaults and every
# preset with one and three levels below LOD0, and for a forest; every
# compressed file validates clean.
# usage: bash compress_sizes.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
root=$(cd "$(dirname "$0")/../.." && pwd)
gltfpack="$root/tools/browser/node_modules/gltfpack/cli.js"
[ -f "$gltfpack" ] || { echo "FAIL: gltfpack is not installed (run scripts/install-browser-tools.sh)"; exit 1; }
sizes() { node "$root/bench/glb_sizes.js" "$@"; }

compare() {
    local name=$1
    shift
    "$cli" "$@" -o "$work/$name-plain.glb" > /dev/null || { fail "$name: plain $* failed"; return; }
    "$cli" "$@" --compress -o "$work/$name.glb" > /dev/null || { fail "$name: $* --compress failed"; return; }
    node "$gltfpack" -cc -i "$work/$name-plain.glb" -o "$work/$name-gltfpack.glb" > /dev/null ||
        { fail "$name: gltfpack failed"; return; }
    local ours theirs
    ours=$(sizes "$work/$name.glb" | cut -f2)
    theirs=$(sizes "$work/$name-gltfpack.glb" | cut -f2)
    echo "$name: $(sizes "$work/$name.glb" | cut -f2-) against gltfpack's $theirs"
    [ "$ours" -le "$theirs" ] || fail "$name: $ours bytes, gltfpack -cc $theirs"
}

for design in "" "$root"/presets/*.tree; do
    label=$(basename "${design:-default}" .tree)
    for lods in 1 3; do
        # shellcheck disable=SC2086
        compare "$label-lods$lods" export $design --lods $lods
    done
done
compare forest forest --count 12 --seed 3 --quiet
node "$root/tests/cli/validate_gltf.js" "$root/tools/gltf-validator" \
    $(ls "$work"/*.glb | grep -v -- '-plain\|-gltfpack') > "$work/validator" ||
    fail "validator: $(grep -v UNSUPPORTED_EXTENSION "$work/validator" | head -c 600)"
finish compress_sizes
