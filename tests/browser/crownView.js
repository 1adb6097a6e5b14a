// Draws an exported tree with three.js under a directional light from one
// side, as an engine would light it, framed to fill the picture, and
// measures how its leaves shade at the crown's scale: the picture in cells
// of 8 x 8 pixels, each the mean luminance of its leaf pixels, and the mean
// step between neighbouring cells over the mean luminance. Leaves lit one
// by one make noise (large steps); a crown lit as one volume changes
// gradually. Within a cell the leaf image's own detail averages out. Also
// the mean luminance of the leaves on the picture's left (away from the
// light) and right halves.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';

const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
document.body.appendChild(renderer.domElement);
const scene = new THREE.Scene();
scene.add(new THREE.AmbientLight(0xffffff, 0.3));
const sun = new THREE.DirectionalLight(0xffffff, 8.0);
sun.position.set(10, 4, 3);
scene.add(sun);
let model = null;

window.loadModel = async (url) => {
  if (model) scene.remove(model);
  model = (await new GLTFLoader().loadAsync(url)).scene;
  scene.add(model);
  frame();
};

const camera = new THREE.PerspectiveCamera(40, 1, 0.1, 1000);
function frame() {
  const box = new THREE.Box3().setFromObject(model);
  const centre = box.getCenter(new THREE.Vector3());
  const size = box.getSize(new THREE.Vector3());
  camera.position.set(centre.x, centre.y, centre.z + 1.5 * Math.max(size.x, size.y, size.z));
  camera.lookAt(centre);
}

function draw(size) {
  renderer.setSize(size, size, false);
  renderer.render(scene, camera);
  const gl = renderer.getContext();
  const pixels = new Uint8Array(size * size * 4);
  gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  return pixels;
}

// Which pixels are leaf: leaves unlit in their image's colours (its alpha
// test kept), bark black, over black.
function leafMask(size) {
  const kept = new Map();
  model.traverse((o) => {
    if (!o.isMesh) return;
    kept.set(o, o.material);
    const leaf = o.material.name === 'leaf';
    o.material = new THREE.MeshBasicMaterial({ color: leaf ? 0xffffff : 0x000000, map: leaf ? o.material.map : null,
                                               alphaTest: o.material.alphaTest, side: THREE.DoubleSide });
  });
  scene.background = new THREE.Color(0x000000);
  const pixels = draw(size);
  for (const [o, m] of kept) o.material = m;
  return pixels;
}

const kCell = 8;
window.measureShading = (size) => {
  const mask = leafMask(size);
  scene.background = new THREE.Color(0x000000);
  const lit = draw(size);
  const cells = size / kCell;
  const sums = new Float64Array(cells * cells), counts = new Uint32Array(cells * cells);
  let leaves = 0, total = 0;
  const side = [0, 0, 0, 0];
  for (let i = 0; i < size * size; ++i) {
    if (Math.max(mask[4 * i], mask[4 * i + 1], mask[4 * i + 2]) <= 8) continue;
    const l = 0.2126 * lit[4 * i] + 0.7152 * lit[4 * i + 1] + 0.0722 * lit[4 * i + 2];
    const cell = Math.floor(Math.floor(i / size) / kCell) * cells + Math.floor((i % size) / kCell);
    sums[cell] += l;
    ++counts[cell];
    ++leaves;
    total += l;
    const right = i % size >= size / 2 ? 1 : 0;
    side[right] += l;
    side[2 + right] += 1;
  }
  // A cell counts with a quarter of its pixels leaf.
  const mean = (c) => (counts[c] >= (kCell * kCell) / 4 ? sums[c] / counts[c] : null);
  let steps = 0, pairs = 0;
  for (let y = 0; y < cells; ++y) {
    for (let x = 0; x < cells; ++x) {
      const a = mean(y * cells + x);
      if (a === null) continue;
      for (const b of [x + 1 < cells ? mean(y * cells + x + 1) : null, y + 1 < cells ? mean((y + 1) * cells + x) : null]) {
        if (b === null) continue;
        steps += Math.abs(a - b);
        ++pairs;
      }
    }
  }
  const meanLuminance = leaves ? total / leaves : 0;
  return { leaves, pairs, meanLuminance, shaded: side[0] / side[2], lit: side[1] / side[3], roughness: pairs && meanLuminance ? steps / pairs / meanLuminance : 0 };
};

window.sceneViewReady = true;
