// What the page fetches before its first export, as make run-web serves
// it: no part of the exporter, every script and the module compressed,
// and 400 KB in all; the first export then starts the exporter's worker.
// usage: node page_weight.js SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const path = require('path');
const { runChecks, runMain } = require('./page_checks.js');
const { watchNetwork } = require(path.resolve(__dirname, '../../web/chromium.js'));

const [site, work] = process.argv.slice(2);
// The goal for the page before its first export, in bytes as sent.
const PAGE_BYTES = 400e3;
let seen;

const names = () => [...seen.values()].map((r) => new URL(r.url).pathname.slice(1));

const checks = {
    async beforeExport() {
        const exporter = names().filter((n) => /glb|GLTFExporter|meshopt/.test(n));
        const plain = [...seen.values()].filter((r) => /\.(js|wasm|css|html)$/.test(new URL(r.url).pathname) && !['gzip', 'br'].includes(r.encoding));
        let sent = 0;
        for (const r of seen.values()) sent += r.sent;
        assert.deepStrictEqual(exporter, [], 'the exporter loads with the page');
        assert.deepStrictEqual(plain.map((r) => r.url), [], 'these were sent uncompressed');
        assert.ok(sent <= PAGE_BYTES, `the page took ${sent} bytes before its first export: ${names().join(', ')}`);
    },

    async firstExport(page) {
        // The writer lives in the export worker, which only the first export starts.
        assert.deepStrictEqual(page.workers().map((w) => w.url()), [], 'a worker runs before the first export');
        const started = page.waitForEvent('worker', { timeout: 60e3 });
        const bytes = await page.evaluate(async () => (await window.fernwick.exportGlb({})).byteLength);
        const worker = await started;
        assert.ok(bytes > 0, 'the first export gave no file');
        assert.ok(/export-worker\.js$/.test(worker.url()), 'the first export started ' + worker.url());
    },
};

runMain(() => runChecks(site, work, checks, { async beforeLoad(page) { seen = await watchNetwork(page); } }));
