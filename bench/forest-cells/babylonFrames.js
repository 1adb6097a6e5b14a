// Babylon.js as a viewer sets it up, timing the frames of a loaded forest
// from a camera: what it draws (active meshes, their thin instances, draw
// calls) and the milliseconds a frame takes, the pixels read back so that
// the GPU's work is in it.
const canvas = document.createElement('canvas');
document.body.appendChild(canvas);
const engine = new BABYLON.Engine(canvas, false, { preserveDrawingBuffer: true, antialias: false });
BABYLON.MeshoptCompression.Configuration.decoder.url = '/node_modules/meshoptimizer/meshopt_decoder.cjs';
let scene = null;

window.babylonForest = async (url) => {
  if (scene) scene.dispose();
  scene = new BABYLON.Scene(engine);
  scene.useRightHandedSystem = true;
  new BABYLON.HemisphericLight('sky', new BABYLON.Vector3(0, 1, 0), scene);
  const slash = url.lastIndexOf('/') + 1;
  await BABYLON.SceneLoader.AppendAsync(url.slice(0, slash), url.slice(slash), scene);
  return scene.meshes.length;
};

window.babylonFrames = async (size, camera, frames) => {
  engine.setSize(size, size);
  if (scene.activeCamera) scene.activeCamera.dispose();
  const eye = new BABYLON.FreeCamera('eye', new BABYLON.Vector3(...camera.position), scene);
  eye.setTarget(new BABYLON.Vector3(...camera.target));
  eye.fov = (camera.fov * Math.PI) / 180;
  eye.minZ = camera.near;
  eye.maxZ = camera.far;
  scene.activeCamera = eye;
  await scene.whenReadyAsync();
  scene.render();
  await engine.readPixels(0, 0, 1, 1);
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
  const calls = (engine._drawCalls.current - callsBefore) / frames;
  return { meshes: active.length, instances, calls, ms };
};

window.babylonFramesReady = true;
