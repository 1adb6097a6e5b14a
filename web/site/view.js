// The tree in WebGL as the window draws it with fixed-function GL: the sky
// colour, one white light at the eye, 0.5 global ambient over the default
// 0.2 material ambient, vertex colours as the diffuse material, two-sided
// lighting per vertex, textures modulated, alpha test at 0.01 and blending.
import * as THREE from 'three';
import { windowShading, pixelTexture } from './glShading.js';

THREE.ColorManagement.enabled = false;

export const SKY = [68, 121, 137];

const { vertexShader, fragmentShader } = windowShading(false, 0.01, true);
// Only the parts a texture needs: the namespace passed whole would bring
// all of three.js into the page's bundle.
const TEXTURE_PARTS = {
    DataTexture: THREE.DataTexture, RGBAFormat: THREE.RGBAFormat, RepeatWrapping: THREE.RepeatWrapping,
    ClampToEdgeWrapping: THREE.ClampToEdgeWrapping, LinearFilter: THREE.LinearFilter, NoColorSpace: THREE.NoColorSpace,
};
const makeTexture = () => pixelTexture(TEXTURE_PARTS, new Uint8Array(256 * 256 * 4), false);

function makeMaterial(texture) {
    return new THREE.ShaderMaterial({
        uniforms: { map: { value: texture }, lighting: { value: 1 } },
        vertexShader,
        fragmentShader,
        side: THREE.DoubleSide,
        transparent: true,
        depthWrite: true,
    });
}

export class TreeView {
    constructor(container) {
        this.container = container;
        this.fixedSize = null;
        this.renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
        this.renderer.outputColorSpace = THREE.LinearSRGBColorSpace;
        this.renderer.setClearColor(new THREE.Color(SKY[0] / 255, SKY[1] / 255, SKY[2] / 255), 1);
        this.renderer.sortObjects = false;
        container.appendChild(this.renderer.domElement);
        this.scene = new THREE.Scene();
        // gluPerspective(90, 1, 1, 100) whatever the canvas's shape; the
        // camera stays at the origin, the modelview goes on the tree.
        this.camera = new THREE.Camera();
        this.tree = new THREE.Group();
        this.tree.matrixAutoUpdate = false;
        this.scene.add(this.tree);
        this.textures = { bark: makeTexture(), leaf: makeTexture() };
        // Bark first, leaves over it, in the order the generator draws.
        this.meshes = {};
        for (const part of ['bark', 'leaf']) {
            const mesh = new THREE.Mesh(new THREE.BufferGeometry(), makeMaterial(this.textures[part]));
            mesh.frustumCulled = false;
            mesh.renderOrder = part === 'bark' ? 0 : 1;
            this.meshes[part] = mesh;
            this.tree.add(mesh);
        }
        this.resize();
        new ResizeObserver(() => { if (!this.fixedSize) this.resize(); }).observe(container);
    }

    get canvas() { return this.renderer.domElement; }

    // The canvas fills its container, or keeps width x height CSS pixels
    // when asked to (pictures of a chosen size); null follows the container again.
    setFixedSize(size) {
        this.fixedSize = size;
        this.resize();
    }

    resize() {
        const [w, h] = this.fixedSize || [Math.max(this.container.clientWidth, 1), Math.max(this.container.clientHeight, 1)];
        this.renderer.setPixelRatio(this.fixedSize ? 1 : Math.min(window.devicePixelRatio || 1, 2));
        this.renderer.setSize(w, h, false);
        this.canvas.style.width = this.fixedSize ? w + 'px' : '';
        this.canvas.style.height = this.fixedSize ? h + 'px' : '';
        // The window's gluPerspective(90, 1, 1, 100) as the square in the
        // middle of the canvas, widened along its longer side, not stretched.
        const near = 1, far = 100, aspect = w / h;
        this.camera.projectionMatrix.set(
            aspect >= 1 ? 1 / aspect : 1, 0, 0, 0,
            0, aspect >= 1 ? 1 : aspect, 0, 0,
            0, 0, (far + near) / (near - far), (2 * far * near) / (near - far),
            0, 0, -1, 0);
        this.camera.projectionMatrixInverse.copy(this.camera.projectionMatrix).invert();
        if (this.drawn) this.draw();
    }

    setTexture(part, rgba) {
        this.textures[part].image.data.set(rgba);
        this.textures[part].needsUpdate = true;
    }

    setFrame(frame, viewMatrix) {
        for (const part of ['bark', 'leaf']) {
            const p = frame[part];
            const g = new THREE.BufferGeometry();
            g.setAttribute('position', new THREE.BufferAttribute(p.positions, 3));
            g.setAttribute('normal', new THREE.BufferAttribute(p.normals, 3));
            g.setAttribute('uv', new THREE.BufferAttribute(p.texCoords, 2));
            g.setAttribute('color', new THREE.BufferAttribute(p.colors, 4));
            g.setIndex(new THREE.BufferAttribute(p.indices, 1));
            this.meshes[part].geometry.dispose();
            this.meshes[part].geometry = g;
        }
        this.setView(viewMatrix);
    }

    setView(viewMatrix) {
        this.tree.matrix.fromArray(viewMatrix);
        this.tree.matrixWorldNeedsUpdate = true;
    }

    draw() {
        this.renderer.render(this.scene, this.camera);
        this.drawn = true;
    }
}
