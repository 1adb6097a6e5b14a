// A forest in a real client: 100 trees of a few variants written with
// GPU instancing, loaded by three.js in headless Chromium. It must load
// without an error, draw every tree (the instances of each part add up to
// the count per part) and need at most two draw calls per variant and
// level (bark and leaves), where one mesh per tree would need hundreds.
// With levels and impostors, the impostor level alone draws every tree.
// Usage: node forest_instances.mjs FERNWICK_CLI [PICTURE.png [TREES]]
// (the README's picture is of 1,000 trees; 100 show the same to the checks)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';

const cli = process.argv[2];
const picture = process.argv[3];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-forest-'));
const kTrees = Number(process.argv[4] || 100), kVariants = 8;
const forestArgs = ['--count', String(kTrees), '--variants', String(kVariants), '--scale-spread', '0.2',
                    '--gpu-instancing', '--seed', '3', '--quiet'];
execFileSync(cli, ['forest', '-o', path.join(work, 'forest.glb'), ...forestArgs],
             { stdio: ['ignore', 'ignore', 'inherit'] });
// The same forest quantised: the copies' own transforms carry the dequantising step.
execFileSync(cli, ['forest', '-o', path.join(work, 'packed.glb'), '--compress', ...forestArgs],
             { stdio: ['ignore', 'ignore', 'inherit'] });

// Levels and impostors per variant, instanced.
const kImpostorTrees = 200;
execFileSync(cli, ['forest', '-o', path.join(work, 'far.glb'), '--count', String(kImpostorTrees), '--variants',
                   String(kVariants), '--lods', '1', '--impostor', '--gpu-instancing', '--seed', '3', '--quiet'],
             { stdio: ['ignore', 'ignore', 'inherit'] });

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
let failures = 0;
const errors = [];
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('response', (res) => {
    if (res.status() >= 400 && !res.url().endsWith('/favicon.ico')) errors.push(`${res.status()} ${res.url()}`);
  });
  await page.goto(`${server.url}/scene-view.html?view=forestView.js`);
  await page.waitForFunction(() => window.forestViewReady === true);
  const r = await page.evaluate(() => window.drawForest('/work/forest.glb', 512));
  const check = (label, ok, detail) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
    if (!ok) ++failures;
  };
  check('no errors', errors.length === 0, errors.join('; ') || 'none');
  check('one node per variant', r.roots.length === kVariants, `${r.roots.length} roots`);
  check('every part instanced', r.instanced === r.meshes && r.meshes > 0, `${r.instanced} of ${r.meshes} meshes`);
  // Each variant has a bark and a leaf part, each drawn once per tree.
  check('every tree drawn', r.trees === 2 * kTrees, `${r.trees} part instances for ${kTrees} trees`);
  check('draw calls', r.calls <= 2 * kVariants, `${r.calls} for ${kVariants} variants`);
  check('the forest shows', r.drawn > 0.05 * 512 * 512, `${r.drawn} px not sky`);
  const packed = await page.evaluate(() => window.drawForest('/work/packed.glb', 512));
  check('compressed: every tree drawn', packed.trees === r.trees && packed.calls === r.calls,
        `${packed.trees} part instances in ${packed.calls} calls`);
  // Trees in the wrong place or at the wrong size would change what covers the ground.
  check('compressed: the same forest', Math.abs(packed.drawn - r.drawn) <= 0.02 * r.drawn,
        `${packed.drawn} px not sky against ${r.drawn}`);
  // Framed from far, as the impostor level alone: each variant's quads
  // once per tree, in one call, showing leaves and bark rather than bare quads.
  const far = await page.evaluate(() => window.drawForest('/work/far.glb', 512, 2));
  check('impostors: no errors', errors.length === 0, errors.join('; ') || 'none');
  check('impostors: every tree drawn', far.trees === kImpostorTrees && far.calls <= kVariants,
        `${far.trees} instances for ${kImpostorTrees} trees in ${far.calls} calls`);
  check('impostors: leafy', far.drawn > 0.02 * 512 * 512 && far.leaf > 0.3 * far.drawn && far.bark > 0,
        `${far.drawn} px not sky, ${far.leaf} of leaf, ${far.bark} of bark`);
  if (picture) fs.writeFileSync(picture, Buffer.from(r.png.split(',')[1], 'base64'));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
