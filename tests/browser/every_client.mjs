// Every kind of file the command line writes, loaded by two real clients
// in one headless Chromium: Babylon.js (which reads MSFT_lod) loads each
// without an error within a minute and draws the tree's leaves as the
// window does (leaf share within 20 %); three.js (which does not) loads
// each; where a file has levels both draw LOD0 alone once it is loaded:
// the pixels of the file without levels within 2 %, as a compressed file
// draws the plain one's. The Khronos validator passes them all.
// Usage: node every_client.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, finishChecks, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';
import { openBabylon } from './BabylonClient.mjs';

const cli = process.argv[2];
const work = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-clients-'));
fs.mkdirSync(work, { recursive: true });
const run = (...args) => execFileSync(cli, args, { stdio: ['ignore', 'ignore', 'inherit'] });
let failures = 0;
function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

const forest = ['--count', '10', '--seed', '4', '--quiet'];
const files = {
  'tree.glb': ['export'],
  'tree.gltf': ['export'],
  'embed.gltf': ['export', '--embed'],
  'packed.glb': ['export', '--compress'],
  'lods.glb': ['export', '--lods', '2'],
  'impostor.glb': ['export', '--impostor'],
  'chain-packed.glb': ['export', '--lods', '1', '--impostor', '--compress'],
  'forest.glb': ['forest', ...forest],
  'forest-variants.glb': ['forest', ...forest, '--variants', '2'],
  'forest-inst.glb': ['forest', ...forest, '--variants', '2', '--gpu-instancing'],
  'forest-levels.glb': ['forest', ...forest, '--variants', '2', '--lods', '1', '--impostor'],
  'forest-inst-imp.glb': ['forest', ...forest, '--variants', '2', '--impostor', '--gpu-instancing'],
  'forest-all.glb': ['forest', ...forest, '--variants', '2', '--lods', '2', '--impostor', '--gpu-instancing', '--compress'],
  'forest-packed.gltf': ['forest', ...forest, '--compress'],
};
for (const [name, [command, ...options]] of Object.entries(files)) run(command, ...options, '-o', path.join(work, name));

const validator = path.join(sourceDir, 'tools', 'gltf-validator');
try {
  execFileSync('node', [path.join(sourceDir, 'tests', 'cli', 'validate_gltf.js'), validator,
                        ...Object.keys(files).map((f) => path.join(work, f))], { stdio: ['ignore', 'pipe', 'pipe'] });
  check('validator', true, `${Object.keys(files).length} files`);
} catch (e) {
  check('validator', false, `${e.stdout}${e.stderr}`);
}

// Files with levels against the same trees without: the pixels of LOD0 alone.
const withoutLevels = [['lods.glb', 'tree.glb'], ['impostor.glb', 'tree.glb'], ['chain-packed.glb', 'packed.glb'],
                       ['forest-levels.glb', 'forest-variants.glb'], ['forest-inst-imp.glb', 'forest-inst.glb']];
const compressed = [['packed.glb', 'tree.glb'], ['forest-packed.gltf', 'forest.glb']];
function samePicture(client, drawn) {
  for (const [name, plain] of [...withoutLevels, ...compressed]) {
    const a = drawn[name], b = drawn[plain];
    const what = withoutLevels.some(([n]) => n === name) ? `LOD0 alone of ${name}` : `${name} as the plain file`;
    check(`${client} draws ${what}`, a && b && b.treePixels > 0 && Math.abs(a.treePixels - b.treePixels) <= 0.02 * b.treePixels,
          a && b ? `${a.treePixels} tree pixels against ${b.treePixels} in ${plain}` : 'not drawn');
  }
}

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
try {
  const sky = [158, 200, 240];
  const babylon = await openBabylon(browser, server.url);
  const babylonDrawn = {};
  for (const name of Object.keys(files)) {
    const start = Date.now();
    const r = await babylon.load(`/work/${name}`);
    check(`Babylon.js loads ${name}`, !r.error && r.meshes > 0,
          r.error || `${r.meshes} meshes, ${r.instances} drawn, ${Date.now() - start} ms`);
    if (!r.error) babylonDrawn[name] = await babylon.measure(256, sky);
  }
  // Once every level is in, Babylon shows LOD0 at this distance: the file without levels.
  samePicture('Babylon.js', babylonDrawn);
  // The window's picture (lighting off, sky) against Babylon's of the same
  // size, close up and with the tree about 128 rows tall.
  await babylon.load('/work/tree.glb');
  let size = 512;
  for (const label of ['close up', 'far']) {
    const base = path.join(work, `window_${size}`);
    const common = ['--size', `${size}x${size}`, '--no-lighting', '--quiet', '--background', 'sky'];
    run('render', ...common, '-o', `${base}.png`);
    run('render', ...common, '--no-leaves', '-o', `${base}_bare.png`);
    const win = await babylon.measureWindow(`/work/${path.basename(base)}.png`, `/work/${path.basename(base)}_bare.png`);
    const client = await babylon.measure(size, win.background);
    check(`Babylon.js leaf share ${label}`, Math.abs(client.leafShare - win.leafShare) <= 0.2 * win.leafShare,
          `${(100 * client.leafShare).toFixed(1)} % of ${client.treePixels} px, window ${(100 * win.leafShare).toFixed(1)} % of ${win.treePixels} px`);
    size = Math.round((512 * 128) / win.height);
  }
  await babylon.page.close();

  const three = await browser.newPage();
  const errors = [];
  three.on('pageerror', (e) => errors.push(e.message));
  await three.goto(`${server.url}/scene-view.html`);
  await three.waitForFunction(() => window.sceneViewReady === true);
  const drawn = {};
  for (const name of Object.keys(files)) {
    errors.length = 0;
    const loaded = await three.evaluate((u) => window.loadModel(u).then(() => '', (e) => String(e)), `/work/${name}`);
    if (!loaded) drawn[name] = await three.evaluate((s) => window.measureModel(256, s), sky);
    check(`three.js loads ${name}`, !loaded && !errors.length, loaded || errors.join('; ') || 'no error');
  }
  samePicture('three.js', drawn);
} finally {
  await browser.close();
  server.close();
}
finishChecks(failures, work, process.argv[3]);
