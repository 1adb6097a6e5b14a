#!/bin/bash
# fernwick-cli forest: a valid glTF of placed trees with no two footprints
# overlapping, the same forest for the same seed, each tree the one its
# seed gives alone, shared meshes without variation, and the errors.
# usage: bash forest.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
presets="$(dirname "$0")/../../presets"
validator="$(dirname "$0")/../../tools/gltf-validator"

# Node reads the JSON: the list on standard input, or a .glb's own JSON
# chunk through gltf_doc.js.
glb_json="const {gltfDoc} = require('$(cd "$(dirname "$0")" && pwd)/gltf_doc.js');
          const doc = gltfDoc(process.argv[1]);
          const levelsOf = (d, n) => [n, ...((n.extensions || {}).MSFT_lod || { ids: [] }).ids.map(i => d.nodes[i])];
          const instancedOf = (d) => d.scenes[0].nodes.flatMap(c => d.nodes[c].children.map(n => d.nodes[n]));"

"$cli" forest -o "$work/f.glb" --count 24 --seed 5 --variants 0 --jobs 3 --list > "$work/list.json" ||
    fail "forest of 24 failed"
"$cli" forest -o "$work/again.glb" --count 24 --seed 5 --variants 0 --jobs 2 > "$work/summary.txt" ||
    fail "forest of 24 again failed"
grep -q ': 24 trees, 24 meshes' "$work/summary.txt" || fail "summary: $(cat "$work/summary.txt")"
cmp -s "$work/f.glb" "$work/again.glb" || fail "the same seed on other thread counts gave another file"
"$cli" forest -o "$work/other.glb" --count 24 --seed 6 > /dev/null || fail "forest of seed 6 failed"
cmp -s "$work/f.glb" "$work/other.glb" && fail "seeds 5 and 6 gave the same forest"

# Every footprint clear of every other; every tree a node of its own mesh.
node -e '
const trees = JSON.parse(require("fs").readFileSync(0));
if (trees.length !== 24) throw "list has " + trees.length + " trees";
for (let i = 0; i < trees.length; ++i) {
    if (!(trees[i].radius > 0) || trees[i].design !== null || trees[i].barkTriangles <= 0) throw "tree " + i;
    for (let k = 0; k < i; ++k) {
        const d = Math.hypot(trees[i].x - trees[k].x, trees[i].z - trees[k].z);
        if (d < trees[i].radius + trees[k].radius) throw "trees " + k + " and " + i + " overlap";
    }
}
if (new Set(trees.map(t => t.seed)).size !== 24) throw "two trees share a seed";
' < "$work/list.json" || fail "list: footprints or counts wrong"
node -e "$glb_json"'
const trees = JSON.parse(require("fs").readFileSync(process.argv[2]));
if (doc.nodes.length !== 24 || doc.meshes.length !== 24) throw "nodes " + doc.nodes.length;
if (!doc.asset.extras || !doc.asset.extras.fernwickDesign) throw "the design is not inside";
doc.nodes.forEach((n, i) => {
    if (n.name !== trees[i].name || n.mesh !== trees[i].mesh) throw "node " + i + " is not its listed tree";
    // The list counts the vertices the file holds.
    const held = doc.meshes[n.mesh].primitives.map(p => doc.accessors[p.attributes.POSITION].count);
    if (held[0] !== trees[i].barkVertices || held[1] !== trees[i].leafVertices)
        throw "node " + i + " holds " + held + " vertices, listed " + [trees[i].barkVertices, trees[i].leafVertices];
    if (Math.abs(n.translation[0] - trees[i].x) > 1e-9 || Math.abs(n.translation[2] - trees[i].z) > 1e-9)
        throw "node " + i + " stands elsewhere than listed";
});' "$work/f.glb" "$work/list.json" || fail "the file's nodes disagree with the list"

# Tree 3 of the forest is the tree its listed seed gives alone.
seed=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(0))[3].seed)' < "$work/list.json")
"$cli" export -o "$work/three.glb" --variation 0.5 --seed "$seed" > /dev/null || fail "export of tree 3 failed"
node -e "$glb_json"'
const bounds = (d, m) => JSON.stringify(d.meshes[m].primitives.map(p => [d.accessors[p.attributes.POSITION].min,
                                                                       d.accessors[p.attributes.POSITION].max]));
const forest = bounds(doc, 3);
const alone = bounds(gltfDoc(process.argv[2]), 0);
if (forest !== alone) throw "forest " + forest + " alone " + alone;' "$work/f.glb" "$work/three.glb" ||
    fail "tree 3 differs from its seed's export"

# Without variation the trees of a design share a mesh; designs come in turn.
"$cli" forest -o "$work/woods.gltf" --count 6 --variation 0 "$presets/oak.tree" "$presets/spruce.tree" \
    --list > "$work/two.json" || fail "forest of two designs failed"
[ -s "$work/woods.bin" ] || fail "no woods.bin beside woods.gltf"
grep -q '"uri":"woods_leaf.png"' "$work/woods.gltf" && [ -s "$work/woods_leaf.png" ] ||
    fail "the images are not beside woods.gltf"
grep -q fernwickDesign "$work/woods.gltf" && fail "a forest of two designs keeps one of them"
node -e '
const trees = JSON.parse(require("fs").readFileSync(0));
trees.forEach((t, i) => {
    if (!t.design.endsWith(i % 2 ? "spruce.tree" : "oak.tree")) throw "tree " + i + " is " + t.design;
    if (t.mesh !== i % 2) throw "tree " + i + " has mesh " + t.mesh;
});' < "$work/two.json" || fail "two designs: wrong designs or meshes"
"$cli" forest --count 6 --variation 0 "$presets/oak.tree" "$presets/spruce.tree" --list > "$work/two-alone.json" ||
    fail "forest --list without a file failed"
cmp -s "$work/two.json" "$work/two-alone.json" || fail "--list without -o lists other trees: $(head -c 300 "$work/two-alone.json")"

# With levels of detail each tree is a node whose one child is LOD0, naming
# the others, which no node holds: a client without MSFT_lod draws LOD0 alone.
"$cli" forest -o "$work/lods.glb" --count 4 --lods 2 > /dev/null || fail "forest with --lods failed"
node -e "$glb_json"'
const trees = doc.scenes[0].nodes.map(i => doc.nodes[i]);
if (trees.length !== 4 || doc.meshes.length !== 12) throw "trees " + trees.length + " meshes " + doc.meshes.length;
const held = new Set(doc.nodes.flatMap(n => n.children || []));
trees.forEach((t, i) => {
    if (t.children.length !== 1) throw "tree " + i + " has " + t.children.length + " children";
    const lods = levelsOf(doc, doc.nodes[t.children[0]]);
    if (t.name !== "tree_" + i || lods.length !== 3 || lods[2].name !== t.name + "_LOD2") throw "tree " + i;
    if (lods[0].extensions.MSFT_lod.ids.some(k => held.has(k))) throw "a lower level of tree " + i + " is a child";
    const sizes = lods.map(l => doc.meshes[l.mesh].primitives.reduce((n, p) => n + doc.accessors[p.indices].count, 0));
    if (!(sizes[0] > sizes[1] && sizes[1] > sizes[2])) throw "levels do not shrink: " + sizes;
});' "$work/lods.glb" || fail "--lods: wrong node chains"

# Variants: a few distinct trees per design, each planted many times with a
# turn and a size of its own, as nodes sharing meshes or as GPU instances.
"$cli" forest -o "$work/shared.glb" --count 40 --seed 5 --variants 3 --scale-spread 0.3 --lods 1 \
    --list > "$work/shared.json" || fail "forest of 3 variants failed"
"$cli" forest -o "$work/inst.gltf" --count 40 --seed 5 --variants 3 --scale-spread 0.3 --lods 1 \
    --gpu-instancing --cell 60 > "$work/inst.out" || fail "instanced forest failed"
node -e "$glb_json"'
const fs = require("fs");
const trees = JSON.parse(fs.readFileSync(process.argv[2]));
const inst = JSON.parse(fs.readFileSync(process.argv[3]));
const meshes = new Set(trees.map(t => t.mesh));
if (meshes.size !== 3 || doc.meshes.length !== 6) throw "meshes " + [...meshes] + " / " + doc.meshes.length;
const scales = trees.map(t => t.scale);
if (Math.min(...scales) < 0.7 || Math.max(...scales) > 1.3 || new Set(scales).size < 30) throw "scales " + scales;
// Footprints grow with the tree.
for (let i = 0; i < trees.length; ++i) for (let k = 0; k < i; ++k) {
    if (Math.hypot(trees[i].x - trees[k].x, trees[i].z - trees[k].z) < trees[i].radius * trees[i].scale +
        trees[k].radius * trees[k].scale) throw "trees " + k + " and " + i + " overlap";
}
// A node per cell holding one node per variant standing in it; each level
// carries the cell'"'"'s placements of it. A client that cannot place them must
// refuse the file, not draw each variant once.
if (!inst.extensionsRequired.includes("EXT_mesh_gpu_instancing")) throw "extension not required";
const cells = inst.scenes[0].nodes.map(n => inst.nodes[n]);
if (cells.length < 2 || !cells.every(c => /^cell_\d+_\d+$/.test(c.name))) throw "cells " + cells.map(c => c.name);
const placed = [0, 0, 0];
instancedOf(inst).forEach(node => {
    const v = Number(/^cell_\d+_\d+_variant_(\d+)$/.exec(node.name)[1]);
    const levels = levelsOf(inst, inst.nodes[node.children[0]]);
    if (node.children.length !== 1 || levels.length !== 2) throw node.name + " levels " + levels.length;
    const counts = levels.map(level => {
        const a = level.extensions.EXT_mesh_gpu_instancing.attributes;
        return [a.TRANSLATION, a.SCALE, a.ROTATION].map(k => inst.accessors[k].count);
    }).flat();
    if (new Set(counts).size !== 1) throw node.name + ": instance counts " + counts;
    placed[v] += counts[0];
});
[0, 1, 2].forEach(v => {
    const mine = trees.filter(t => t.mesh === v).length;
    if (placed[v] !== mine) throw "variant " + v + ": " + placed[v] + " copies for " + mine + " trees";
});
const said = fs.readFileSync(process.argv[4], "utf8");
if (!said.includes(", " + cells.length + " cells of 60 m,")) throw "the summary says " + said;
' "$work/shared.glb" "$work/shared.json" "$work/inst.gltf" "$work/inst.out" ||
    fail "variants: wrong sharing, sizes or instances"
"$cli" forest -o "$work/v0.glb" --count 12 --seed 3 --variants 0 > /dev/null || fail "forest --variants 0 failed"
"$cli" forest -o "$work/v12.glb" --count 12 --seed 3 --variants 12 > /dev/null || fail "forest --variants 12 failed"
cmp -s "$work/v0.glb" "$work/v12.glb" || fail "as many variants as trees is not the forest of every tree its own"

# A .glb that cannot hold the forest is refused before any tree is built.
"$cli" forest -o "$work/huge.glb" --count 40 --variants 0 --set treeAge=100000 > /dev/null 2> "$work/err"
[ $? = 1 ] || fail "huge .glb: exit not 1"
grep -q 'write a .gltf' "$work/err" || fail "huge .glb: $(cat "$work/err")"
[ -e "$work/huge.glb" ] && fail "huge .glb: a file was written"

# Compressed as export's: quantised and meshopt-encoded, a fraction of the plain size.
"$cli" forest -o "$work/small.glb" --count 24 --seed 5 --compress > /dev/null || fail "forest --compress failed"
"$cli" forest -o "$work/small.gltf" --count 3 --lods 1 --compress "$presets/oak.tree" > /dev/null ||
    fail "forest --compress --lods to .gltf failed"
node -e "$glb_json"'
if (JSON.stringify(doc.extensionsRequired) !==
    JSON.stringify(["KHR_mesh_quantization", "EXT_meshopt_compression", "KHR_texture_transform"]))
    throw "required: " + doc.extensionsRequired;
const plain = require("fs").statSync(process.argv[2]).size, small = require("fs").statSync(process.argv[1]).size;
if (!(small * 2 < plain)) throw "compressed " + small + " bytes, plain " + plain;' "$work/small.glb" "$work/f.glb" ||
    fail "--compress: not compressed"

# Compressed and instanced at once: each level's node dequantises, the copies' transforms in grid steps.
"$cli" forest -o "$work/inst-small.glb" --count 40 --seed 5 --variants 3 --scale-spread 0.3 --lods 1 \
    --gpu-instancing --compress --cell 50 > /dev/null || fail "instanced, compressed forest failed"
# A client that ignores the instances still draws each variant tree-sized, not 65,535 grid steps tall.
node -e "$glb_json"'
instancedOf(doc).forEach(v => levelsOf(doc, doc.nodes[v.children[0]]).forEach(level => {
    const position = doc.accessors[doc.meshes[level.mesh].primitives[0].attributes.POSITION];
    const tall = (level.matrix ? level.matrix[5] : 1) * (position.max[1] - position.min[1]);
    if (!(tall > 1 && tall < 100)) throw level.name + " is " + tall + " m tall";
}));' "$work/inst-small.glb" || fail "instanced, compressed: the levels alone are not tree-sized"

# Impostors: each variant its own, drawn as export draws it; a forest of
# one holds the export's atlas.
"$cli" forest -o "$work/imp.glb" --count 30 --seed 5 --variants 3 --lods 1 --impostor --gpu-instancing --compress \
    --cell 50 > /dev/null || fail "instanced, compressed forest with impostors failed"
"$cli" forest -o "$work/imp.gltf" --count 6 --variants 2 --impostor > /dev/null || fail "forest --impostor to .gltf failed"
[ "$(ls "$work"/imp_impostor*.png | wc -l)" = 2 ] || fail "imp.gltf: not one atlas per variant beside it"
"$cli" forest -o "$work/one.glb" --count 1 --variation 0 --impostor > /dev/null || fail "forest of one --impostor failed"
"$cli" export -o "$work/one-export.glb" --impostor > /dev/null || fail "export --impostor failed"
# The last variant's atlas, drawn after the others, is the one its seed's export draws.
seed=$("$cli" forest --count 30 --seed 5 --variants 3 --list |
       node -e 'console.log(JSON.parse(require("fs").readFileSync(0)).find(t => t.mesh === 2).seed)')
"$cli" export -o "$work/last-export.glb" --variation 0.5 --seed "$seed" --lods 1 --impostor > /dev/null ||
    fail "export of the last variant failed"
node -e "$glb_json"'
const atlasOf = (d, mesh) => {
    const m = d.materials[d.meshes[mesh].primitives[0].material];
    if (m.name !== "impostor") throw "mesh " + d.meshes[mesh].name + " is drawn with " + m.name;
    return d.bytes(d.images[d.textures[m.pbrMetallicRoughness.baseColorTexture.index].source].bufferView)
        .toString("base64");
};
const forest = doc;
if (doc.meshes.length !== 9) throw "meshes " + doc.meshes.length;
const atlases = new Set([2, 5, 8].map(m => atlasOf(forest, m)));
if (atlases.size !== 3) throw "three variants, " + atlases.size + " atlases";
instancedOf(doc).forEach(v => {
    const lods = levelsOf(doc, doc.nodes[v.children[0]]);
    if (JSON.stringify(lods[0].extras.MSFT_screencoverage) !== "[0.15,0.075,0.003]") throw "coverage of " + lods[0].name;
    if (!lods.every(l => l.extensions.EXT_mesh_gpu_instancing)) throw "a level of " + lods[0].name + " is not instanced";
});
const one = gltfDoc(process.argv[2]), alone = gltfDoc(process.argv[3]), last = gltfDoc(process.argv[4]);
if (atlasOf(one, one.meshes.length - 1) !== atlasOf(alone, alone.meshes.length - 1))
    throw "the forest of one has another atlas than the export";
if (atlasOf(forest, 8) !== atlasOf(last, 2)) throw "the last variant has another atlas than its export";
' "$work/imp.glb" "$work/one.glb" "$work/one-export.glb" "$work/last-export.glb" ||
    fail "--impostor: wrong impostor levels"

# The Khronos validator finds nothing wrong.
if ! node "$(dirname "$0")/validate_gltf.js" "$validator" "$work/f.glb" "$work/woods.gltf" "$work/lods.glb" \
        "$work/shared.glb" "$work/inst.gltf" "$work/small.glb" "$work/small.gltf" "$work/inst-small.glb" \
        "$work/imp.glb" "$work/imp.gltf" "$work/one.glb" \
        > "$work/validator.txt" 2>&1; then
    fail "glTF validator: $(cat "$work/validator.txt")"
fi

# An area too small is refused and writes nothing.
"$cli" forest -o "$work/crowded.glb" --count 30 --area 20x20 > /dev/null 2> "$work/err"
[ $? = 1 ] || fail "crowded area: exit not 1"
grep -q 'fit' "$work/err" || fail "crowded area: $(cat "$work/err")"
[ -e "$work/crowded.glb" ] && fail "crowded area: a file was written"
# Far too small: refused from the first footprints, before any tree is built
# (building these would take minutes and spool many gigabytes).
"$cli" forest -o "$work/tiny.gltf" --count 100000 --variants 0 --area 1x1 > /dev/null 2> "$work/err"
[ $? = 1 ] || fail "tiny area: exit not 1"
grep -q 'cannot fit without overlap in 1x1: a crown is wider than the area' "$work/err" ||
    fail "tiny area: $(cat "$work/err")"
ls "$work" | grep -q tiny && fail "tiny area: a file was left"
[ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "temporary files left: $(ls -A "$work")"
"$cli" forest -o "$work/x.glb" "$work/missing.tree" > /dev/null 2> "$work/err"
[ $? = 1 ] || fail "missing design: exit not 1"
grep -q 'missing.tree' "$work/err" || fail "missing design: no message naming it"

# Usage errors.
for bad in "" "-o $work/x.obj" "-o $work/x.glb --count 0" "-o $work/x.glb --area 10" \
    "-o $work/x.glb --area 0x5" "-o $work/x.glb --variation 2" "-o $work/x.glb --jobs 0" \
    "-o $work/x.glb --lods 5" "-o $work/x.glb --variants -1" "-o $work/x.glb --scale-spread 0.95" \
    "-o $work/x.glb --impostor --variants 0" "-o $work/x.glb --cell 50" \
    "-o $work/x.glb --gpu-instancing --cell 0"; do
    # shellcheck disable=SC2086
    "$cli" forest $bad > /dev/null 2> "$work/err"
    [ $? = 2 ] || fail "'$bad': exit not 2"
done
[ -e "$work/x.glb" ] && fail "a refused command wrote its output"

finish forest
