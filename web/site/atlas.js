// The impostor's atlas in WebGL, as the command line's offscreen GL draws
// it: each cell an orthographic view (the planes' sides, then the card from
// above), one white light from the viewer, 0.5 global ambient over the
// default 0.2 material ambient, vertex colours as the diffuse material,
// textures modulated without mipmaps (leaves clamped, bark repeated), bark
// culled behind, alpha tested at 0.5 and no blending; alpha kept as 0 or
// 255. Runs in the export worker on an OffscreenCanvas.
import * as THREE from './three.module.js';
import { windowShading, pixelTexture } from './glShading.js';

THREE.ColorManagement.enabled = false;

const { vertexShader, fragmentShader } = windowShading(true, 0.5);

let renderer = null;

function meshOf(part, map, side) {
    const g = new THREE.BufferGeometry();
    const count = part.positions.length / 3;
    g.setAttribute('position', new THREE.BufferAttribute(part.positions.slice(), 3));
    g.setAttribute('normal', new THREE.BufferAttribute(part.normals.slice(), 3));
    g.setAttribute('uv', new THREE.BufferAttribute(part.texCoords.slice(), 2));
    const colors = part.colors ? part.colors.slice() : new Float32Array(4 * count);
    if (!part.colors) for (let i = 0; i < count; ++i) colors.set(part.color, 4 * i);
    g.setAttribute('color', new THREE.BufferAttribute(colors, 4));
    g.setIndex(new THREE.BufferAttribute(part.indices.slice(), 1));
    const material = new THREE.ShaderMaterial({ uniforms: { map: { value: map } }, vertexShader, fragmentShader, side });
    const mesh = new THREE.Mesh(g, material);
    mesh.frustumCulled = false;
    mesh.matrixAutoUpdate = false;
    return mesh;
}

// The modelview of cell k, as the command line's GL sets it.
function cellView(k, bounds, layout) {
    const turn = k === layout.planes ? new THREE.Matrix4().makeRotationX(Math.PI / 2)
        : new THREE.Matrix4().makeRotationY(-Math.PI * k / layout.planes);
    const midY = 0.5 * (bounds.bottom + bounds.top);
    return turn.multiply(new THREE.Matrix4().makeTranslation(-bounds.centre[0], -midY, -bounds.centre[1]));
}

// RGBA rows, top row first, of the whole atlas; a string says what failed.
export function drawAtlas(parts, bounds, layout, textures) {
    const width = layout.columns * layout.cellSize, height = layout.rows * layout.cellSize;
    try {
        renderer = renderer || new THREE.WebGLRenderer({ canvas: new OffscreenCanvas(width, height), alpha: true,
            antialias: false, preserveDrawingBuffer: true });
        renderer.setPixelRatio(1);
        renderer.setSize(width, height, false);
        renderer.autoClear = false;
        renderer.setClearColor(0x000000, 0);
        renderer.clear();
        const scene = new THREE.Scene();
        const meshes = [];
        if (parts.bark.indices.length) meshes.push(meshOf(parts.bark, pixelTexture(THREE, textures.bark.slice(), false), THREE.FrontSide));
        if (parts.leaf.indices.length) meshes.push(meshOf(parts.leaf, pixelTexture(THREE, textures.leaf.slice(), true), THREE.DoubleSide));
        for (const m of meshes) scene.add(m);
        const side = Math.max(2 * bounds.radius, bounds.top - bounds.bottom) / 2;
        const camera = new THREE.Camera();
        for (let k = 0; k <= layout.planes; ++k) {
            const column = k % layout.columns, row = Math.floor(k / layout.columns);
            renderer.setViewport(column * layout.cellSize, (layout.rows - 1 - row) * layout.cellSize,
                layout.cellSize, layout.cellSize);
            const half = k === layout.planes ? bounds.radius : side;
            camera.projectionMatrix.makeOrthographic(-half, half, half, -half, -4 * side - 1, 4 * side + 1);
            camera.projectionMatrixInverse.copy(camera.projectionMatrix).invert();
            const view = cellView(k, bounds, layout);
            for (const m of meshes) {
                m.matrix.copy(view);
                m.matrixWorldNeedsUpdate = true;
            }
            renderer.render(scene, camera);
        }
        const gl = renderer.getContext();
        const rows = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rows);
        for (const m of meshes) {
            m.geometry.dispose();
            m.material.uniforms.map.value.dispose();
            m.material.dispose();
        }
        const out = new Uint8Array(rows.length), stride = width * 4;
        for (let y = 0; y < height; ++y) out.set(rows.subarray((height - 1 - y) * stride, (height - y) * stride), y * stride);
        for (let i = 3; i < out.length; i += 4) out[i] = out[i] ? 255 : 0;
        return out;
    } catch (e) {
        return String(e && e.message || e);
    }
}
