// Babylon.js as a viewer sets it up (its glTF loader, MSFT_lod, instancing
// and meshopt as they come), each file in a fresh scene. babylonLoad loads
// a file and reports what came of it; babylonMeasure draws it unlit, as the
// window draws with lighting off, from a camera, and measures the picture;
// babylonFrames times its frames (after a first one unless warm is false).
import { measure, pngPixels } from './pictureMeasure.js';

const canvas = document.createElement('canvas');
document.body.appendChild(canvas);
const engine = new BABYLON.Engine(canvas, false, { preserveDrawingBuffer: true, antialias: false });
// The decoder from the project's own tools, not a CDN.
BABYLON.MeshoptCompression.Configuration.decoder.url = '/node_modules/meshoptimizer/meshopt_decoder.cjs';
let scene = null;

// Resolves once every level has come in (the loader's complete), or with
// the loader's error as { error }. maxLods: load only that many of the
// lowest levels of detail, so that the highest of them is drawn.
window.babylonLoad = async (url, maxLods) => {
  if (scene) scene.dispose();
  scene = new BABYLON.Scene(engine);
  // glTF's own axes, as three.js keeps them, so that one camera frames both.
  scene.useRightHandedSystem = true;
  const slash = url.lastIndexOf('/') + 1;
  try {
    const complete = new Promise((resolve, reject) => {
      BABYLON.SceneLoader.OnPluginActivatedObservable.addOnce((loader) => {
        // Levels come in lowest first, each only once the one below it is
        // whole; without ranges Babylon may drop a lower level's texture
        // while it still loads and then wait for it for ever.
        loader.useRangeRequests = url.endsWith('.glb');
        if (maxLods) {
          loader.onExtensionLoadedObservable.add((e) => {
            if (e.name === 'MSFT_lod') e.maxLODsToLoad = maxLods;
          });
        }
        loader.onCompleteObservable.addOnce(resolve);
        loader.onErrorObservable.addOnce((e) => reject(e instanceof Error ? e : new Error(String(e))));
      });
    });
    await BABYLON.SceneLoader.AppendAsync(url.slice(0, slash), url.slice(slash), scene);
    await complete;
  } catch (e) {
    return { error: e.message || String(e) };
  }
  for (const m of scene.materials) if (m instanceof BABYLON.PBRMaterial) m.unlit = true;
  const meshes = scene.meshes.filter((m) => m.getTotalVertices() > 0);
  const boxes = meshes.map((m) => m.getBoundingInfo().boundingBox);
  const min = [0, 1, 2].map((k) => Math.min(...boxes.map((b) => b.minimumWorld.asArray()[k])));
  const max = [0, 1, 2].map((k) => Math.max(...boxes.map((b) => b.maximumWorld.asArray()[k])));
  return { meshes: meshes.length, instances: meshes.reduce((n, m) => n + (m.thinInstanceCount || 1), 0),
           vertices: meshes.reduce((n, m) => n + m.getTotalVertices(), 0), min, max };
};

// The scene's camera, at size x size.
function look(size, camera) {
  engine.setSize(size, size);
  if (scene.activeCamera) scene.activeCamera.dispose();
  const eye = new BABYLON.FreeCamera('eye', new BABYLON.Vector3(...camera.position), scene);
  eye.setTarget(new BABYLON.Vector3(...camera.target));
  eye.fov = (camera.fov * Math.PI) / 180;
  eye.minZ = camera.near;
  eye.maxZ = camera.far;
  scene.activeCamera = eye;
}

const isLeaf = (m) => m.material && (m.material.name === 'leaf' || m.material.name === 'impostor');

// The loaded file at size x size over background (sRGB bytes), seen from
// camera { position, target, fov (vertical, degrees), near, far }; leaves:
// false hides the leaf materials. The pixels, top row first.
async function draw(size, background, camera, leaves) {
  scene.clearColor = new BABYLON.Color4(background[0] / 255, background[1] / 255, background[2] / 255, 1);
  look(size, camera);
  for (const m of scene.meshes) if (isLeaf(m)) m.isVisible = leaves;
  await scene.whenReadyAsync();
  scene.render();
  const raw = new Uint8Array((await engine.readPixels(0, 0, size, size)).buffer);
  const out = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y) out.set(raw.subarray((size - 1 - y) * size * 4, (size - y) * size * 4), y * size * 4);
  return out;
}

// The window's start-up view: 90 degrees, base 10 below and 15 in front of the eye.
window.windowCamera = { position: [0, 10, 15], target: [0, 10, 0], fov: 90, near: 1, far: 100 };

// The loaded file drawn with and without leaves and measured (tree pixels,
// leaf share, colours); keepPixels adds the picture (RGBA, top row first)
// for other measures.
window.babylonMeasure = async (size, background, camera = window.windowCamera, keepPixels = false) => {
  const full = await draw(size, background, camera, true);
  const bare = await draw(size, background, camera, false);
  for (const m of scene.meshes) if (isLeaf(m)) m.isVisible = true;
  const out = measure(full, bare, background);
  if (keepPixels) out.pixels = Array.from(full);
  return out;
};

// The window's pictures with and without leaves, measured the same way.
window.measureWindowPictures = async (fullUrl, bareUrl) => {
  const full = await pngPixels(fullUrl), bare = await pngPixels(bareUrl);
  const background = Array.from(full.pixels.slice(0, 3));
  return { background, ...measure(full.pixels, bare.pixels, background) };
};

// Times frames of the loaded file from camera: what Babylon draws (active
// meshes, their thin instances, draw calls a frame) and the milliseconds a
// frame takes, the pixels read back so that the GPU's work is in it.
window.babylonFrames = async (size, camera, frames, warm = true) => {
  look(size, camera);
  await scene.whenReadyAsync();
  if (warm) {
    scene.render();
    await engine.readPixels(0, 0, 1, 1);
  }
  // The engine's count of draw calls runs on while nothing asks for frames.
  const callsBefore = engine._drawCalls.current;
  const start = performance.now();
  for (let i = 0; i < frames; ++i) {
    scene.render();
    await engine.readPixels(0, 0, 1, 1);
  }
  const ms = (performance.now() - start) / frames;
  const active = scene.getActiveMeshes();
  let instances = 0;
  for (let i = 0; i < active.length; ++i) instances += active.data[i].thinInstanceCount || 1;
  return { meshes: active.length, instances, calls: (engine._drawCalls.current - callsBefore) / frames, ms };
};

window.babylonViewReady = true;
