// The page's mesh export against fernwick-cli's, in headless Chromium: for
// the default tree, oak and two designs with levels, wind data and
// compression the page's GLB has the command line's JSON and decodes to
// its arrays and pictures, and validates clean; with an impostor, whose
// atlas the page draws with WebGL, the atlas shows what the command line's
// does; three.js draws its leaves as the window does; the Export button
// passes its options on; an empty tree is refused with the command line's
// message, a tree cut short gives its warning; Cancel stops an export.
// usage: node page_export.mjs FERNWICK_CLI SITE_FOLDER WORK_FOLDER
import assert from 'node:assert';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { browserTools, launchBrowser, serveFiles, sourceDir } from '../browser/BrowserHarness.mjs';

const require = createRequire(import.meta.url);
const { compareGlb } = require('./page_export_compare.js');
const [cli, site, work] = process.argv.slice(2);
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const oak = path.join(sourceDir, 'presets', 'oak.tree');
const run = (...args) => execFileSync(cli, args, { cwd: work, stdio: ['ignore', 'ignore', 'pipe'] });
const validate = (file) => execFileSync('node', [path.join(sourceDir, 'tests/cli/validate_gltf.js'),
    path.join(sourceDir, 'tools/gltf-validator'), file], { stdio: 'inherit' });

const server = await serveFiles({
    '/site/': site, '/node_modules/': browserTools, '/work/': work, '/': path.join(sourceDir, 'tests', 'browser'),
});
const browser = await launchBrowser();
const page = await browser.newPage();
const errors = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
await page.goto(`${server.url}/site/index.html`);
await page.waitForSelector('body[data-ready=true]', { timeout: 60000 });
const viewer = await browser.newPage();
await viewer.goto(`${server.url}/scene-view.html`);
await viewer.waitForFunction(() => window.sceneViewReady === true);

async function loadDesign(file) {
    const text = file ? fs.readFileSync(file, 'latin1') : null;
    await page.evaluate(async ([t, name]) => {
        if (t === null) {
            document.getElementById('default').click();
            // A design loaded here is not in a file: Default asks first.
            document.querySelector('#save-changes:not([hidden]) button[value=discard]')?.click();
        } else {
            await window.fernwick.loadTree(t, name);
        }
    }, [text, file ? path.basename(file) : '']);
    // Default fetches its images after the click.
    await page.waitForFunction(() => !document.querySelector('#status').textContent.includes('…'));
    await page.waitForTimeout(300);
}

// The page's GLB for options, written to work/NAME.glb; the time it took.
async function pageExport(name, options) {
    const { base64, ms } = await page.evaluate(async (options) => {
        const started = performance.now();
        const bytes = new Uint8Array(await window.fernwick.exportGlb(options));
        const ms = performance.now() - started;
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return { base64: btoa(text), ms };
    }, options);
    const file = path.join(work, `${name}.glb`);
    fs.writeFileSync(file, Buffer.from(base64, 'base64'));
    return { file, ms };
}

const cases = [
    ['default', null, {}, []],
    ['oak', oak, {}, []],
    ['default-levels', null, { lods: 2, windData: true, compress: true }, ['--lods', '2', '--wind-data', '--compress']],
    ['oak-levels', oak, { lods: 1, windData: true, compress: true, height: 12, barkDensity: 2 },
        ['--lods', '1', '--wind-data', '--compress', '--height', '12', '--bark-density', '2']],
    ['default-impostor', null, { impostor: true }, ['--impostor']],
    ['oak-impostor', oak, { lods: 2, impostor: true, compress: true }, ['--lods', '2', '--impostor', '--compress']],
];
for (const [name, design, options, flags] of cases) {
    await loadDesign(design);
    const { file, ms } = await pageExport(name, options);
    const native = path.join(work, `${name}-cli.glb`);
    run('export', ...(design ? [design] : []), ...flags, '-o', native);
    const { differences, compressed, agree } = await compareGlb(file, native, ['impostor']);
    assert.deepStrictEqual(differences, [], `${name}: the page's GLB against the command line's`);
    validate(file);
    const sizes = `${fs.statSync(file).size} bytes against ${fs.statSync(native).size}`;
    console.log(`ok ${name}: ${sizes}, ${ms.toFixed(0)} ms` + (compressed ? `; ${agree} of ${compressed} compressed views byte for byte` : ''));
}

// Leaves as three.js draws the page's file, against the window's picture.
// Each picture its own name: the viewer's cache keeps a name's first picture.
async function windowMeasure(name, design, size) {
    const base = path.join(work, `${name}_window_${size}`);
    const common = [...(design ? [design] : []), '--size', `${size}x${size}`, '--no-lighting', '--quiet'];
    run('render', ...common, '--background', 'sky', '-o', `${base}.png`);
    run('render', ...common, '--background', 'sky', '--no-leaves', '-o', `${base}_bare.png`);
    run('render', ...common, '--background', 'white', '-o', `${base}_white.png`);
    const url = `/work/${path.basename(base)}`;
    return viewer.evaluate((u) => window.measureWindow(`${u}.png`, `${u}_bare.png`, `${u}_white.png`), url);
}
for (const [name, design] of [['default', null], ['oak', oak]]) {
    await viewer.evaluate((url) => window.loadModel(url), `/work/${name}.glb`);
    let size = 512;
    for (const label of ['512 px', '128 px tall']) {
        const win = await windowMeasure(name, design, size);
        const client = await viewer.evaluate(([s, b]) => window.measureModel(s, b), [size, win.background]);
        const apart = Math.abs(client.leafShare - win.leafShare) / win.leafShare;
        assert.ok(apart <= 0.2, `${name} at ${label}: three.js ${client.leafShare}, the window ${win.leafShare}`);
        console.log(`ok ${name} leaves at ${label}: ${(100 * apart).toFixed(1)} % apart`);
        size = Math.round((512 * 128) / win.height);
    }
}

// The Export button with the page's own controls: the download is the
// command line's file for the same flags.
{
    await loadDesign(null);
    await page.selectOption('#export-lods', '1');
    await page.check('#export-compress');
    await page.fill('#export-height', '7.5');
    const download = page.waitForEvent('download');
    await page.click('#export');
    const file = path.join(work, 'button.glb');
    await (await download).saveAs(file);
    run('export', '--lods', '1', '--compress', '--height', '7.5', '-o', 'button-cli.glb');
    const { differences } = await compareGlb(file, path.join(work, 'button-cli.glb'));
    assert.deepStrictEqual(differences, [], 'the button\'s GLB against the command line\'s');
    await page.selectOption('#export-lods', '0');
    await page.uncheck('#export-compress');
    await page.fill('#export-height', '');
}

// Refusals carry the command line's messages, and nothing is downloaded.
{
    const refusal = (options) => page.evaluate((o) => window.fernwick.exportGlb(o).then(() => '', (e) => e.message), options);
    const cliMessage = (args) => {
        try {
            run('export', ...args, '-o', 'refused.glb');
        } catch (e) {
            return e.stderr.toString().trim().replace(/^fernwick-cli export: /, '');
        }
        return '';
    };
    await page.evaluate(() => window.fernwick.set('treeAge', 0));
    const empty = cliMessage(['--set', 'treeAge=0']);
    assert.match(empty, /no triangles/);
    assert.strictEqual(await refusal({}), empty);
    let downloads = 0;
    page.on('download', () => ++downloads);
    await page.click('#export');
    await page.waitForSelector('#message:not([hidden])');
    assert.strictEqual(await page.textContent('#message-text'), 'Cannot export the mesh: ' + empty);
    await page.click('#message-ok');
    assert.strictEqual(downloads, 0, 'an empty tree was downloaded');
    await loadDesign(null);
    for (const [options, wanted] of [[{ lods: 5 }, /^lods must be a whole number from 0 to 4, not 5$/],
        [{ lods: 1.5 }, /^lods must be/], [{ height: -1 }, /^height must be a number above 0/],
        [{ barkDensity: 'x' }, /^barkDensity must be .*, not x$/]]) {
        assert.match(await refusal(options), wanted, JSON.stringify(options));
    }
}

// A tree past the primitive budget: the button downloads its first part
// with the command line's warning, and the worker, grown large, is let go.
{
    const age = 2147483647;
    const native = spawnSync(cli, ['export', '--set', `treeAge=${age}`, '-o', path.join(work, 'huge-cli.glb')],
        { encoding: 'latin1' });
    const warning = /^fernwick-cli export: warning: (.*)$/m.exec(native.stderr);
    assert.ok(native.status === 0 && warning, 'the command line warns of a tree cut short: ' + native.stderr);
    await page.evaluate((a) => window.fernwick.set('treeAge', a), age);
    const download = page.waitForEvent('download', { timeout: 120000 });
    await page.click('#export');
    const file = path.join(work, 'huge.glb');
    await (await download).saveAs(file);
    await page.waitForSelector('#message:not([hidden])');
    assert.strictEqual(await page.textContent('#message-text'), 'Exported with a warning: ' + warning[1]);
    await page.click('#message-ok');
    // As much larger as the default tree's file: its PNGs alone.
    const apart = (a, b) => fs.statSync(path.join(work, a)).size - fs.statSync(path.join(work, b)).size;
    assert.strictEqual(apart('huge.glb', 'huge-cli.glb'), apart('default.glb', 'default-cli.glb'));
    for (let wait = 0; page.workers().length && wait < 50; ++wait) await page.waitForTimeout(100);
    assert.strictEqual(page.workers().length, 0, 'the grown export worker is kept');
    fs.rmSync(file);
    fs.rmSync(path.join(work, 'huge-cli.glb'));
}

// Cancel stops the worker; the next export runs in a fresh one.
{
    await loadDesign(oak);
    const cancelled = await page.evaluate(() => {
        const exporting = window.fernwick.exportGlb({ lods: 4 });
        document.getElementById('export-cancel').click();
        return exporting.then(() => '', (e) => e.message);
    });
    assert.strictEqual(cancelled, 'the export was cancelled');
    assert.strictEqual(await page.$('#export-progress'), null, 'the progress stays after Cancel');
    const { file } = await pageExport('after-cancel', {});
    const { differences } = await compareGlb(file, path.join(work, 'oak-cli.glb'));
    assert.deepStrictEqual(differences, [], 'the export after a cancel');
}

assert.deepStrictEqual(errors, [], 'the console holds errors');
await browser.close();
server.close();
console.log('the page exports what the command line exports');
