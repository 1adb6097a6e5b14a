// The impostor against the tree in real clients: exports with an impostor
// drawn by three.js and Babylon.js in headless Chromium, each level's mesh
// on its own. At the impostor's switch (the tree that share of a full-HD
// view's 1,080 rows tall) it covers as many pixels as the level before it,
// within 25 %, seen from the side; seen from above, at least half of what
// LOD0 covers.
// Usage: node impostor_coverage.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openBabylon } from './BabylonClient.mjs';
import { browserTools, finishChecks, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';

const cli = process.argv[2];
const work = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-impostor-'));
fs.mkdirSync(work, { recursive: true });
const kSide = 0.25, kAbove = 0.5, kViewRows = 1080;
const sky = [158, 200, 240];
let failures = 0;

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(`${server.url}/scene-view.html`);
await page.waitForFunction(() => window.sceneViewReady === true);
const babylon = await openBabylon(browser, server.url);

function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

// Pixels pooled over pictures of five neighbouring sizes: a tree a few
// dozen pixels tall falls on the pixel grid by chance.
async function pooled(centre, draw) {
  let sum = 0;
  for (const d of [-2, -1, 0, 1, 2]) sum += await draw(centre + d);
  return sum;
}

// Each client draws one level alone: three.js its mesh picked by name,
// Babylon.js the file loaded with only the lowest levels (MSFT_lod's
// highest of them is drawn). Each gives { before, side, lod0, above } and
// whether the three levels it drew are three meshes.
const clients = {
  async three(file, last, share) {
    await page.evaluate((url) => window.loadModel(url), `/work/${file}`);
    const mesh = (size, name, view) => page.evaluate(([s, b, m, v, a]) => window.meshPixels(s, b, m, v, a),
                                                     [size, sky, name, view, 'tree_LOD0']);
    const size = sizeAt(share, (await mesh(512, 'tree_LOD0', 'side')).height);
    const drawn = (name, view) => pooled(size, async (s) => (await mesh(s, name, view)).tree);
    return { before: await drawn(`tree_LOD${last}`, 'side'), side: await drawn(`tree_LOD${last + 1}`, 'side'),
             lod0: await drawn('tree_LOD0', 'above'), above: await drawn(`tree_LOD${last + 1}`, 'above'),
             distinct: true };
  },
  async babylon(file, last, share) {
    const load = async (levels) => {
      const r = await babylon.load(`/work/${file}`, 60000, levels);
      if (r.error) throw new Error(`Babylon.js cannot load ${file}: ${r.error}`);
      return r;
    };
    const { min, max, vertices: lod0Vertices } = await load(last + 2);
    const size = sizeAt(share, (await babylon.measure(512, sky)).height);
    const drawn = (camera) => pooled(size, async (s) => (await babylon.measure(s, sky, camera)).treePixels);
    // Straight down on the axis (a hair off it, for the camera's up), the
    // top as far below the eye as the window's camera is from the axis.
    const x = (min[0] + max[0]) / 2, z = (min[2] + max[2]) / 2;
    const fromAbove = { position: [x, max[1] + 15, z], target: [x, min[1], z - 1e-3], fov: 90, near: 1,
                        far: 100 + max[1] - min[1] };
    const lod0 = await drawn(fromAbove);
    const lastLevel = await load(2);
    const before = await drawn(null);
    const impostor = await load(1);
    const counts = new Set([lod0Vertices, lastLevel.vertices, impostor.vertices]);
    return { before, side: await drawn(null), lod0, above: await drawn(fromAbove),
             distinct: counts.size === (last === 0 ? 2 : 3) };
  },
};

// The picture size at which a tree `height` rows tall at 512 is `share` of a full-HD view.
function sizeAt(share, height) {
  return Math.max(16, Math.round((512 * share * kViewRows) / height));
}

const designs = {
  default: [],
  oak: [path.join(sourceDir, 'presets', 'oak.tree')],
  spruce: [path.join(sourceDir, 'presets', 'spruce.tree')],
};
// Designs, chains and the share of the view at which their impostor takes
// over. The spruce's sparse cone at its later switch needs the cutoff of
// the smaller levels it is drawn at there (0.6 of LOD2 27 rows tall with
// the first switch's).
const cases = [
  ['default', ['--impostor'], 0.08], ['default', ['--lods', '2', '--impostor'], 0.025],
  ['oak', ['--impostor'], 0.08], ['oak', ['--lods', '2', '--impostor'], 0.025],
  ['spruce', ['--impostor'], 0.08], ['spruce', ['--lods', '2', '--impostor'], 0.025],
];
for (const [name, options, share] of cases) {
  const file = `${name}_${options.length}.glb`;
  execFileSync(cli, ['export', ...designs[name], ...options, '-o', path.join(work, file)],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  const last = options.length === 1 ? 0 : Number(options[1]);
  for (const [client, measure] of Object.entries(clients)) {
    const { before, side, lod0, above, distinct } = await measure(file, last, share);
    const label = `${client}: ${name} ${options.join(' ')} at ${(share * kViewRows).toFixed(0)} rows`;
    if (!distinct) check(`${label}: each level drawn alone`, false, 'the same mesh came back for two levels');
    check(`${label} from the side`, before > 0 && Math.abs(side - before) <= kSide * before,
          `impostor ${side} px, LOD${last} ${before} px (${(side / before).toFixed(2)} x)`);
    check(`${label} from above`, lod0 > 0 && above >= kAbove * lod0,
          `impostor ${above} px, LOD0 ${lod0} px (${(above / lod0).toFixed(2)} x)`);
  }
}

await browser.close();
server.close();
finishChecks(failures, work, process.argv[3]);
