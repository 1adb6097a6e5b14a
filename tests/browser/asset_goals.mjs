// The exported tree as two clients draw it, for the default tree and every
// preset: the plain and the compressed GLB, drawn by three.js and by
// Babylon.js in headless Chromium at 512 px (lighting off, sky): the leaf
// share within 10 % of the exact tessellation's in the same client (GLU's
// rings, which the lean mesh's welding leaves alone; against the window's
// own, three.js reads willow's translucent leaves 10.5 % apart either way),
// and the bark's silhouette (the pixels of the picture without leaves)
// within 5 % of the window's.
// Usage: node asset_goals.mjs FERNWICK_CLI [WORK_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { finishChecks, launchBrowser, serveFiles, sourceDir, browserTools } from './BrowserHarness.mjs';
import { openBabylon } from './BabylonClient.mjs';

const cli = process.argv[2];
const work = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-goals-'));
fs.mkdirSync(work, { recursive: true });
const run = (...args) => execFileSync(cli, args, { stdio: ['ignore', 'ignore', 'inherit'] });
const kLeafShare = 0.1, kBark = 0.05, kSize = 512;
let failures = 0;
function check(label, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}: ${detail}`);
  if (!ok) ++failures;
}

const designs = [['default', []]];
for (const f of fs.readdirSync(path.join(sourceDir, 'presets')).filter((f) => f.endsWith('.tree')).sort()) {
  designs.push([path.basename(f, '.tree'), [path.join(sourceDir, 'presets', f)]]);
}
const files = [['exact', ['--exact-tessellation']], ['plain', []], ['compressed', ['--compress']]];

const server = await serveFiles({ '/node_modules/': browserTools, '/work/': work,
                                  '/': path.join(sourceDir, 'tests', 'browser') });
const browser = await launchBrowser();
const three = await browser.newPage();
await three.goto(`${server.url}/scene-view.html`);
await three.waitForFunction(() => window.sceneViewReady === true);
const babylon = await openBabylon(browser, server.url);

function compare(label, win, exact, client) {
  const share = Math.abs(client.leafShare - exact.leafShare) / Math.max(exact.leafShare, 1e-9);
  check(`${label} leaf share`, share <= kLeafShare,
        `${(100 * client.leafShare).toFixed(1)} % against the exact file's ${(100 * exact.leafShare).toFixed(1)} % ` +
        `(the window's ${(100 * win.leafShare).toFixed(1)} %)`);
  const bark = Math.abs(client.barkPixels - win.barkPixels) / Math.max(win.barkPixels, 1);
  check(`${label} bark pixels`, bark <= kBark,
        `${client.barkPixels} against the window's ${win.barkPixels} (${(100 * bark).toFixed(1)} % apart)`);
}

for (const [name, design] of designs) {
  const base = path.join(work, name);
  const common = [...design, '--size', `${kSize}x${kSize}`, '--no-lighting', '--quiet'];
  run('render', ...common, '--background', 'sky', '-o', `${base}.png`);
  run('render', ...common, '--background', 'sky', '--no-leaves', '-o', `${base}_bare.png`);
  run('render', ...common, '--background', 'white', '-o', `${base}_white.png`);
  const url = `/work/${name}`;
  const win = await three.evaluate((u) => window.measureWindow(`${u}.png`, `${u}_bare.png`, `${u}_white.png`), url);
  const exact = {};
  for (const [kind, extra] of files) {
    const file = `${name}_${kind}.glb`;
    run('export', ...design, ...extra, '-o', path.join(work, file));
    await three.evaluate((u) => window.loadModel(u), `/work/${file}`);
    const drawn = { 'three.js': await three.evaluate(([s, b]) => window.measureModel(s, b), [kSize, win.background]) };
    const loaded = await babylon.load(`/work/${file}`);
    check(`Babylon.js loads ${file}`, !loaded.error, loaded.error || 'loaded');
    if (!loaded.error) drawn['Babylon.js'] = await babylon.measure(kSize, win.background);
    for (const [client, m] of Object.entries(drawn)) {
      if (kind === 'exact') exact[client] = m;
      else if (exact[client]) compare(`${client} ${name} ${kind}`, win, exact[client], m);
    }
  }
}

await browser.close();
server.close();
finishChecks(failures, work, process.argv[3]);
