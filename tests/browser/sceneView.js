// Draws an exported tree with three.js as a viewer would (GLTFLoader, its
// materials and mipmaps as loaded) through the window's default camera,
// and measures pictures: which pixels are tree, which are leaf, and the
// leaves' mean colour. Pictures of the window come in as PNG files and are
// measured the same way.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { MeshoptDecoder } from 'meshoptimizer';
import { OBJLoader } from 'three/addons/loaders/OBJLoader.js';
import { MTLLoader } from 'three/addons/loaders/MTLLoader.js';

const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
document.body.appendChild(renderer.domElement);
let model = null;

// Unlit look: with only an ambient light of pi a rough, non-metallic
// surface shows its base colour times its texture, as the window does with
// lighting off.
const scene = new THREE.Scene();
scene.add(new THREE.AmbientLight(0xffffff, Math.PI));

window.loadModel = async (url) => {
  if (model) scene.remove(model);
  // As a viewer that reads compressed files sets it up.
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url);
  model = gltf.scene;
  scene.add(model);
  const names = [];
  model.traverse((o) => names.push(o.name));
  return names;
};

// An OBJ with its MTL as three.js's loaders read them, the leaf material
// set up as the README says (what MTL cannot say): both sides drawn,
// alpha-tested at the cutoff the MTL's comment gives instead of blended.
window.loadObj = async (objUrl, mtlUrl) => {
  if (model) scene.remove(model);
  // A viewer shows the tree once its images are in.
  const manager = new THREE.LoadingManager();
  const loaded = new Promise((resolve) => { manager.onLoad = resolve; });
  const mtlText = await (await fetch(mtlUrl)).text();
  const mtlLoader = new MTLLoader(manager).setResourcePath(mtlUrl.replace(/[^/]*$/, ''));
  mtlLoader.setMaterialOptions({ side: THREE.DoubleSide });
  const materials = mtlLoader.parse(mtlText, '');
  materials.preload();
  const leaf = materials.materials.leaf;
  if (leaf) {
    const cutoff = /alpha-tested at ([0-9.]+)/.exec(mtlText);
    leaf.alphaTest = cutoff ? Number(cutoff[1]) : 0.5;
    leaf.transparent = false;
  }
  model = await new OBJLoader().setMaterials(materials).loadAsync(objUrl);
  await loaded;
  scene.add(model);
};

// The window's start-up view: 90 degrees, square, base 10 below and 15 in front of the eye.
function windowCamera() {
  const camera = new THREE.PerspectiveCamera(90, 1, 1, 100);
  camera.position.set(0, 10, 15);
  return camera;
}

function isLeafMaterial(m) {
  return m && (m.name === 'leaf' || m.name === 'impostor');
}

// Renders at size x size over the background (sRGB bytes). level: show only
// the node NAME_LODk children with that k (null: all); leaves: false hides
// the leaf material. Returns the pixels, top row first.
function draw(size, background, { level = null, leaves = true } = {}) {
  renderer.setSize(size, size, false);
  scene.background = new THREE.Color().setRGB(background[0] / 255, background[1] / 255, background[2] / 255,
                                               THREE.SRGBColorSpace);
  model.traverse((o) => {
    const lod = /_LOD(\d+)$/.exec(o.name);
    o.visible = (!lod || level === null || Number(lod[1]) === level) && (!o.isMesh || leaves || !isLeafMaterial(o.material));
  });
  renderer.render(scene, windowCamera());
  const gl = renderer.getContext();
  const raw = new Uint8Array(size * size * 4);
  gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, raw);
  const out = new Uint8Array(raw.length);
  for (let y = 0; y < size; ++y) out.set(raw.subarray((size - 1 - y) * size * 4, (size - y) * size * 4), y * size * 4);
  return out;
}

async function pngPixels(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return { size: image.width, pixels: context.getImageData(0, 0, image.width, image.height).data };
}

const differs = (a, i, b, j, limit) =>
  Math.abs(a[i] - b[j]) + Math.abs(a[i + 1] - b[j + 1]) + Math.abs(a[i + 2] - b[j + 2]) > limit;

// full: the picture; bare: the same without leaves. Tree pixels differ from
// the background, leaf pixels from the bare picture. Also the tree's height
// in rows and the mean colours of leaf and of bare bark.
function measure(full, bare, background) {
  let tree = 0, leaf = 0, barkCount = 0, top = -1, bottom = -1;
  const sum = [0, 0, 0], barkSum = [0, 0, 0];
  const size = Math.round(Math.sqrt(full.length / 4));
  for (let i = 0; i < full.length; i += 4) {
    if (differs(bare, i, background, 0, 24)) {
      ++barkCount;
      for (let k = 0; k < 3; ++k) barkSum[k] += bare[i + k];
    }
    if (!differs(full, i, background, 0, 24)) continue;
    ++tree;
    const row = Math.floor(i / 4 / size);
    if (top < 0) top = row;
    bottom = row;
    if (!differs(full, i, bare, i, 24)) continue;
    ++leaf;
    for (let k = 0; k < 3; ++k) sum[k] += full[i + k];

  }
  return {
    treePixels: tree, leafShare: tree ? leaf / tree : 0, height: top < 0 ? 0 : bottom - top + 1,
    leafColor: sum.map((s) => (leaf ? s / leaf : 0)), barkColor: barkSum.map((s) => (barkCount ? s / barkCount : 0)),
  };
}

// The share of tree pixels nearer in colour to leafColor than to barkColor:
// for pictures whose leaves cannot be hidden apart (an impostor's).
function colourShare(pixels, background, leafColor, barkColor) {
  let tree = 0, leaf = 0;
  const d = (i, c) => (pixels[i] - c[0]) ** 2 + (pixels[i + 1] - c[1]) ** 2 + (pixels[i + 2] - c[2]) ** 2;
  for (let i = 0; i < pixels.length; i += 4) {
    if (!differs(pixels, i, background, 0, 24)) continue;
    ++tree;
    if (d(i, leafColor) < d(i, barkColor)) ++leaf;
  }
  return tree ? leaf / tree : 0;
}

// The window's leaves are translucent (200/255), which no alpha-tested
// material can be: what shows through them is taken out of their colour.
// Over two backgrounds a pixel with background share t reads
// c = (1 - t) leaf + t background in both, so the difference gives t.
function opaqueLeafColour(full, bare, white, background) {
  const sum = [0, 0, 0];
  let weight = 0;
  const k = [0, 1, 2].reduce((a, b) => (255 - background[b] > 255 - background[a] ? b : a));
  for (let i = 0; i < full.length; i += 4) {
    if (!differs(full, i, background, 0, 24) || !differs(full, i, bare, i, 24)) continue;
    const t = Math.min(1, Math.max(0, (white[i + k] - full[i + k]) / (255 - background[k])));
    if (t > 0.9) continue;
    for (let c = 0; c < 3; ++c) sum[c] += full[i + c] - t * background[c];
    weight += 1 - t;
  }
  return sum.map((s) => (weight ? s / weight : 0));
}

// The window's pictures (with and without leaves, and with them over white) measured.
window.measureWindow = async (fullUrl, bareUrl, whiteUrl) => {
  const full = await pngPixels(fullUrl), bare = await pngPixels(bareUrl), white = await pngPixels(whiteUrl);
  const background = Array.from(full.pixels.slice(0, 3));
  const m = measure(full.pixels, bare.pixels, background);
  return { size: full.size, background, ...m, seenColor: m.leafColor,
           leafColor: opaqueLeafColour(full.pixels, bare.pixels, white.pixels, background) };
};

// The loaded model drawn as the window's picture of that size is, one level at a time.
window.measureModel = (size, background, level = null) => {
  const full = draw(size, background, { level });
  const bare = draw(size, background, { level, leaves: false });
  return measure(full, bare, background);
};

window.colourShareOf = (size, background, level, leafColor, barkColor) =>
  colourShare(draw(size, background, { level }), background, leafColor, barkColor);

window.sceneViewReady = true;
