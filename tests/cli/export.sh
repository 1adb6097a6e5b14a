#!/bin/bash
# fernwick-cli export: meshes of the defaults as GLB, glTF and OBJ, their
# counts against stats, and the errors it must report.
# usage: bash export.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"

json_value() {
    echo "$1" | sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p"
}

is_png() {
    [ "$(od -An -tx1 -N 8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ]
}

stats=$("$cli" stats --json 2>/dev/null) || fail "stats of the defaults failed"
branches=$(json_value "$stats" branches)
finals=$(json_value "$stats" finalBranches)
leaves=$(json_value "$stats" leaves)
[ -n "$branches" ] && [ -n "$finals" ] && [ -n "$leaves" ] || fail "no counts in $stats"

# Lean (the default): a cylinder of s slices is two rings of s + 1 vertices
# and 2s triangles, less the s of a final branch's pointed tip and the one
# vertex of its ring they leave unused; a leaf is
# two triangles over its four corners. Exact: GLU's 10 x 5 cylinder is 100
# triangles over 66 vertices, a leaf four triangles over five vertices.
expect_summary() {
    local what=$1 summary=$2 slices=$3 leaf_count=$4 want
    if [ "$slices" = exact ]; then
        want="bark $((branches * 66)) vertices $((branches * 100)) triangles, leaves $((leaf_count * 5)) vertices $((leaf_count * 4)) triangles"
    else
        want="bark $((branches * 2 * (slices + 1) - finals)) vertices $(((2 * branches - finals) * slices)) triangles, leaves $((leaf_count * 4)) vertices $((leaf_count * 2)) triangles"
    fi
    case "$summary" in
        *": $want") ;;
        *) fail "$what: '$summary', wanted '$want'" ;;
    esac
}

# GLB: the header names glTF 2 and the file's own length; both images and
# the leaf's mask are in the JSON chunk.
summary=$("$cli" export -o "$work/tree.glb") || fail "export to GLB failed"
expect_summary glb "$summary" 10 "$leaves"
if [ -f "$work/tree.glb" ]; then
    [ "$(head -c 4 "$work/tree.glb")" = glTF ] || fail "GLB magic"
    [ "$(number_at "$work/tree.glb" 4 4)" = 2 ] || fail "GLB version"
    [ "$(number_at "$work/tree.glb" 8 4)" = "$(stat -c %s "$work/tree.glb")" ] || fail "GLB length field"
    json_length=$(number_at "$work/tree.glb" 12 4)
    json=$(dd if="$work/tree.glb" bs=1 skip=20 count="$json_length" 2>/dev/null)
    [ "$(echo "$json" | grep -o '"image/png"' | wc -l)" = 2 ] || fail "GLB does not embed two PNG images"
    echo "$json" | grep -q '"alphaMode":"MASK"' || fail "GLB leaf material is not masked"
    # One colour per part lives in the material, not in every vertex.
    echo "$json" | grep -q '"COLOR_0"' && fail "GLB has per-vertex colours for constant ones"
    echo "$json" | grep -q '"baseColorFactor"' || fail "GLB materials have no colour"
else
    fail "no GLB written"
fi

# glTF: the JSON with its buffer and images beside it, or with --embed all in one file.
"$cli" export -o "$work/tree.gltf" --low-quality > "$work/gltf.txt" || fail "export to glTF failed"
expect_summary gltf "$(cat "$work/gltf.txt")" 5 "$leaves"
summary=$("$cli" export -o "$work/exact.glb" --exact-tessellation) || fail "exact export failed"
expect_summary exact "$summary" exact "$leaves"
for f in tree.bin tree_bark.png tree_leaf.png; do
    [ -s "$work/$f" ] || fail "glTF has no $f beside it"
done
grep -q '"uri":"tree.bin"' "$work/tree.gltf" || fail "glTF does not name tree.bin"
mkdir "$work/one"
"$cli" export -o "$work/one/tree.gltf" --embed > /dev/null || fail "export to one glTF file failed"
grep -q '"uri":"data:application/octet-stream;base64,' "$work/one/tree.gltf" || fail "--embed: buffer not embedded"
[ "$(ls "$work/one")" = tree.gltf ] || fail "--embed left files beside the glTF: $(ls "$work/one")"
"$cli" export -o "$work/small.glb" --compress > /dev/null || fail "compressed export failed"

# Everything at once: levels, impostor, wind data, bark density, metres.
"$cli" export -o "$work/game.glb" --compress --lods 2 --impostor --wind-data --bark-density 4 --height 12 \
    > "$work/game.txt" || fail "export with every option failed"
grep -q '^  LOD3: 8 triangles' "$work/game.txt" || fail "no impostor level of 8 triangles: $(cat "$work/game.txt")"
"$cli" export -o "$work/tall.gltf" --height 12 --wind-data > /dev/null || fail "export with --height failed"

# The Khronos validator finds nothing wrong with any kind of file; without
# the validator the test fails, it does not pass unchecked.
validator="$(dirname "$0")/../../tools/gltf-validator"
if ! node "$(dirname "$0")/validate_gltf.js" "$validator" "$work/tree.glb" "$work/tree.gltf" \
        "$work/one/tree.gltf" "$work/small.glb" "$work/game.glb" "$work/tall.gltf" > "$work/validator.txt" 2>&1; then
    fail "glTF validator: $(cat "$work/validator.txt")"
fi
# The tall tree is 12 m from its lowest to its highest point; its wind data
# holds orders and distances along the branches.
node -e '
    const doc = JSON.parse(require("fs").readFileSync(process.argv[1]));
    let lo = Infinity, hi = -Infinity;
    for (const p of doc.meshes[0].primitives) {
        const a = doc.accessors[p.attributes.POSITION];
        lo = Math.min(lo, a.min[1]); hi = Math.max(hi, a.max[1]);
        if (!("_FERNWICK_WIND" in p.attributes)) throw "no wind data";
    }
    if (Math.abs(hi - lo - 12) > 1e-3) throw "height " + (hi - lo);
' "$work/tall.gltf" 2> "$work/err.txt" || fail "--height / --wind-data: $(cat "$work/err.txt")"

# The design travels with the mesh: convert and check read it back.
"$cli" convert "$work/game.glb" "$work/back.tree" || fail "convert from a GLB failed"
"$cli" defaults "$work/fresh.tree" || fail "cannot write the defaults"
cmp -s "$work/back.tree" "$work/fresh.tree" || fail "the design in the GLB is not the one exported"
"$cli" check "$work/exact.glb" > "$work/check.txt" 2>&1 || fail "check of a GLB failed: $(cat "$work/check.txt")"
grep -q 'valid design: tree age 1000' "$work/check.txt" || fail "check does not report the design: $(cat "$work/check.txt")"

# The impostor's atlas alone.
"$cli" impostor -o "$work/atlas.png" || fail "impostor failed"
is_png "$work/atlas.png" || fail "the atlas is not a PNG"
[ "$(od -An -tx1 -j 16 -N 4 "$work/atlas.png" | tr -d ' \n')" = 00000400 ] || fail "the atlas is not 1024 wide"

# OBJ: a face per triangle that stats implies, and everything the OBJ names beside it.
summary=$("$cli" export -o "$work/oak.obj") || fail "export to OBJ failed"
faces=$(grep -c '^f ' "$work/oak.obj")
[ "$faces" = $(((2 * branches - finals) * 10 + leaves * 2)) ] || fail "OBJ has $faces faces for $branches branches and $leaves leaves"
[ "$(grep -c '^v ' "$work/oak.obj")" = $((branches * 22 - finals + leaves * 4)) ] || fail "OBJ vertex count"
grep -qx 'mtllib oak.mtl' "$work/oak.obj" || fail "OBJ does not name oak.mtl"
grep -qx 'map_Kd oak_bark.png' "$work/oak.mtl" || fail "MTL does not name the bark image"
grep -qx 'map_d oak_leaf.png' "$work/oak.mtl" || fail "MTL does not use the leaf image's alpha"
for image in oak_bark.png oak_leaf.png; do
    is_png "$work/$image" || fail "$image is not a PNG"
done
# Colour type 6: RGBA, so the leaf's transparency survives.
[ "$(od -An -tu1 -j 25 -N 1 "$work/oak_leaf.png" | tr -d ' ')" = 6 ] || fail "leaf PNG has no alpha channel"

# Without leaves only bark is written.
"$cli" export -o "$work/bare.obj" --no-leaves > /dev/null || fail "export without leaves failed"
grep -q '^usemtl leaf' "$work/bare.obj" && fail "leaves exported with --no-leaves"
[ "$(grep -c '^f ' "$work/bare.obj")" = $(((2 * branches - finals) * 10)) ] || fail "bare tree face count"

# The mesh counts of stats are those of the exact and of the lean export.
[ "$(json_value "$stats" barkTriangles)" = $((branches * 100)) ] || fail "stats bark triangles: $stats"
[ "$(json_value "$stats" leafTriangles)" = $((leaves * 4)) ] || fail "stats leaf triangles: $stats"
[ "$(json_value "$stats" barkVertices)" = $((branches * 66)) ] || fail "stats bark vertices: $stats"
[ "$(json_value "$stats" leafVertices)" = $((leaves * 5)) ] || fail "stats leaf vertices: $stats"
[ "$(json_value "$stats" leanBarkTriangles)" = $(((2 * branches - finals) * 10)) ] || fail "stats lean bark: $stats"
[ "$(json_value "$stats" leanLeafVertices)" = $((leaves * 4)) ] || fail "stats lean leaves: $stats"

# Errors: usage mistakes exit 2 and write nothing; unreadable designs and
# unwritable places exit 1 with a message.
expect_exit() {
    local want=$1
    shift
    "$cli" export "$@" > /dev/null 2> "$work/err.txt"
    local got=$?
    [ "$got" = "$want" ] || fail "export $*: exit $got, wanted $want"
    [ -s "$work/err.txt" ] || fail "export $*: no message"
}
expect_exit 2
expect_exit 2 -o "$work/tree.stl"
expect_exit 2 -o "$work/frames.glb" --frames 0
expect_exit 2 -o "$work/opt.glb" --sideways
expect_exit 1 "$work/missing.tree" -o "$work/missing.glb"
expect_exit 1 -o "$work/no/such/folder/tree.glb"
expect_exit 1 -o "$work/no/such/folder/tree.obj"
expect_exit 2 -o "$work/embedded.obj" --embed
# A hostile tree age stops at the frame's budget. The part drawn is either
# refused as more than an export may hold or exported with the warning that
# it is only a part: never written as if it were the whole tree.
"$cli" defaults "$work/defaults.tree" || fail "cannot write the defaults"
sed '3s/^[0-9]*/2147483647/' "$work/defaults.tree" > "$work/huge.tree"
if "$cli" export "$work/huge.tree" -o "$work/huge.glb" > /dev/null 2> "$work/err.txt"; then
    grep -q 'only its first part' "$work/err.txt" || fail "huge tree: no warning: $(cat "$work/err.txt")"
    [ "$(stat -c %s "$work/huge.glb" 2>/dev/null || echo 0)" -lt 400000000 ] ||
        fail "huge tree: export larger than 400 MB"
else
    grep -q 'vertices' "$work/err.txt" || fail "huge tree: refused without saying why: $(cat "$work/err.txt")"
fi
rm -f "$work/huge.glb"
# A leaf density too large for an export is named as the cause; --low-quality would not help.
"$cli" export -o "$work/dense.glb" --set leafDensity=100000 --exact-tessellation > /dev/null 2> "$work/err.txt" &&
    fail "a tree of ten million vertices was exported"
grep -q 'leaf density' "$work/err.txt" || fail "the refusal does not name the leaf density: $(cat "$work/err.txt")"
grep -q 'low-quality' "$work/err.txt" && fail "the refusal suggests --low-quality for leaves: $(cat "$work/err.txt")"

# An OBJ set that cannot be written whole leaves the earlier one as it was.
mkdir "$work/old"
"$cli" export -o "$work/old/oak.obj" --low-quality > /dev/null || fail "export of the old set failed"
cp "$work/old/oak.obj" "$work/old-oak.obj"
rm "$work/old/oak_leaf.png" && mkdir "$work/old/oak_leaf.png"
expect_exit 1 -o "$work/old/oak.obj"
cmp -s "$work/old/oak.obj" "$work/old-oak.obj" || fail "a failed OBJ export changed the old OBJ"
[ "$(ls -A "$work/old" | wc -l)" = 4 ] || fail "a failed OBJ export left files: $(ls -A "$work/old")"
"$cli" check "$work/old/oak.obj" > /dev/null 2>&1 || fail "check of an OBJ failed"

for f in tree.stl frames.glb opt.glb missing.glb huge.glb dense.glb; do
    [ -e "$work/$f" ] && fail "$f written despite the error"
done

finish export
