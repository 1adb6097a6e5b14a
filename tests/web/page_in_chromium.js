// The designer page in headless Chromium, served from 127.0.0.1: the tree
// is drawn, edits of a scalar and of a curve point reach the design and the
// picture, a preset loads and saves the bytes fernwick-cli writes, the GLB
// passes the Khronos validator, bad designs and images are refused with the
// window's messages, the largest sizes keep to the frame budget, and the
// console stays free of errors.
// usage: node page_in_chromium.js FERNWICK_CLI SITE_FOLDER PRESETS_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { openPage } = require(path.join(root, 'web/chromium.js'));
const { gltfDoc } = require(path.join(root, 'tests/cli/gltf_doc.js'));
const [cli, site, presets, work] = process.argv.slice(2);
const TRUNCATED = 'This design is too large to draw whole: only part of the tree is shown.';

// Pixels of the tree's canvas that differ from the sky by more than 8 levels.
// With sum, a checksum of the whole picture instead.
async function treePixels(page, sum = false) {
    return page.evaluate((sum) => {
        const source = document.querySelector('#view canvas');
        const c = document.createElement('canvas');
        c.width = source.width;
        c.height = source.height;
        const g = c.getContext('2d');
        g.drawImage(source, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        if (sum) {
            for (let i = 0; i < d.length; ++i) n = (n * 31 + d[i] * (i % 7 + 1)) >>> 0;
            return n;
        }
        for (let i = 0; i < d.length; i += 4) {
            if (Math.abs(d[i] - 68) > 8 || Math.abs(d[i + 1] - 121) > 8 || Math.abs(d[i + 2] - 137) > 8) ++n;
        }
        return n;
    }, sum);
}

// The bytes of window.fernwick.exportGlb(options), carried out of the page as base64.
async function exportedGlb(page, options) {
    const glb = await page.evaluate(async (options) => {
        const bytes = new Uint8Array(await window.fernwick.exportGlb(options));
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }, options);
    return Buffer.from(glb, 'base64');
}

// A GLB file's levels of detail: the JSON of its nodes named tree_LODk, and the
// triangles each holds in its own mesh and those of the nodes below it.
function glbLevels(file) {
    const json = gltfDoc(file);
    const triangles = (n) => {
        const node = json.nodes[n];
        let t = 0;
        if (node.mesh !== undefined) {
            for (const p of json.meshes[node.mesh].primitives) t += json.accessors[p.indices].count / 3;
        }
        for (const c of node.children || []) t += triangles(c);
        return t;
    };
    const levels = [];
    json.nodes.forEach((node, n) => {
        const m = /^tree_LOD(\d+)$/.exec(node.name || '');
        if (m) levels[Number(m[1])] = { node, index: n, triangles: triangles(n) };
    });
    return { json, levels };
}

// The next frame the page draws after an edit.
async function nextFrame(page) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

async function messageShown(page) {
    await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
    const text = await page.textContent('#message-text');
    await page.click('#message-ok');
    return text;
}

const started = Date.now();
const step = (what) => console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: ${what}`);

async function main() {
    fs.mkdirSync(work, { recursive: true });
    const problems = [];
    const { page, close } = await openPage(site, (page) => {
        page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
        page.on('pageerror', (e) => problems.push('page error: ' + e.message));
        page.on('crash', () => problems.push('the tab crashed'));
    });
    // The window's square view, for the pictures compared with fernwick-cli render's.
    await page.evaluate(() => window.fernwick.setViewSize(560, 560));
    try {
        // Drawn: a tree covers a good part of the sky.
        const drawn = await treePixels(page);
        assert.ok(drawn > 5000, `only ${drawn} pixels of tree`);

        // Drawn as the window draws it: against fernwick-cli render of the
        // same view, few pixels differ by more than 32 levels.
        const size = await page.evaluate(() => document.querySelector('#view canvas').width);
        execFileSync(cli, ['render', '--size', `${size}x${size}`, '-o', path.join(work, 'window.png')]);
        const far = await page.evaluate(async (png) => {
            const img = new Image();
            img.src = 'data:image/png;base64,' + png;
            await img.decode();
            const read = (source) => {
                const c = document.createElement('canvas');
                c.width = c.height = source.width;
                const g = c.getContext('2d');
                g.drawImage(source, 0, 0);
                return g.getImageData(0, 0, c.width, c.height).data;
            };
            const a = read(img), b = read(document.querySelector('#view canvas'));
            let n = 0;
            for (let i = 0; i < a.length; i += 4) {
                if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 32) ++n;
            }
            return n;
        }, fs.readFileSync(path.join(work, 'window.png')).toString('base64'));
        assert.ok(far < size * size * 0.01, `${far} pixels differ from the window's picture by more than 32 levels`);

        // A scalar typed into its box reaches the design and the picture.
        const before = await page.evaluate(() => window.fernwick.stats());
        await page.fill('#value-treeAge', '250');
        await nextFrame(page);
        const after = await page.evaluate(() => window.fernwick.stats());
        assert.strictEqual(await page.evaluate(() => window.fernwick.get().treeAge), 250);
        assert.ok(after.branches < before.branches, 'a younger tree has fewer branches');
        const younger = await treePixels(page);
        assert.ok(younger < drawn * 0.8 && younger > 100, `${younger} pixels of tree after the edit, ${drawn} before`);

        // Grow, orbit and wind each move the picture on the window's timer,
        // frame after frame: not one new picture and then a still one.
        for (const animation of ['grow', 'orbit', 'wind']) {
            // The frame that stopping the last animation asked for is drawn first.
            await nextFrame(page);
            const pictures = [await treePixels(page, true)];
            await page.check('#' + animation);
            // The timer's frames, until two have moved the picture or ten seconds passed.
            for (const end = Date.now() + 10000; pictures.length < 3 && Date.now() < end;) {
                await nextFrame(page);
                const now = await treePixels(page, true);
                if (now !== pictures[pictures.length - 1]) pictures.push(now);
            }
            await page.uncheck('#' + animation);
            assert.strictEqual(pictures.length, 3, `${animation} moved the picture ${pictures.length - 1} times in ten seconds`);
        }
        await page.evaluate(() => window.fernwick.designer.resetCamera());

        // A curve point: a left click adds one to the branching angles' Gravelius
        // curve, a right click on it takes it away again.
        await page.selectOption('#design', '1');
        const saved = await page.evaluate(() => window.fernwick.saveTree());
        await page.locator('#curve-left').scrollIntoViewIfNeeded();
        const box = await page.locator('#curve-left').boundingBox();
        const x = box.x + 1 + Math.round(0.5 * (box.width - 2)), y = box.y + 1 + Math.round(0.2 * (box.height - 2));
        await page.mouse.move(x, y);
        await page.mouse.down();
        await page.mouse.up();
        await nextFrame(page);
        const edited = await page.evaluate(() => window.fernwick.saveTree());
        assert.notStrictEqual(edited, saved, 'the new point is in the design');
        assert.ok(edited.split('\r\n').some((l) => l === '3\t'), 'a curve of three points');
        assert.notStrictEqual(await page.textContent('#point-order'), '', 'the order under the pointer is named');
        await page.mouse.click(x, y, { button: 'right' });
        await nextFrame(page);
        assert.strictEqual(await page.evaluate(() => window.fernwick.saveTree()), saved, 'the point is gone again');

        // A preset from the menu; saved through the page's button, the bytes are
        // those fernwick-cli convert writes.
        await page.selectOption('#preset', 'oak.tree');
        // The edits above are not in a file: the page asks before replacing them.
        await page.click('#save-changes button[value=discard]');
        await page.waitForFunction(() => window.fernwick.get().treeAge !== 250, null, { timeout: 10000 });
        execFileSync(cli, ['convert', path.join(presets, 'oak.tree'), path.join(work, 'oak.tree')]);
        const downloading = page.waitForEvent('download');
        await page.click('#save');
        const download = await downloading;
        await download.saveAs(path.join(work, 'saved.tree'));
        assert.ok(fs.readFileSync(path.join(work, 'saved.tree')).equals(fs.readFileSync(path.join(work, 'oak.tree'))),
            'the saved preset differs from fernwick-cli convert');

        step('export');
        // A GLB of the exact tessellation, passed by the validator.
        fs.writeFileSync(path.join(work, 'oak.glb'), await exportedGlb(page, { exact: true }));
        execFileSync('node', [path.join(root, 'tests/cli/validate_gltf.js'), path.join(root, 'tools/gltf-validator'),
            path.join(work, 'oak.glb')], { stdio: 'inherit' });

        // With two lower levels: the command line's nodes, extension and
        // coverage hints, and about its triangles at each level.
        fs.writeFileSync(path.join(work, 'oak-lods.glb'), await exportedGlb(page, { lods: 2 }));
        execFileSync('node', [path.join(root, 'tests/cli/validate_gltf.js'), path.join(root, 'tools/gltf-validator'),
            path.join(work, 'oak-lods.glb')], { stdio: 'inherit' });
        execFileSync(cli, ['export', path.join(presets, 'oak.tree'), '--lods', '2', '-o', path.join(work, 'cli-lods.glb')]);
        const web = glbLevels(path.join(work, 'oak-lods.glb'));
        const native = glbLevels(path.join(work, 'cli-lods.glb'));
        assert.strictEqual(web.levels.length, 3, 'the page wrote LOD0 to LOD2');
        assert.ok(web.json.extensionsUsed.includes('MSFT_lod'));
        const tree = web.json.nodes.find((n) => n.name === 'tree');
        assert.deepStrictEqual(tree.children, [web.levels[0].index], 'LOD0 alone is the child of "tree"');
        assert.deepStrictEqual(web.levels[0].node.extensions.MSFT_lod.ids, [web.levels[1].index, web.levels[2].index]);
        assert.deepStrictEqual(web.levels[0].node.extras.MSFT_screencoverage,
            native.levels[0].node.extras.MSFT_screencoverage);
        assert.strictEqual(native.levels.length, 3);
        for (let k = 0; k < 3; ++k) {
            const w = web.levels[k].triangles, n = native.levels[k].triangles;
            assert.ok(Math.abs(w - n) <= 0.03 * n, `LOD${k}: the page has ${w} triangles, fernwick-cli ${n}`);
        }
        // The page's own control asks for the same.
        await page.selectOption('#export-lods', '1');
        const exporting = page.waitForEvent('download');
        await page.click('#export');
        await (await exporting).saveAs(path.join(work, 'button-lods.glb'));
        const button = glbLevels(path.join(work, 'button-lods.glb'));
        assert.deepStrictEqual(button.levels.map((l) => l.triangles), web.levels.slice(0, 2).map((l) => l.triangles));
        for (const lods of [5, -1, 1.5, 'two']) {
            const refusal = await page.evaluate((lods) => window.fernwick.exportGlb({ lods }).then(() => '', (e) => e.message), lods);
            assert.match(refusal, /^lods must be a whole number from 0 to 4/, `lods ${lods}`);
        }
        assert.ok(web.levels[2].triangles < web.levels[1].triangles && web.levels[1].triangles < web.levels[0].triangles,
            'each level is lighter than the one before');
        // Bare, the simplifier's grid welds whole thin twigs away: no level
        // may then come out heavier than the one above, nor lose its bark.
        const design = await page.evaluate(() => window.fernwick.saveTree());
        await page.evaluate(() => { window.fernwick.set('showLeaves', false); window.fernwick.set('treeAge', 1000);
            window.fernwick.set('strandThickness', 0.001); });
        fs.writeFileSync(path.join(work, 'bare.glb'), await exportedGlb(page, { lods: 4 }));
        const bare = glbLevels(path.join(work, 'bare.glb')).levels.map((l) => l.triangles);
        assert.strictEqual(bare.length, 5);
        execFileSync(cli, ['export', path.join(presets, 'oak.tree'), '--set', 'showLeaves=0', '--set', 'treeAge=1000',
            '--set', 'strandThickness=0.001', '--lods', '4', '-o', path.join(work, 'cli-bare.glb')]);
        const bareCli = glbLevels(path.join(work, 'cli-bare.glb')).levels.map((l) => l.triangles);
        bare.forEach((w, k) => assert.ok(Math.abs(w - bareCli[k]) <= 0.03 * bareCli[k],
            `bare LOD${k}: the page has ${w} triangles, fernwick-cli ${bareCli[k]}`));
        for (let k = 1; k < bare.length; ++k) {
            assert.ok(bare[k] <= bare[k - 1] && bare[k] > 0, `bare levels ${bare.join(', ')}`);
        }
        await page.evaluate((t) => window.fernwick.loadTree(t, 'oak.tree'), design);

        step('bad design');
        // A malformed design, through the API and through the file picker, is
        // refused whole with the window's message.
        const good = await page.evaluate(() => window.fernwick.saveTree());
        const bad = good.replace('\r\n2\t\r\n', '\r\n2\t\r\nx\t');
        const refused = await page.evaluate((t) => window.fernwick.loadTree(t, 'bad.tree').then(() => '', (e) => e.message), bad);
        assert.match(refused, /^Cannot load "bad\.tree": /);
        await page.setInputFiles('#open-file', { name: 'bad.tree', mimeType: 'text/plain', buffer: Buffer.from(bad, 'latin1') });
        assert.strictEqual(await messageShown(page), refused);
        assert.strictEqual(await page.evaluate(() => window.fernwick.saveTree()), good, 'the design stayed');

        step('bad images');
        // Images: bytes no decoder reads, and a PNG whose header claims
        // 100000 x 100000 pixels.
        const imageMessage = (name) => `Load image failed:\n80004005 - The file "${name}" cannot be opened or is not an image it can read.`;
        await page.setInputFiles('#image-file', { name: 'noise.png', mimeType: 'image/png', buffer: Buffer.from('not an image at all') });
        assert.strictEqual(await messageShown(page), imageMessage('noise.png'));
        const huge = Buffer.from('89504e470d0a1a0a0000000d49484452000186a0000186a00806000000', 'hex');
        const crc = require('zlib').crc32(huge.subarray(12, 29));
        const ihdr = Buffer.concat([huge, Buffer.from([crc >>> 24, (crc >>> 16) & 255, (crc >>> 8) & 255, crc & 255])]);
        await page.setInputFiles('#image-file', { name: 'huge.png', mimeType: 'image/png', buffer: ihdr });
        assert.strictEqual(await messageShown(page), imageMessage('huge.png'));

        step('budget');
        // The largest age and leaf density: the frame budget cuts the tree,
        // the page says so, and the tab lives on.
        // Each such frame takes a while on software GL, so one call does it all.
        page.setDefaultTimeout(300000);
        for (const [name, value] of [['treeAge', 2147483647], ['leafDensity', 2147483647]]) {
            const seen = await page.evaluate(([n, v]) => {
                const f = window.fernwick;
                f.set(n, v);
                const frame = f.frame();
                const status = document.getElementById('status').textContent;
                f.set('treeAge', 1000);
                f.set('leafDensity', 5);
                f.frame();
                return { truncated: frame.truncated, status, after: document.getElementById('status').textContent };
            }, [name, value]);
            assert.deepStrictEqual(seen, { truncated: true, status: TRUNCATED, after: '' }, `${name} ${value}`);
        }
    } finally {
        await close();
    }
    assert.deepStrictEqual(problems, [], 'no console errors');
    step('done');
    console.log('the page draws, edits, loads, saves, exports and refuses as the window does');
}

main().catch((e) => {
    console.error(e.stack || e.message || e);
    process.exit(1);
});
