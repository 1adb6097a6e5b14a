// A forest in a real client: 100 trees of a few variants written with
// GPU instancing, loaded by three.js in headless Chromium. It must load
// without an error, draw every tree (the instances of each part add up to
// the count per part) and need at most two draw calls per variant, level
// and cell (bark and leaves), where one mesh per tree would need hundreds.
// With levels and impostors, the impostor level alone draws every tree.
// Cut into cells, a larger forest seen from inside draws only the cells in
// view, and from outside every tree, as the forest of one cell does.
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

// A forest of several cells, and the same as one cell across the whole area:
// young trees, since the cells' rule needs many copies, not large ones.
const kCellTrees = 300, kCellArea = 500;
const cellArgs = ['--count', String(kCellTrees), '--variants', String(kVariants), '--area', `${kCellArea}x${kCellArea}`,
                  '--set', 'treeAge=250', '--gpu-instancing', '--seed', '3', '--quiet'];
execFileSync(cli, ['forest', '-o', path.join(work, 'cells.glb'), ...cellArgs], { stdio: ['ignore', 'ignore', 'inherit'] });
execFileSync(cli, ['forest', '-o', path.join(work, 'whole.glb'), ...cellArgs, '--cell', String(kCellArea)],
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
  check('a node per cell', r.roots.length > 0 && r.roots.every((n) => /^cell_\d+_\d+$/.test(n)),
        r.roots.join(' '));
  check('every part instanced', r.instanced === r.meshes && r.meshes > 0, `${r.instanced} of ${r.meshes} meshes`);
  // Each variant has a bark and a leaf part, each drawn once per tree.
  check('every tree drawn', r.trees === 2 * kTrees, `${r.trees} part instances for ${kTrees} trees`);
  check('draw calls', r.calls <= 2 * kVariants * r.roots.length,
        `${r.calls} for ${kVariants} variants in ${r.roots.length} cells`);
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
  check('impostors: every tree drawn', far.trees === kImpostorTrees && far.calls <= kVariants * far.roots.length,
        `${far.trees} instances for ${kImpostorTrees} trees in ${far.calls} calls, ${far.roots.length} cells`);
  check('impostors: leafy', far.drawn > 0.02 * 512 * 512 && far.leaf > 0.3 * far.drawn && far.bark > 0,
        `${far.drawn} px not sky, ${far.leaf} of leaf, ${far.bark} of bark`);
  // Cells: from inside, the batches of cells out of view are left out.
  const inside = { position: [0, 10, 0], target: [kCellArea, 10, 0.3 * kCellArea], fov: 60, near: 0.5,
                   far: 2 * kCellArea };
  const within = await page.evaluate(([u, c]) => window.viewForest(u, 256, c, 1), ['/work/cells.glb', inside]);
  const across = await page.evaluate(([u, c]) => window.viewForest(u, 256, c, 1), ['/work/whole.glb', inside]);
  check('cells: inside draws fewer', within.all === 2 * kCellTrees && within.seen > 0 && within.seen < 0.6 * within.all &&
        within.triangles < 0.6 * across.triangles,
        `${within.seen} of ${within.all} part instances in view, ${within.triangles} triangles against ` +
        `${across.triangles} of one cell`);
  check('one cell: inside draws all', across.seen === across.all, `${across.seen} of ${across.all}`);
  // From outside, far enough for the whole area (and the crowns above it) to be in view.
  const reach = 0.75 * kCellArea, away = reach / Math.sin(Math.PI / 6);
  const outside = { position: [0, 0.7 * away, 0.7 * away], target: [0, 0, 0], fov: 60, near: 1, far: 4 * away };
  const over = await page.evaluate(([u, c]) => window.viewForest(u, 256, c, 1), ['/work/cells.glb', outside]);
  check('cells: outside draws every tree', over.seen === over.all && over.triangles === across.triangles,
        `${over.seen} of ${over.all} part instances, ${over.triangles} triangles against ${across.triangles}`);
  const cellsFar = await page.evaluate(() => window.drawForest('/work/cells.glb', 256));
  const wholeFar = await page.evaluate(() => window.drawForest('/work/whole.glb', 256));
  check('cells: the picture of one cell', cellsFar.roots.length > 1 && cellsFar.trees === wholeFar.trees &&
        Math.abs(cellsFar.drawn - wholeFar.drawn) <= 0.01 * wholeFar.drawn,
        `${cellsFar.roots.length} cells, ${cellsFar.drawn} px not sky against ${wholeFar.drawn}`);
  if (picture) fs.writeFileSync(picture, Buffer.from(r.png.split(',')[1], 'base64'));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
