// The core's export mesh as a GLB, written by three.js's exporter: the
// core's own glTF writer needs meshoptimizer, which is not built for the
// browser here. One node, a bark and a leaf primitive, their images.
import * as THREE from 'three';
import { GLTFExporter } from './GLTFExporter.js';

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

function partMesh(part, name, texture, leaf) {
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
        alphaTest: leaf ? 0.01 : 0, transparent: false,
    });
    const mesh = new THREE.Mesh(g, material);
    mesh.name = name;
    return mesh;
}

export async function meshToGlb(mesh, barkPixels, leafPixels, designText) {
    const tree = new THREE.Group();
    tree.name = 'tree';
    // The design travels with the mesh, as in the command line's exports.
    tree.userData = { fernwickDesign: designText };
    if (mesh.bark.indices.length) tree.add(partMesh(mesh.bark, 'bark', imageTexture(barkPixels), false));
    if (mesh.leaf.indices.length) tree.add(partMesh(mesh.leaf, 'leaf', imageTexture(leafPixels), true));
    const exporter = new GLTFExporter();
    return exporter.parseAsync(tree, { binary: true });
}
