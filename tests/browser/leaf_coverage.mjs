// Leaves in a real client: each design exported as .glb, drawn by three.js
// in headless Chromium and compared with the window's own picture (lighting
// off, sky background) of the same design and size: the share of the
// tree's pixels that are leaf within 20 %, their mean colour within 12
// levels, close up and far away; along a chain of levels at each switch;
// a compressed export drawn as the plain one is; and an OBJ.
// Usage: node leaf_coverage.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, finishChecks, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';

const cli = process.argv[2];
const work = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-leaves-'));
fs.mkdirSync(work, { recursive: true });
const run = (...args) => execFileSync(cli, args, { stdio: ['ignore', 'ignore', 'inherit'] });

const kShare = 0.2, kColour = 12;
// Switches as a full-HD viewer (1080 rows) meets them: the tree this share of its rows tall.
const kViewRows = 1080;
let failures = 0;

const server = await serveFiles({
  '/node_modules/': browserTools,
  '/work/': work,
  '/': path.join(sourceDir, 'tests', 'browser'),
});
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(`${server.url}/scene-view.html`);
await page.waitForFunction(() => window.sceneViewReady === true);

function windowPicture(name, design, size) {
  const base = path.join(work, `${name}_${size}`);
  const common = [...design, '--size', `${size}x${size}`, '--no-lighting', '--quiet'];
  run('render', ...common, '--background', 'sky', '-o', `${base}.png`);
  run('render', ...common, '--background', 'sky', '--no-leaves', '-o', `${base}_bare.png`);
  run('render', ...common, '--background', 'white', '-o', `${base}_white.png`);
  const url = `/work/${path.basename(base)}`;
  return page.evaluate((u) => window.measureWindow(`${u}.png`, `${u}_bare.png`, `${u}_white.png`), url);
}

function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

const fmt = (c) => c.map((v) => v.toFixed(0)).join(',');
function compare(label, win, client) {
  const share = Math.abs(client.leafShare - win.leafShare) / Math.max(win.leafShare, 1e-9);
  check(`${label} leaf share`, share <= kShare,
        `three.js ${(100 * client.leafShare).toFixed(1)} % of ${client.treePixels} px, window ${(100 * win.leafShare).toFixed(1)} % of ${win.treePixels} px`);
  const colour = Math.max(...client.leafColor.map((c, k) => Math.abs(c - win.leafColor[k])));
  check(`${label} leaf colour`, colour <= kColour,
        `three.js ${fmt(client.leafColor)}, window ${fmt(win.leafColor)} (seen over the sky ${fmt(win.seenColor)}; ${colour.toFixed(1)} levels apart)`);
}

// Measures of several pictures as one: shares and colours weighted by pixels.
function pool(ms) {
  const tree = ms.reduce((a, m) => a + m.treePixels, 0);
  const leaf = ms.reduce((a, m) => a + m.leafShare * m.treePixels, 0);
  const colour = (key) => [0, 1, 2].map((k) => ms.reduce((a, m) => a + m[key][k] * m.leafShare * m.treePixels, 0) / leaf);
  const out = { treePixels: tree, leafShare: leaf / tree, leafColor: colour('leafColor'),
                height: Math.round(ms.reduce((a, m) => a + m.height, 0) / ms.length) };
  if (ms[0].seenColor) out.seenColor = colour('seenColor');
  return out;
}

async function exportTree(name, design, extra) {
  const file = path.join(work, `${name}.glb`);
  run('export', ...design, ...extra, '-o', file);
  await page.evaluate((url) => window.loadModel(url), `/work/${name}.glb`);
}

const designs = [
  ['default', []],
  ['oak', [path.join(sourceDir, 'presets', 'oak.tree')]],
  ['spruce', [path.join(sourceDir, 'presets', 'spruce.tree')]],
];

let defaultTree = null;  // the default tree's plain measure and its background, framed close
for (const [name, design] of designs) {
  await exportTree(name, design, []);
  const near = await windowPicture(name, design, 512);
  const client = await page.evaluate(([s, b]) => window.measureModel(s, b), [512, near.background]);
  if (!defaultTree) defaultTree = { client, background: near.background };
  compare(`${name} at 512 x 512`, near, client);
  // The same camera in a smaller picture: the tree 128 rows tall.
  const size = Math.round((512 * 128) / near.height);
  const far = await windowPicture(name, design, size);
  compare(`${name} ${far.height} px tall`, far,
          await page.evaluate(([s, b]) => window.measureModel(s, b), [size, far.background]));
}

// Compressed, the tree draws as the plain one does once the client's
// meshopt decoder has unpacked it: as many pixels of leaf and of bark.
{
  await exportTree('packed', designs[0][1], ['--compress']);
  const plain = defaultTree.client;
  const packed = await page.evaluate(([s, b]) => window.measureModel(s, b), [512, defaultTree.background]);
  const leafPixels = (m) => m.leafShare * m.treePixels;
  const barkPixels = (m) => m.treePixels - leafPixels(m);
  const near = (a, b) => Math.abs(a - b) <= 0.02 * b;
  check('compressed default tree', near(leafPixels(packed), leafPixels(plain)) && near(barkPixels(packed), barkPixels(plain)),
        `leaf ${leafPixels(packed).toFixed(0)} px and bark ${barkPixels(packed).toFixed(0)} px against ` +
        `${leafPixels(plain).toFixed(0)} and ${barkPixels(plain).toFixed(0)} plain`);
}

// A chain of two lower levels and the impostor: at each switch both the
// level handing over and the one taking over look like the window.
{
  const [name, design] = designs[0];
  await exportTree('chain', design, ['--lods', '2', '--impostor']);
  const near = await windowPicture(name, design, 512);
  const switches = [[0.15, 0, 1], [0.05, 1, 2], [0.025, 2, 3]];
  for (const [share, from, to] of switches) {
    // A tree a few dozen pixels tall falls on the pixel grid by chance:
    // pictures of five neighbouring sizes are pooled.
    const centre = Math.max(16, Math.round((512 * share * kViewRows) / near.height));
    const sizes = [-2, -1, 0, 1, 2].map((d) => centre + d);
    const wins = [];
    for (const size of sizes) wins.push(await windowPicture(name, design, size));
    const win = pool(wins);
    const levels = to === 3 ? [from] : [from, to];
    for (const level of levels) {
      const clients = [];
      for (const [i, size] of sizes.entries()) {
        clients.push(await page.evaluate(([s, b, l]) => window.measureModel(s, b, l), [size, wins[i].background, level]));
      }
      compare(`chain LOD${level} at ${win.height} px tall`, win, pool(clients));
    }
    if (to === 3) {
      // Far away the impostor's pixels are its mipmaps' blend of leaf and
      // bark: as many pixels as the level before, of the same mean colour.
      const seen = async (level) => {
        const ms = [];
        for (const [i, size] of sizes.entries()) {
          ms.push(await page.evaluate(([s, b, l]) => window.treeColourOf(s, b, l), [size, wins[i].background, level]));
        }
        const tree = ms.reduce((a, m) => a + m.tree, 0);
        return { tree, colour: [0, 1, 2].map((k) => ms.reduce((a, m) => a + m.colour[k] * m.tree, 0) / tree) };
      };
      const lod = await seen(from), impostor = await seen(to);
      const apart = Math.max(...impostor.colour.map((c, k) => Math.abs(c - lod.colour[k])));
      check(`impostor against LOD${from} at ${win.height} px tall`,
            lod.tree > 0 && Math.abs(impostor.tree - lod.tree) <= 0.25 * lod.tree && apart <= kColour,
            `${impostor.tree} px of ${fmt(impostor.colour)} against ${lod.tree} px of ${fmt(lod.colour)}`);
    }
  }
}

// OBJ through three.js's OBJLoader and MTLLoader, the leaf material set
// up as the README says (MTL has no words for double-sided or alpha-tested).
for (const [name, design] of designs.slice(0, 2)) {
  const base = path.join(work, `${name}_obj`);
  run('export', ...design, '-o', `${base}.obj`);
  await page.evaluate(([o, m]) => window.loadObj(o, m), [`/work/${name}_obj.obj`, `/work/${name}_obj.mtl`]);
  const near = await windowPicture(name, design, 512);
  compare(`${name} OBJ at 512 x 512`, near,
          await page.evaluate(([s, b]) => window.measureModel(s, b), [512, near.background]));
  const size = Math.round((512 * 128) / near.height);
  const far = await windowPicture(name, design, size);
  compare(`${name} OBJ ${far.height} px tall`, far,
          await page.evaluate(([s, b]) => window.measureModel(s, b), [size, far.background]));
}

await browser.close();
server.close();
finishChecks(failures, work, process.argv[3]);
