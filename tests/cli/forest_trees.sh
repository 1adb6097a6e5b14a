#!/bin/bash
# fernwick-cli forest, tree by tree: each tree wears its own design's leaf
# image, each design's variants come from that design, and instanced
# copies stand where the plain forest puts its trees, quantised or not.
# usage: bash forest_trees.sh PATH_TO_fernwick-cli PATH_TO_tests/data
. "$(dirname "$0")/lib/common.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
presets="$here/../../presets"
cd "$work" || exit 1

# Runs node on the script $1 with gltf_doc.js's readers at hand.
doc_js() {
    local script=$1
    shift
    node -e "const {gltfDoc, pngPixels} = require('$here/gltf_doc.js'); $script" "$@"
}

# A 256 x 256 PPM of one colour.
solid() {
    perl -e 'print "P6\n256 256\n255\n", pack("C3", @ARGV) x 65536' "$@"
}

# Two bushes that share a bark image but not their leaves.
solid 120 80 40 > bark.ppm
solid 40 150 60 > green.ppm
solid 200 90 30 > orange.ppm
for leaf in green orange; do
    { printf '%s\r\n%s\r\n' "$work/bark.ppm" "$work/$leaf.ppm"; tail -n +3 "$presets/bush.tree"; } > "$leaf.tree"
done
"$cli" forest green.tree orange.tree -o two.glb --count 4 --variation 0 > /dev/null || fail "forest of two bushes failed"
doc_js '
const doc = gltfDoc(process.argv[1]);
const trees = doc.scenes[0].nodes.map(i => doc.nodes[i]);
if (trees.length !== 4) throw "the forest has " + trees.length + " trees";
trees.forEach((t, i) => {
    const leaf = doc.meshes[t.mesh].primitives.find(p => doc.materials[p.material].name === "leaf");
    const texture = doc.materials[leaf.material].pbrMetallicRoughness.baseColorTexture;
    const picture = pngPixels(doc.bytes(doc.images[doc.textures[texture.index].source].bufferView));
    const middle = 4 * ((picture.height >> 1) * picture.width + (picture.width >> 1));
    const [r, g] = picture.rgba.slice(middle, middle + 2);
    if ((r > g) !== (i % 2 === 1)) throw "tree " + i + " wears leaves of red " + r + " and green " + g;
});' two.glb || fail "a tree wears another design's leaves"

# Three variants of each of two designs: every tree takes one of its own
# design's three seeds and meshes.
"$cli" forest "$presets/oak.tree" "$presets/spruce.tree" --count 30 --seed 4 --variants 3 --list > variants.json ||
    fail "forest of two designs with variants failed"
node -e '
const trees = JSON.parse(require("fs").readFileSync(0));
if (trees.length !== 30) throw "listed " + trees.length + " trees";
const meshesOf = [new Set(), new Set()];
for (const d of [0, 1]) {
    const mine = trees.filter((t, i) => i % 2 === d);
    if (!mine.every(t => t.design === mine[0].design)) throw "design " + d + " is not every other tree";
    const seeds = new Set(mine.map(t => t.seed));
    mine.forEach(t => meshesOf[d].add(t.mesh));
    if (seeds.size !== 3 || meshesOf[d].size !== 3)
        throw "design " + d + " has " + seeds.size + " seeds and " + meshesOf[d].size + " meshes, not 3";
}
if ([...meshesOf[0]].some(m => meshesOf[1].has(m))) throw "the designs share a mesh";
' < variants.json || fail "variants do not come from each tree's own design"

# --scale-spread S sizes trees from 1 - S to 1 + S, smaller and larger alike.
"$cli" forest --count 60 --seed 2 --variants 3 --scale-spread 0.3 --list > spread.json || fail "forest --list failed"
node -e '
const scales = JSON.parse(require("fs").readFileSync(0)).map(t => t.scale);
const below = scales.filter(s => s < 0.95).length, above = scales.filter(s => s > 1.05).length;
if (Math.min(...scales) < 0.7 || Math.max(...scales) > 1.3 || below < 15 || above < 15)
    throw "scales from " + Math.min(...scales) + " to " + Math.max(...scales) + ", " + below + " below and " + above + " above";
' < spread.json || fail "--scale-spread does not size trees both ways"

# An embedded buffer's base64 (the forest writer's, for a tree as a forest
# of one) decodes to the buffer's length, whatever it is past a multiple of
# three: trees of a few ages, until every rest has been seen.
embedded=()
for age in 4 5 6 7 8 9 10 11 12 13 14 15; do
    for extra in "" "--compress --lods 2"; do
        # shellcheck disable=SC2086
        "$cli" export -o "embed$age${extra:+c}.gltf" --embed --set treeAge=$age $extra > /dev/null ||
            fail "export --embed treeAge=$age $extra failed"
        embedded+=("embed$age${extra:+c}.gltf")
    done
done
node -e '
const fs = require("fs");
const rests = new Set();
for (const file of process.argv.slice(1)) {
    const doc = JSON.parse(fs.readFileSync(file));
    const uri = doc.buffers[0].uri, text = uri.slice(uri.indexOf(",") + 1);
    const length = Buffer.from(text, "base64").length;
    if (length !== doc.buffers[0].byteLength) throw file + " decodes to " + length + " bytes of " + doc.buffers[0].byteLength;
    rests.add(length % 3);
}
if (rests.size < 3) throw "the buffers are only " + [...rests] + " past a multiple of three";
' "${embedded[@]}" || fail "an embedded buffer does not decode to its length"

# The centre and size of each placed tree's bark, in world space, from the
# node hierarchy, each copy's own transform and the mesh's bounds; sorted.
placed_js='
const quat = (q, v) => {
    const [x, y, z, w] = q, [a, b, c] = v;
    const tx = 2 * (y * c - z * b), ty = 2 * (z * a - x * c), tz = 2 * (x * b - y * a);
    return [a + w * tx + y * tz - z * ty, b + w * ty + z * tx - x * tz, c + w * tz + x * ty - y * tx];
};
const trs = (t, r, s, v) => quat(r, [v[0] * s[0], v[1] * s[1], v[2] * s[2]]).map((x, k) => x + t[k]);
const placed = (file) => {
    const doc = gltfDoc(file);
    const out = [];
    // Each transform as a function of a point, outermost last.
    const walk = (n, outer) => {
        const node = doc.nodes[n];
        // The node of a quantised mesh may carry its dequantising step as a matrix.
        const m = node.matrix;
        const own = m ? (v) => [0, 1, 2].map(k => m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k])
                      : (v) => trs(node.translation || [0, 0, 0], node.rotation || [0, 0, 0, 1], node.scale || [1, 1, 1], v);
        const chain = (v) => outer(own(v));
        if (node.mesh !== undefined && !/_LOD[1-9]$/.test(node.name || "")) {
            const bark = doc.meshes[node.mesh].primitives.find(p => doc.materials[p.material].name === "bark");
            const a = doc.accessors[bark.attributes.POSITION];
            const corners = [a.min, a.max];
            const copies = [];
            const inst = node.extensions && node.extensions.EXT_mesh_gpu_instancing;
            if (inst) {
                const t = doc.numbers(inst.attributes.TRANSLATION), r = doc.numbers(inst.attributes.ROTATION),
                      s = doc.numbers(inst.attributes.SCALE);
                for (let i = 0; 3 * i < t.length; ++i) {
                    copies.push((v) => trs(t.slice(3 * i, 3 * i + 3), r.slice(4 * i, 4 * i + 4), s.slice(3 * i, 3 * i + 3), v));
                }
            } else {
                copies.push((v) => v);
            }
            for (const copy of copies) {
                const [lo, hi] = corners.map(c => chain(copy(c)));
                out.push({centre: lo.map((x, k) => (x + hi[k]) / 2), height: Math.abs(hi[1] - lo[1])});
            }
        }
        (node.children || []).forEach(c => walk(c, chain));
    };
    doc.scenes[0].nodes.forEach(n => walk(n, (v) => v));
    return out.sort((p, q) => p.centre[0] - q.centre[0] || p.centre[2] - q.centre[2]);
};'

# Instanced, quantised copies stand where the plain forest puts its trees,
# at the same size.
forest=(--count 40 --seed 5 --variants 3 --scale-spread 0.3 --lods 1)
"$cli" forest -o plain.glb "${forest[@]}" > /dev/null || fail "plain forest failed"
# Cells smaller than the area, so that copies are placed from several cells' middles.
"$cli" forest -o inst.glb "${forest[@]}" --gpu-instancing --cell 50 > /dev/null || fail "instanced forest failed"
"$cli" forest -o packed.glb "${forest[@]}" --gpu-instancing --cell 50 --compress > /dev/null ||
    fail "instanced, compressed forest failed"
doc_js "$placed_js"'
const plain = placed(process.argv[1]);
if (plain.length !== 40) throw "the plain forest places " + plain.length + " trees";
for (const file of process.argv.slice(2)) {
    const got = placed(file);
    if (got.length !== plain.length) throw file + " places " + got.length + " trees";
    got.forEach((p, i) => {
        const q = plain[i], off = Math.hypot(...p.centre.map((x, k) => x - q.centre[k]));
        if (off > 0.01 || Math.abs(p.height - q.height) > 0.002 * q.height)
            throw file + ": a tree stands " + off.toFixed(3) + " m from its plain place, " + p.height.toFixed(3) +
                  " m tall, not " + q.height.toFixed(3);
    });
}' plain.glb inst.glb packed.glb || fail "instanced trees stand elsewhere than the plain forest's"

finish forest_trees
