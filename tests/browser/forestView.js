// Loads a forest with three.js's GLTFLoader as a viewer would and draws it
// once from above, reporting what the client made of it: the trees drawn
// (instances of each instanced mesh, one for a plain mesh; seen: those of
// the meshes three.js does not leave out of the frustum), the draw calls
// and the pixels that are not sky, leaf and bark among them. Optionally keeps the picture as PNG.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { MeshoptDecoder } from 'three/addons/libs/meshopt_decoder.module.js';
import { loadLowerLevels, shownAt } from './lowerLevels.js';

const renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
document.body.appendChild(renderer.domElement);

// The instances of the meshes whose bounds meet the camera's frustum, as
// three.js tests them to leave a mesh out (an instanced mesh's bounds
// cover all its instances), and of every mesh.
function instancesSeen(root, camera) {
  const frustum = new THREE.Frustum().setFromProjectionMatrix(
    new THREE.Matrix4().multiplyMatrices(camera.projectionMatrix, camera.matrixWorldInverse));
  let seen = 0, all = 0, meshesSeen = 0;
  root.updateMatrixWorld();
  root.traverseVisible((o) => {
    if (!o.isMesh) return;
    const count = o.isInstancedMesh ? o.count : 1;
    all += count;
    if (o.isInstancedMesh && !o.boundingSphere) o.computeBoundingSphere();
    if (!o.geometry.boundingSphere) o.geometry.computeBoundingSphere();
    const sphere = (o.isInstancedMesh ? o.boundingSphere : o.geometry.boundingSphere).clone();
    if (!frustum.intersectsSphere(sphere.applyMatrix4(o.matrixWorld))) return;
    seen += count;
    ++meshesSeen;
  });
  return { seen, all, meshesSeen };
}

// level: show only the nodes NAME_LODk with that k (null: as three.js,
// which reads no MSFT_lod, draws the file: LOD0 alone).
window.drawForest = async (url, size, level = null) => {
  const gltf = await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x9ec8f0);
  scene.add(new THREE.HemisphereLight(0xffffff, 0x556644, 2.5));
  const sun = new THREE.DirectionalLight(0xffffff, 2);
  sun.position.set(1, 2, 1);
  scene.add(sun);
  scene.add(gltf.scene);
  const roots = gltf.scene.children.map((c) => c.name);
  await loadLowerLevels(gltf);
  gltf.scene.traverse((o) => { o.visible = shownAt(o, level); });
  const box = new THREE.Box3().setFromObject(gltf.scene);
  const extent = box.getSize(new THREE.Vector3());
  const camera = new THREE.PerspectiveCamera(40, 1, 1, 20 * Math.max(extent.x, extent.z));
  camera.position.set(0, 0.75 * extent.x, 0.9 * extent.z);
  camera.lookAt(0, 0, 0);
  renderer.setSize(size, size, false);
  renderer.info.autoReset = true;
  renderer.render(scene, camera);
  const { seen } = instancesSeen(gltf.scene, camera);
  let trees = 0, instanced = 0, meshes = 0;
  gltf.scene.traverseVisible((o) => {
    if (!o.isMesh) return;
    ++meshes;
    if (o.isInstancedMesh) {
      ++instanced;
      trees += o.count;
    } else {
      ++trees;
    }
  });
  const gl = renderer.getContext();
  const pixels = new Uint8Array(size * size * 4);
  gl.readPixels(0, 0, size, size, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  // Pixels not sky, and of those the ones greener than red and blue (leaf)
  // and redder than blue (bark).
  let drawn = 0, leaf = 0, bark = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
    if (Math.abs(r - 0x9e) + Math.abs(g - 0xc8) + Math.abs(b - 0xf0) <= 24) continue;
    ++drawn;
    if (g > r && g > b) ++leaf;
    else if (r > b) ++bark;
  }
  return { roots, meshes, instanced, trees, seen, calls: renderer.info.render.calls, drawn, leaf, bark,
           png: renderer.domElement.toDataURL('image/png') };
};
let loaded = { url: null, gltf: null };

// The forest at url drawn frames times from camera { position, target, fov
// (vertical, degrees), near, far }, after a first frame unless warm is
// false: the instances seen and in all, the draw calls and triangles of a
// frame, and the milliseconds a frame took (the pixels read back, so the
// GPU's work is in it). No frames: what would be seen, nothing drawn.
window.viewForest = async (url, size, camera, frames = 1, warm = true) => {
  if (loaded.url !== url) {
    loaded = { url, gltf: await new GLTFLoader().setMeshoptDecoder(MeshoptDecoder).loadAsync(url) };
  }
  const scene = new THREE.Scene();
  scene.add(new THREE.HemisphereLight(0xffffff, 0x556644, 2.5));
  scene.add(loaded.gltf.scene);
  const eye = new THREE.PerspectiveCamera(camera.fov, 1, camera.near, camera.far);
  eye.position.set(...camera.position);
  eye.lookAt(...camera.target);
  eye.updateMatrixWorld();
  renderer.setSize(size, size, false);
  renderer.info.autoReset = true;
  const pixel = new Uint8Array(4);
  const gl = renderer.getContext();
  if (frames === 0) return instancesSeen(loaded.gltf.scene, eye);
  if (warm) {
    renderer.render(scene, eye);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const start = performance.now();
  for (let i = 0; i < frames; ++i) {
    renderer.render(scene, eye);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  }
  const ms = (performance.now() - start) / frames;
  return { ...instancesSeen(loaded.gltf.scene, eye), calls: renderer.info.render.calls,
           triangles: renderer.info.render.triangles, ms };
};

window.forestViewReady = true;
