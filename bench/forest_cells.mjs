// Times an instanced forest's frames in three.js and Babylon.js (headless
// Chromium, software GL) from three cameras: inside the forest, above it
// seeing the whole, and at its edge facing away; once per cell side, a side
// as wide as the area standing for one batch per variant across the whole.
// Usage: node bench/forest_cells.mjs FERNWICK_CLI [COUNT [SIDE [CELL...]]]
// (default 10000 trees over 3000x3000 m; cells: the whole area and the
// default). FRAMES=N frames timed per camera (default 2; 0: three.js's
// counts of what is in view alone, nothing drawn); WARMUP=0: no first frame
// left out of the timing (for frames of minutes).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { browserTools, launchBrowser, serveFiles, sourceDir } from '../tests/browser/BrowserHarness.mjs';

const [cli, count = '10000', side = '3000', ...cellArgs] = process.argv.slice(2);
const cells = cellArgs.length ? cellArgs : [side, 'default'];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-cells-'));
const s = Number(side), far = 1.5 * s;  // far enough for the whole area and its crowns to be in view
const cameras = {
  inside: { position: [0, 10, 0], target: [s, 10, s * 0.3], fov: 60, near: 0.5, far: 2 * s },
  outside: { position: [0, 0.7 * far, 0.7 * far], target: [0, 0, 0], fov: 60, near: 1, far: 4 * far },
  away: { position: [0, 10, 0.55 * s], target: [0, 10, 2 * s], fov: 60, near: 0.5, far: 2 * s },
};
const kSize = 256, kFrames = Number(process.env.FRAMES ?? 2), kWarm = process.env.WARMUP !== '0';

const files = cells.map((cell) => {
  const file = path.join(work, `cell-${cell}.glb`);
  const args = ['forest', '-o', file, '--count', count, '--area', `${side}x${side}`, '--gpu-instancing',
                '--seed', '3', '--quiet'];
  if (cell !== 'default') args.push('--cell', cell);
  const said = execFileSync(cli, args, { encoding: 'utf8' }).trim();
  return { cell, file, said };
});

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
try {
  const three = await browser.newPage();
  await three.goto(`${server.url}/scene-view.html?view=forestView.js`);
  await three.waitForFunction(() => window.forestViewReady === true);
  const babylon = await browser.newPage();
  await babylon.goto(`${server.url}/babylon-view.html`);
  await babylon.waitForFunction(() => window.babylonViewReady === true);
  for (const { cell, file, said } of files) {
    console.log(`${said}  (--cell ${cell})`);
    const url = `/work/${path.basename(file)}`;
    const loaded = kFrames ? await babylon.evaluate((u) => window.babylonLoad(u, 0), url) : {};
    if (loaded.error) throw new Error(`Babylon.js cannot load ${url}: ${loaded.error}`);
    for (const [name, camera] of Object.entries(cameras)) {
      const t = await three.evaluate(([u, c, n, f, w]) => window.viewForest(u, n, c, f, w),
                                     [url, camera, kSize, kFrames, kWarm]);
      if (!kFrames) {
        console.log(`  ${name.padEnd(8)} three.js ${String(t.meshesSeen).padStart(5)} meshes in view, ` +
                    `${t.seen} of ${t.all} part instances`);
        continue;
      }
      const b = await babylon.evaluate(([c, n, f, w]) => window.babylonFrames(n, c, f, w),
                                       [camera, kSize, kFrames, kWarm]);
      console.log(`  ${name.padEnd(8)} three.js ${t.ms.toFixed(0).padStart(6)} ms, ${String(t.calls).padStart(5)} calls, ` +
                  `${(t.triangles / 1e6).toFixed(1).padStart(6)} M triangles, ${t.seen} of ${t.all} part instances | ` +
                  `Babylon.js ${b.ms.toFixed(0).padStart(6)} ms, ${String(b.calls).padStart(5)} calls, ` +
                  `${b.meshes} meshes, ${b.instances} instances`);
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
