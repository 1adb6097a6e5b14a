// The README's picture of the wind shader: a real export drawn by three.js
// in headless Chromium, at rest and in a gust.
// Usage: node docs/wind/shoot.mjs FERNWICK_CLI [OUT.png]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, serveFiles, sourceDir } from '../../tests/browser/BrowserHarness.mjs';

const cli = process.argv[2];
const out = process.argv[3] || path.join(sourceDir, 'docs', 'wind', 'wind.png');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-wind-'));
execFileSync(cli, ['export', '-o', path.join(work, 'tree.glb'), '--wind-data'], { stdio: 'inherit' });
const server = await serveFiles({ '/model/': work, '/': sourceDir });
const browser = await launchBrowser();
const page = await browser.newPage();
await page.setViewportSize({ width: 960, height: 480 });
await page.goto(`${server.url}/docs/wind/index.html?model=/model/tree.glb&compare=1&size=480&at=1.35`);
const ready = await page.waitForFunction(() => window.windReady, null, { timeout: 60000 });
const { meshes } = await ready.jsonValue();
if (!meshes) throw new Error('the export carries no wind data');
await page.locator('canvas').screenshot({ path: out });
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(`${out}: ${meshes} meshes swayed`);
