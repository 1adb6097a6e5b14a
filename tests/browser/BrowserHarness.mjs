// Headless Chromium for tests and pictures: a small static file server on
// 127.0.0.1 and a browser driven by playwright-core. Shared by every script
// that needs a real WebGL client (three.js) to look at our files.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
export const sourceDir = path.resolve(here, '..', '..');
export const browserTools = path.join(sourceDir, 'tools', 'browser', 'node_modules');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.json': 'application/json',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.glb': 'model/gltf-binary', '.gltf': 'model/gltf+json',
  '.bin': 'application/octet-stream', '.wasm': 'application/wasm', '.cjs': 'text/javascript',
};

// Serves each mount (URL prefix -> folder) read-only; resolves to
// { url, close }. Paths that leave their folder are refused.
export function serveFiles(mounts) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (!url.startsWith(prefix)) continue;
      const file = path.resolve(folder, '.' + url.slice(prefix.length - 1));
      if (!file.startsWith(path.resolve(folder))) break;
      fs.readFile(file, (err, data) => {
        if (err) {
          res.writeHead(404);
          res.end('not found: ' + url);
          return;
        }
        const type = types[path.extname(file)] || 'application/octet-stream';
        // One byte range, as a client loading a file in pieces asks for it.
        const range = /^bytes=(\d+)-(\d*)$/.exec(req.headers.range || '');
        if (range) {
          const start = Number(range[1]), end = range[2] ? Math.min(Number(range[2]), data.length - 1) : data.length - 1;
          res.writeHead(206, { 'Content-Type': type, 'Content-Range': `bytes ${start}-${end}/${data.length}`,
                               'Accept-Ranges': 'bytes' });
          res.end(data.subarray(start, end + 1));
          return;
        }
        res.writeHead(200, { 'Content-Type': type, 'Accept-Ranges': 'bytes' });
        res.end(data);
      });
      return;
    }
    res.writeHead(404);
    res.end('not found: ' + url);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

// The Chromium to drive: $CHROMIUM, else the first on PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to its path');
}

// A fresh headless browser with software WebGL; close() also removes its profile.
export async function launchBrowser() {
  const require = createRequire(path.join(browserTools, 'x.js'));
  const { chromium } = require('playwright-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async newPage() {
      const page = await context.newPage();
      page.on('pageerror', (e) => console.error('page error:', e.message));
      return page;
    },
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The import map a page needs to load three.js and its add-ons from /node_modules/.
export const threeImportMap = JSON.stringify({
  imports: { three: '/node_modules/three/build/three.module.js', 'three/addons/': '/node_modules/three/examples/jsm/' },
});

// Ends a checking script: exit 1 on failures, keeping the work folder to look
// at; otherwise the folder goes unless the caller named it.
export function finishChecks(failures, work, named) {
  if (failures) {
    console.error(`${failures} check(s) failed; files in ${work}`);
    process.exit(1);
  }
  if (!named) fs.rmSync(work, { recursive: true, force: true });
}
