// --leaf-normals crown against the default flat normals, drawn by three.js
// under a directional light from the right (crownView.js): the crown's
// leaves must shade as one volume, the luminance steps between
// neighbouring cells clearly smaller than the flat normals' (relative to
// the mean luminance, so that a crown merely darker would not pass), its
// half away from the light clearly darker than the lit half, with the same
// leaf pixels.
// Usage: node crown_shading.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, finishChecks, launchBrowser, serveFiles, sourceDir } from './BrowserHarness.mjs';

const cli = process.argv[2];
const work = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-crown-'));
fs.mkdirSync(work, { recursive: true });
const run = (...args) => execFileSync(cli, args, { stdio: ['ignore', 'ignore', 'inherit'] });
const kSmoother = 0.7;
let failures = 0;
function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

const designs = { default: [], oak: [path.join(sourceDir, 'presets', 'oak.tree')] };
for (const [name, design] of Object.entries(designs)) {
  run('export', ...design, '-o', path.join(work, `${name}-flat.glb`));
  run('export', ...design, '--leaf-normals', 'crown', '-o', path.join(work, `${name}-crown.glb`));
}

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}/scene-view.html?view=crownView.js`);
  await page.waitForFunction(() => window.sceneViewReady === true);
  const shading = async (file) => {
    await page.evaluate((u) => window.loadModel(u), `/work/${file}`);
    return page.evaluate(() => window.measureShading(384));
  };
  for (const name of Object.keys(designs)) {
    const flat = await shading(`${name}-flat.glb`), crown = await shading(`${name}-crown.glb`);
    const detail = `roughness ${crown.roughness.toFixed(3)} crown, ${flat.roughness.toFixed(3)} flat; ` +
                   `${crown.leaves} and ${flat.leaves} leaf px, mean luminance ${crown.meanLuminance.toFixed(1)} and ${flat.meanLuminance.toFixed(1)}`;
    check(`${name}: crown shades smoother`, flat.leaves > 1000 && crown.roughness < kSmoother * flat.roughness, detail);
    check(`${name}: crown has a shaded side`, crown.shaded < 0.5 * crown.lit,
          `leaves away from the light ${crown.shaded.toFixed(1)}, lit ${crown.lit.toFixed(1)} (flat ${flat.shaded.toFixed(1)} and ${flat.lit.toFixed(1)})`);
    check(`${name}: the same leaves`, Math.abs(crown.leaves - flat.leaves) <= 0.02 * flat.leaves, detail);
  }
} finally {
  await browser.close();
  server.close();
}
finishChecks(failures, work, process.argv[3]);
