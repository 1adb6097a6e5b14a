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
leaves=$(json_value "$stats" leaves)
[ -n "$leaves" ] || fail "no counts in $stats"
# The counts stats foresees for the lean (prefix lean) or the exact mesh.
foreseen() {
    local b=${1}BarkVertices t=${1}BarkTriangles lv=${1}LeafVertices lt=${1}LeafTriangles
    [ -z "$1" ] && { b=barkVertices; t=barkTriangles; lv=leafVertices; lt=leafTriangles; }
    echo "$(json_value "$stats" $b) $(json_value "$stats" $t) $(json_value "$stats" $lv) $(json_value "$stats" $lt)"
}
# The counts a glTF file holds: bark vertices and triangles, leaf vertices and triangles.
file_counts() {
    node -e "const {gltfDoc} = require('$(dirname "$0")/gltf_doc.js');
const doc = gltfDoc(process.argv[1]);
const part = (name) => {
    let v = 0, t = 0;
    for (const m of doc.meshes) for (const p of m.primitives) {
        if (doc.materials[p.material].name !== name) continue;
        v += doc.accessors[p.attributes.POSITION].count;
        t += doc.accessors[p.indices].count / 3;
    }
    return v + ' ' + t;
};
console.log(part('bark') + ' ' + part('leaf'));" "$1"
}
# The summary's counts are the file's, and those stats foresees when asked
# for (lean or exact). The writer leaves out bark vertices no triangle uses
# (a pointed tip's), so the bark may hold fewer vertices than foreseen.
expect_summary() {
    local what=$1 summary=$2 file=$3 want=${4:-}
    local held said
    held=($(file_counts "$file")) || { fail "$what: cannot read $file"; return; }
    said=($(echo "$summary" | sed -n 's/.*: bark \([0-9]*\) vertices \([0-9]*\) triangles, leaves \([0-9]*\) vertices \([0-9]*\) triangles$/\1 \2 \3 \4/p'))
    [ ${#said[@]} = 4 ] || { fail "$what: no counts in '$summary'"; return; }
    [ -n "$want" ] && [ "${said[*]}" != "$want" ] && fail "$what: '$summary', stats foresaw '$want'"
    [ "${held[0]}" -le "${said[0]}" ] && [ "${held[0]}" -gt 0 ] && [ "${held[*]:1}" = "${said[*]:1}" ] ||
        fail "$what: '$summary', the file holds '${held[*]}'"
}

# GLB: the header names glTF 2 and the file's own length; both images and
# the leaf's mask are in the JSON chunk.
summary=$("$cli" export -o "$work/tree.glb") || fail "export to GLB failed"
expect_summary glb "$summary" "$work/tree.glb" "$(foreseen lean)"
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
expect_summary gltf "$(cat "$work/gltf.txt")" "$work/tree.gltf"
summary=$("$cli" export -o "$work/exact.glb" --exact-tessellation) || fail "exact export failed"
expect_summary exact "$summary" "$work/exact.glb" "$(foreseen "")"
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
lean() { echo $(($(json_value "$stats" "lean$1") + $(json_value "$stats" "lean$2"))); }
[ "$faces" = "$(lean BarkTriangles LeafTriangles)" ] || fail "OBJ has $faces faces, stats foresaw $(lean BarkTriangles LeafTriangles)"
[ "$(grep -c '^v ' "$work/oak.obj")" = "$(lean BarkVertices LeafVertices)" ] || fail "OBJ vertex count"
grep -qx 'mtllib oak.mtl' "$work/oak.obj" || fail "OBJ does not name oak.mtl"
grep -qx 'map_Kd oak_bark.png' "$work/oak.mtl" || fail "MTL does not name the bark image"
grep -qx 'map_d oak_leaf_alpha.png' "$work/oak.mtl" || fail "MTL does not name the leaf's coverage image"
is_png "$work/oak_leaf_alpha.png" || fail "the leaf's coverage image is not a PNG"
for image in oak_bark.png oak_leaf.png; do
    is_png "$work/$image" || fail "$image is not a PNG"
done
# Colour type 6: RGBA, so a reader taking map_d's coverage from alpha finds it too.
[ "$(od -An -tu1 -j 25 -N 1 "$work/oak_leaf_alpha.png" | tr -d ' ')" = 6 ] || fail "coverage PNG has no alpha channel"

# Without leaves only bark is written.
"$cli" export -o "$work/bare.obj" --no-leaves > /dev/null || fail "export without leaves failed"
grep -q '^usemtl leaf' "$work/bare.obj" && fail "leaves exported with --no-leaves"
[ "$(grep -c '^f ' "$work/bare.obj")" = "$(json_value "$stats" leanBarkTriangles)" ] || fail "bare tree face count"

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
expect_exit 2 -o "$work/opt.glb" --leaf-normals round
expect_exit 1 "$work/missing.tree" -o "$work/missing.glb"
expect_exit 1 -o "$work/no/such/folder/tree.glb" --set treeAge=3
expect_exit 1 -o "$work/no/such/folder/tree.obj" --set treeAge=3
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
[ "$(ls -A "$work/old" | wc -l)" = 5 ] || fail "a failed OBJ export left files: $(ls -A "$work/old")"
"$cli" check "$work/old/oak.obj" > /dev/null 2>&1 || fail "check of an OBJ failed"

# Crown leaf normals in an OBJ: the leaves' normals bent, no face more
# (its readers draw both sides, so the reversed copies stay out).
"$cli" export -o "$work/crown.obj" --leaf-normals crown > /dev/null || fail "export --leaf-normals crown to OBJ failed"
"$cli" export -o "$work/flat.obj" > /dev/null || fail "export to OBJ failed"
[ "$(grep -c '^f ' "$work/crown.obj")" = "$(grep -c '^f ' "$work/flat.obj")" ] || fail "crown OBJ: other faces"
changed=$(diff <(grep '^vn' "$work/crown.obj") <(grep '^vn' "$work/flat.obj") | grep -c '^<')
leafVertices=$(awk '/^g leaf/{on=1} /^g bark/{on=0} on && /^v /{n++} END{print n+0}' "$work/flat.obj")
[ "$changed" -gt $((leafVertices / 2)) ] || fail "crown OBJ: $changed of $leafVertices leaf normals bent"

for f in tree.stl frames.glb opt.glb missing.glb huge.glb dense.glb; do
    [ -e "$work/$f" ] && fail "$f written despite the error"
done

finish export
