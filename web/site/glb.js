// The core's export mesh as a GLB, written by three.js's exporter: the
// core's own glTF writer needs meshoptimizer, which is not built for the
// browser here. One node, a bark and a leaf primitive, their images; with
// levels of detail, the node "tree" holds tree_LOD0, which names the
// lower levels as the command line's files do, their bark simplified by meshoptimizer's
// own WebAssembly build as the command line simplifies it.
import * as THREE from 'three';
import { GLTFExporter } from './GLTFExporter.js';
import { MeshoptEncoder } from './meshopt_encoder.js';
import { MeshoptSimplifier } from './meshopt_simplifier.js';

// glTF vertex colours are linear; the generator's tints are sRGB.
function toLinear(c) {
    return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
}

function imageTexture(rgba) {
    const t = new THREE.DataTexture(rgba, 256, 256, THREE.RGBAFormat);
    t.wrapS = t.wrapT = THREE.RepeatWrapping;
    t.magFilter = t.minFilter = THREE.LinearFilter;
    // The exporter writes images top row first; keep t = 0 at the top.
    t.flipY = false;
    t.colorSpace = THREE.SRGBColorSpace;
    t.needsUpdate = true;
    return t;
}

// cutoff: the leaf image's alpha cutoff; 0 draws the part opaque.
function partMesh(part, name, texture, cutoff) {
    const g = new THREE.BufferGeometry();
    g.setAttribute('position', new THREE.BufferAttribute(part.positions, 3));
    g.setAttribute('normal', new THREE.BufferAttribute(part.normals, 3));
    g.setAttribute('uv', new THREE.BufferAttribute(part.texCoords, 2));
    const colors = new Float32Array(part.colors.length);
    for (let i = 0; i < colors.length; i += 4) {
        colors[i] = toLinear(part.colors[i]);
        colors[i + 1] = toLinear(part.colors[i + 1]);
        colors[i + 2] = toLinear(part.colors[i + 2]);
        colors[i + 3] = part.colors[i + 3];
    }
    g.setAttribute('color', new THREE.BufferAttribute(colors, 4));
    g.setIndex(new THREE.BufferAttribute(part.indices, 1));
    const material = new THREE.MeshStandardMaterial({
        name, map: texture, vertexColors: true, roughness: 1, metalness: 0, side: THREE.DoubleSide,
        alphaTest: cutoff, transparent: false,
    });
    const mesh = new THREE.Mesh(g, material);
    mesh.name = name;
    return mesh;
}

// Keeps one of the triangles that share their three corners, in either
// winding: the sloppy simplifier leaves such pairs where it flattens a twig.
function dropRepeatedTriangles(indices) {
    const seen = new Set();
    const out = [];
    for (let t = 0; t + 3 <= indices.length; t += 3) {
        const key = [indices[t], indices[t + 1], indices[t + 2]].sort((a, b) => a - b).join(',');
        if (seen.has(key)) continue;
        seen.add(key);
        out.push(indices[t], indices[t + 1], indices[t + 2]);
    }
    return out;
}

// A part reordered for the GPU as the command line orders a simplified
// level (the vertex cache, then fetch order), the unused vertices dropped.
async function reorderPart(part, triangles) {
    const indices = Uint32Array.from(triangles);
    if (indices.length === 0) return { ...part, indices };
    await MeshoptEncoder.ready;
    const [remap, kept] = MeshoptEncoder.reorderMesh(indices, true, false);
    const pick = (values, n) => {
        if (values.length === 0) return values;
        const out = new Float32Array(kept * n);
        for (let v = 0; v < remap.length; ++v) {
            if (remap[v] !== 0xffffffff) out.set(values.subarray(v * n, v * n + n), remap[v] * n);
        }
        return out;
    };
    return {
        positions: pick(part.positions, 3), normals: pick(part.normals, 3),
        texCoords: pick(part.texCoords, 2), colors: pick(part.colors, 4), indices,
    };
}

// A level's bark welded towards target triangles as the command line's
// simplifier does it: sloppy (the segments share no vertices), error 1e-2,
// unbounded where the level would outgrow room; kept where the core's rule
// says so.
export async function simplifyPart(part, target, room, rule) {
    const drawn = part.indices.length / 3;
    if (drawn <= target) return part;
    await MeshoptSimplifier.ready;
    const weld = (error) => dropRepeatedTriangles(MeshoptSimplifier.simplifySloppy(
        Uint32Array.from(part.indices), part.positions, 3, null, target * 3, error)[0]);
    let triangles = weld(1e-2);
    if (triangles.length / 3 > room) triangles = weld(1);
    if (!rule.keepsSimplifiedBark(drawn, target, triangles.length / 3, room)) return part;
    return reorderPart(part, triangles);
}

function levelGroup(mesh, name, barkTexture, leafTexture, leafCutoff) {
    const group = new THREE.Group();
    group.name = name;
    if (mesh.bark.indices.length) group.add(partMesh(mesh.bark, 'bark', barkTexture, 0));
    if (mesh.leaf.indices.length) group.add(partMesh(mesh.leaf, 'leaf', leafTexture, leafCutoff));
    return group;
}

// LOD0 names the lower levels in MSFT_lod and carries each level's share of
// the screen below which the next one takes over; the exporter knows the
// nodes' indices only once it has written them. The lower levels leave the
// parent's children, so that a viewer without the extension draws LOD0 alone.
function lodPlugin(groups, coverage) {
    return (writer) => ({
        afterParse() {
            const parent = writer.json.nodes[writer.nodeMap.get(groups[0].parent)];
            parent.children = [writer.nodeMap.get(groups[0])];
            const lod0 = writer.json.nodes[writer.nodeMap.get(groups[0])];
            lod0.extensions = lod0.extensions || {};
            lod0.extensions.MSFT_lod = { ids: groups.slice(1).map((g) => writer.nodeMap.get(g)) };
            lod0.extras = Object.assign(lod0.extras || {}, { MSFT_screencoverage: coverage });
            writer.extensionsUsed.MSFT_lod = true;
        },
    });
}

// levels as the core's exportLevels gives them, LOD0 first; rule the
// core's lodBarkTarget and keepsSimplifiedBark; leafCutoff as the core's
// leafCutoff gives it.
export async function levelsToGlb(levels, barkPixels, leafPixels, designText, rule, leafCutoff) {
    const tree = new THREE.Group();
    tree.name = 'tree';
    tree.userData = { fernwickDesign: designText };
    const barkTexture = imageTexture(barkPixels), leafTexture = imageTexture(leafPixels);
    const groups = [];
    // No level holds more triangles than the one above.
    let above = 0xffffffff;
    for (let k = 0; k < levels.length; ++k) {
        const mesh = levels[k].mesh;
        const leaves = mesh.leaf.indices.length / 3;
        const room = Math.max(0, above - leaves);
        const target = rule.lodBarkTarget(mesh.bark.indices.length / 3, levels[k].barkKept, room);
        const simplified = { bark: await simplifyPart(mesh.bark, target, room, rule), leaf: mesh.leaf };
        above = simplified.bark.indices.length / 3 + leaves;
        groups.push(levelGroup(simplified, 'tree_LOD' + k, barkTexture, leafTexture, leafCutoff));
        tree.add(groups[k]);
    }
    const exporter = new GLTFExporter();
    exporter.register(lodPlugin(groups, levels.map((l) => l.screenCoverage)));
    return exporter.parseAsync(tree, { binary: true });
}

export async function meshToGlb(mesh, barkPixels, leafPixels, designText, leafCutoff) {
    const tree = new THREE.Group();
    tree.name = 'tree';
    // The design travels with the mesh, as in the command line's exports.
    tree.userData = { fernwickDesign: designText };
    if (mesh.bark.indices.length) tree.add(partMesh(mesh.bark, 'bark', imageTexture(barkPixels), 0));
    if (mesh.leaf.indices.length) tree.add(partMesh(mesh.leaf, 'leaf', imageTexture(leafPixels), leafCutoff));
    const exporter = new GLTFExporter();
    return exporter.parseAsync(tree, { binary: true });
}
