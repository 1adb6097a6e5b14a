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
import { loadLowerLevels, shownAt } from './lowerLevels.js';
import { differs, measure, pngPixels } from './pictureMeasure.js';

const renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
document.body.appendChild(renderer.domElement);
let model = null;

// Unlit look: with only an ambient light of pi a rough, non-metallic
// surface shows its base colour times its texture, as the window does with
// lighting off.
const scene = new THREE.Scene();
scene.add(new THREE.AmbientLight(0xffffff, Math.PI));

let parser = null;  // of the loaded glTF, for its meshes by name
window.loadModel = async (url) => {
  if (model) scene.remove(model);
  // As a viewer that reads compressed files sets it up.
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url);
  parser = gltf.parser;
  model = gltf.scene;
  scene.add(model);
  await loadLowerLevels(gltf);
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

// Seen from straight above the tree's axis, its top as far below the eye
// as the window's camera is in front of the axis.
function aboveCamera(box) {
  const camera = new THREE.PerspectiveCamera(90, 1, 1, 100 + box.max.y - box.min.y);
  const centre = box.getCenter(new THREE.Vector3());
  camera.position.set(centre.x, box.max.y + 15, centre.z);
  camera.up.set(0, 0, -1);
  camera.lookAt(centre.x, box.min.y, centre.z);
  return camera;
}

// Renders at size x size over the background (sRGB bytes). level: show only
// the nodes NAME_LODk with that k (null: as three.js alone loads the file,
// without the lower levels); leaves: false hides
// the leaf material; object: what to draw instead of the model; camera:
// instead of the window's. Returns the pixels, top row first.
function draw(size, background, { level = null, leaves = true, object = model, camera = windowCamera() } = {}) {
  renderer.setSize(size, size, false);
  scene.background = new THREE.Color().setRGB(background[0] / 255, background[1] / 255, background[2] / 255,
                                               THREE.SRGBColorSpace);
  object.traverse((o) => {
    // A mesh drawn on its own shows whole, whatever level its name says.
    o.visible = (object !== model || shownAt(o, level)) && (!o.isMesh || leaves || !isLeafMaterial(o.material));
  });
  if (object !== model) {
    scene.remove(model);
    scene.add(object);
  }
  renderer.render(scene, camera);
  if (object !== model) {
    scene.remove(object);
    scene.add(model);
  }
  const gl = renderer.getContext();
  const raw = new Uint8Array(size * size * 4);
  gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, raw);
  const out = new Uint8Array(raw.length);
  for (let y = 0; y < size; ++y) out.set(raw.subarray((size - 1 - y) * size * 4, (size - y) * size * 4), y * size * 4);
  return out;
}

// The tree pixels of a picture and their mean colour: for pictures whose
// leaves cannot be hidden apart (an impostor's), whose pixels mix leaf and
// bark as the client's mipmaps average them.
function treeColour(pixels, background) {
  let tree = 0;
  const sum = [0, 0, 0];
  for (let i = 0; i < pixels.length; i += 4) {
    if (!differs(pixels, i, background, 0, 24)) continue;
    ++tree;
    for (let k = 0; k < 3; ++k) sum[k] += pixels[i + k];
  }
  return { tree, colour: sum.map((v) => (tree ? v / tree : 0)) };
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

window.treeColourOf = (size, background, level) => treeColour(draw(size, background, { level }), background);

// The tree pixels of one mesh of the loaded glTF, named, drawn on its own
// wherever the file's nodes put it, from the side (the window's camera) or
// from above the axis of the mesh named by aboveOf; and the rows they span.
window.meshPixels = async (size, background, name, view, aboveOf) => {
  const byName = async (n) => {
    const index = parser.json.meshes.findIndex((m) => m.name === n);
    if (index < 0) throw new Error(`no mesh ${n} in the file`);
    return parser.getDependency('mesh', index);
  };
  const object = await byName(name);
  const camera = view === 'above' ? aboveCamera(new THREE.Box3().setFromObject(await byName(aboveOf)))
                                  : windowCamera();
  const pixels = draw(size, background, { object, camera });
  let tree = 0, top = -1, bottom = -1;
  for (let i = 0; i < pixels.length; i += 4) {
    if (!differs(pixels, i, background, 0, 24)) continue;
    ++tree;
    bottom = Math.floor(i / 4 / size);
    if (top < 0) top = bottom;
  }
  return { tree, height: top < 0 ? 0 : bottom - top + 1 };
};

window.sceneViewReady = true;
