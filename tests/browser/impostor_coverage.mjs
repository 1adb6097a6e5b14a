// The impostor against the tree in a real client: exports with an impostor
// drawn by three.js in headless Chromium, each level's mesh on its own. At
// the impostor's switch (the tree that share of a full-HD view's 1,080
// rows tall) it covers as many pixels as the level before it, within 25 %,
// seen from the side; seen from above, at least half of what LOD0 covers.
// Usage: node impostor_coverage.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';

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

function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

// Pixels of a mesh pooled over pictures of five neighbouring sizes: a tree
// a few dozen pixels tall falls on the pixel grid by chance.
async function pooled(centre, mesh, view) {
  let sum = 0;
  for (const d of [-2, -1, 0, 1, 2]) {
    sum += (await page.evaluate(([s, b, m, v, a]) => window.meshPixels(s, b, m, v, a),
                                [centre + d, sky, mesh, view, 'tree_LOD0'])).tree;
  }
  return sum;
}

const designs = {
  default: [],
  oak: [path.join(sourceDir, 'presets', 'oak.tree')],
  spruce: [path.join(sourceDir, 'presets', 'spruce.tree')],
};
// Designs, chains and the share of the view at which their impostor takes
// over.
const cases = [
  ['default', ['--impostor'], 0.08], ['default', ['--lods', '2', '--impostor'], 0.025],
  ['oak', ['--impostor'], 0.08], ['oak', ['--lods', '2', '--impostor'], 0.025],
  ['spruce', ['--impostor'], 0.08], ['spruce', ['--lods', '2', '--impostor'], 0.025],
];
for (const [name, options, share] of cases) {
  const design = designs[name];
  const file = `${name}_${options.length}.glb`;
  execFileSync(cli, ['export', ...design, ...options, '-o', path.join(work, file)],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  await page.evaluate((url) => window.loadModel(url), `/work/${file}`);
  const last = options.length === 1 ? 0 : Number(options[1]);
  const { height } = await page.evaluate(([b]) => window.meshPixels(512, b, 'tree_LOD0', 'side'), [sky]);
  const size = Math.max(16, Math.round((512 * share * kViewRows) / height));
  const impostor = `tree_LOD${last + 1}`;
  const label = `${name} ${options.join(' ')} at ${(share * kViewRows).toFixed(0)} rows`;
  const before = await pooled(size, `tree_LOD${last}`, 'side');
  const side = await pooled(size, impostor, 'side');
  check(`${label} from the side`, before > 0 && Math.abs(side - before) <= kSide * before,
        `impostor ${side} px, LOD${last} ${before} px (${(side / before).toFixed(2)} x)`);
  const lod0 = await pooled(size, 'tree_LOD0', 'above');
  const above = await pooled(size, impostor, 'above');
  check(`${label} from above`, lod0 > 0 && above >= kAbove * lod0,
        `impostor ${above} px, LOD0 ${lod0} px (${(above / lod0).toFixed(2)} x)`);
}

await browser.close();
server.close();
if (failures) {
  console.error(`${failures} check(s) failed; files in ${work}`);
  process.exit(1);
}
if (!process.argv[3]) fs.rmSync(work, { recursive: true, force: true });
