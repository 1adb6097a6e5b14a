#!/bin/bash
# fernwick-cli export and forest: the values a viewer or an engine takes
# from the file. Colours linear in all three channels, each forest tree in
# its own design's images, the levels' exact switch values, the impostor
# the right way up, the index width at the 16-bit limit.
# usage: bash export_values.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
presets="$here/../../presets"

# Runs node on the script $1 with gltf_doc.js's readers at hand.
js() {
    local script=$1
    shift
    node -e "const {gltfDoc, pngPixels} = require('$here/gltf_doc.js');
             const lin = (c) => { c /= 255; return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4); };
             $script" "$@"
}

# A 256 x 256 PPM of one colour with a 64 x 64 block of another at its top left.
ppm() {
    perl -e 'my ($r, $g, $b, $R, $G, $B) = @ARGV; print "P6\n256 256\n255\n";
             for my $y (0 .. 255) { for my $x (0 .. 255) {
                 print pack("C3", $x < 64 && $y < 64 ? ($R, $G, $B) : ($r, $g, $b)); } }' "$@"
}

# Bush designs wearing bark images that differ but share their centre texel
# (the bark's tint), and one leaf image.
ppm 200 120 40 200 120 40 > "$work/plain.ppm"
ppm 200 120 40 30 60 220 > "$work/block.ppm"
ppm 40 160 60 40 160 60 > "$work/leaf.ppm"
for bark in plain block; do
    { printf '%s\r\n%s\r\n' "$work/$bark.ppm" "$work/leaf.ppm"; tail -n +3 "$presets/bush.tree"; } > "$work/$bark.tree"
done

# The one tree's bark material: the centre texel made linear, every channel.
"$cli" export "$work/plain.tree" -o "$work/plain.glb" > /dev/null || fail "export of the plain bush failed"
js '
const doc = gltfDoc(process.argv[1]);
const bark = doc.materials.find(m => m.name === "bark").pbrMetallicRoughness.baseColorFactor;
[200, 120, 40].forEach((c, k) => {
    if (Math.abs(bark[k] - lin(c)) > 1e-4) throw "channel " + k + " is " + bark[k] + ", wanted " + lin(c);
});' "$work/plain.glb" || fail "export: the bark colour is not linear in every channel"

# A forest of both: each tree wears its own design's bark, tinted linear.
"$cli" forest "$work/plain.tree" "$work/block.tree" -o "$work/two.glb" --count 4 --variation 0 \
    > /dev/null || fail "forest of two designs failed"
js '
const doc = gltfDoc(process.argv[1]);
const trees = doc.scenes[0].nodes.map(i => doc.nodes[i]);
if (trees.length !== 4) throw "the forest has " + trees.length + " trees";
trees.forEach((t, i) => {
    const primitive = doc.meshes[t.mesh].primitives.find(p => doc.materials[p.material].name === "bark");
    const material = doc.materials[primitive.material].pbrMetallicRoughness;
    [200, 120, 40].forEach((c, k) => {
        if (Math.abs(material.baseColorFactor[k] - lin(c)) > 1e-4)
            throw "tree " + i + " channel " + k + " is " + material.baseColorFactor[k] + ", wanted " + lin(c);
    });
    const image = doc.images[doc.textures[material.baseColorTexture.index].source];
    const picture = pngPixels(doc.bytes(image.bufferView));
    const corner = Array.from(picture.rgba.slice(0, 3)).join(" ");
    const wanted = i % 2 ? "30 60 220" : "200 120 40";
    if (corner !== wanted) throw "tree " + i + " wears bark whose corner is " + corner + ", not " + wanted;
});' "$work/two.glb" || fail "forest: a tree wears the wrong bark or tint"

# Levels of detail: LOD0 hands over at 15 % of the view height, LOD1 at
# 5 %, LOD2 at 2.5 %, LOD3 at 1.2 %, LOD4 at 0.6 %, and the last level
# goes at 0.3 %. An impostor takes the last mesh level's place from half
# the value at which that level took over (8 % for a tree of one level).
check_levels() {
    local wanted=$1
    shift
    "$cli" export "$work/plain.tree" -o "$work/levels.glb" "$@" > /dev/null || { fail "export $* failed"; return; }
    js '
const doc = gltfDoc(process.argv[1]);
const lod0 = doc.nodes.find(n => n.name === "tree_LOD0");
const got = JSON.stringify(lod0 && lod0.extras && lod0.extras.MSFT_screencoverage);
if (got !== process.argv[2]) throw "coverage " + got + ", wanted " + process.argv[2];' \
        "$work/levels.glb" "$wanted" || fail "export $*: wrong switch values"
}
check_levels '[0.15,0.003]' --lods 1
check_levels '[0.15,0.05,0.003]' --lods 2
check_levels '[0.15,0.05,0.025,0.003]' --lods 3
check_levels '[0.15,0.05,0.025,0.012,0.003]' --lods 4
check_levels '[0.08,0.003]' --impostor
check_levels '[0.15,0.075,0.003]' --lods 1 --impostor
check_levels '[0.15,0.05,0.025,0.012,0.006,0.003]' --lods 4 --impostor

# The impostor stands the right way up: the foot of each upright quad shows
# the trunk (every row of its lowest tenth one unbroken run of texels), its
# top the crown's sparse tip (not so); its card lies flat across the tree.
"$cli" export -o "$work/impostor.glb" --impostor > /dev/null || fail "export --impostor failed"
js '
const doc = gltfDoc(process.argv[1]);
const node = doc.nodes.find(n => n.name === "tree_LOD1");
const primitive = doc.meshes[node.mesh].primitives[0];
const material = doc.materials[primitive.material].pbrMetallicRoughness;
const atlas = pngPixels(doc.bytes(doc.images[doc.textures[material.baseColorTexture.index].source].bufferView));
const xyz = doc.numbers(primitive.attributes.POSITION), st = doc.numbers(primitive.attributes.TEXCOORD_0);
if (xyz.length !== 3 * 16) throw "the impostor has " + xyz.length / 3 + " vertices, not four quads";
const heights = [...Array(16).keys()].map(v => xyz[3 * v + 1]);
const card = heights.slice(12);
if (card.some(y => y !== card[0]) || !(card[0] > Math.min(...heights) && card[0] < Math.max(...heights))) {
    throw "the card does not lie flat across the tree: " + card;
}
for (let q = 0; q < 3; ++q) {
    const corners = [0, 1, 2, 3].map(k => 4 * q + k);
    const ys = corners.map(v => xyz[3 * v + 1]);
    const tAt = (y) => st[2 * corners.find(v => xyz[3 * v + 1] === y) + 1] * atlas.height;
    const rowTop = tAt(Math.max(...ys)), rowFoot = tAt(Math.min(...ys));
    const ss = corners.map(v => st[2 * v] * atlas.width);
    const x0 = Math.round(Math.min(...ss)), x1 = Math.round(Math.max(...ss));
    // Whether the row a share u of the way up the quad is one unbroken run.
    const oneRun = (u) => {
        const y = Math.floor(rowFoot + (rowTop - rowFoot) * u);
        let runs = 0, inside = false;
        for (let x = x0; x < x1; ++x) {
            const opaque = atlas.rgba[4 * (y * atlas.width + x) + 3] > 128;
            if (opaque && !inside) ++runs;
            inside = opaque;
        }
        return runs === 1;
    };
    const tenth = [];
    for (let k = 0; k < 20; ++k) tenth.push((k + 0.5) / 200);
    if (!tenth.every(oneRun)) throw "quad " + q + ": its foot is not a trunk";
    if (tenth.map(u => 1 - u).every(oneRun)) throw "quad " + q + ": its top is a trunk";
}' "$work/impostor.glb" || fail "export --impostor: a quad shows the tree upside down"

# Indices are 16-bit up to 65,535 vertices and 32-bit from 65,536 (whose
# last index would be 65,535, the restart value glTF forbids). The leaves
# are one part: the tree age is searched for the count, lean and exact.
# Prints the tree age (within 1..100000) at which stats gives field $1 the
# value $2 with the settings that follow, or nothing.
age_for() {
    local field=$1 want=$2 low=1 high=100000 mid value
    shift 2
    while [ "$low" -le "$high" ]; do
        mid=$(((low + high) / 2))
        value=$("$cli" stats --json --set treeAge=$mid "$@" | sed -n "s/.*\"$field\": \([0-9]*\).*/\1/p")
        [ -n "$value" ] || return
        if [ "$value" -eq "$want" ]; then echo "$mid"; return; fi
        if [ "$value" -lt "$want" ]; then low=$((mid + 1)); else high=$((mid - 1)); fi
    done
}
validator="$here/../../tools/gltf-validator"
narrow=$(age_for leafVertices 65535 --set leafDensity=3)
wide=$(age_for leanLeafVertices 65536 --set leafDensity=4)
if [ -z "$narrow" ] || [ -z "$wide" ]; then
    fail "no tree age gives 65,535 exact or 65,536 lean leaf vertices ('$narrow', '$wide')"
else
    "$cli" export -o "$work/narrow.glb" --exact-tessellation --set treeAge="$narrow" --set leafDensity=3 \
        > /dev/null || fail "export of 65,535 leaf vertices failed"
    "$cli" export -o "$work/wide.glb" --set treeAge="$wide" --set leafDensity=4 > /dev/null ||
        fail "export of 65,536 leaf vertices failed"
    # Past the limit the lean leaves, each apart from the next, are cut
    # into pieces that 16-bit indices reach.
    js '
[[process.argv[1], 65535, 1], [process.argv[2], 65536, 2]].forEach(([file, vertices, pieces]) => {
    const doc = gltfDoc(file);
    const leaf = doc.meshes[0].primitives.filter(p => doc.materials[p.material].name === "leaf");
    const count = leaf.reduce((n, p) => n + doc.accessors[p.attributes.POSITION].count, 0);
    const types = leaf.map(p => doc.accessors[p.indices].componentType);
    if (count !== vertices || leaf.length !== pieces || types.some(t => t !== 5123))
        throw file + ": " + count + " vertices in " + leaf.length + " pieces, index types " + types;
});' "$work/narrow.glb" "$work/wide.glb" || fail "index width at the 16-bit limit"
    node "$here/validate_gltf.js" "$validator" "$work/narrow.glb" "$work/wide.glb" > "$work/validator.txt" 2>&1 ||
        fail "glTF validator at the 16-bit limit: $(cat "$work/validator.txt")"
fi

finish export_values
