// The designer page's controls as a user works them, in headless Chromium:
// the colour levels follow their box through a change of design, a slider
// carries its value box, an image smaller than the texture leaves the rest
// of it clear, a dropped image goes to the part it was dropped on, and the
// exported leaf cutoff is the command line's.
// usage: node page_controls.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { openPage } = require(path.join(root, 'web/chromium.js'));
const [cli, site, work] = process.argv.slice(2);

// A side x side 24-bit BMP of one colour.
function bmp(side, [r, g, b]) {
    const row = Math.ceil((side * 3) / 4) * 4;
    const out = Buffer.alloc(54 + row * side);
    out.write('BM', 0);
    out.writeUInt32LE(out.length, 2);
    out.writeUInt32LE(54, 10);
    out.writeUInt32LE(40, 14);
    out.writeInt32LE(side, 18);
    out.writeInt32LE(side, 22);
    out.writeUInt16LE(1, 26);
    out.writeUInt16LE(24, 28);
    out.writeUInt32LE(row * side, 34);
    for (let y = 0; y < side; ++y) {
        for (let x = 0; x < side; ++x) out.set([b, g, r], 54 + y * row + x * 3);
    }
    return out;
}

// The texel (x, y) of the design's bark or leaf image, RGBA.
const texel = (page, bark, x, y) =>
    page.evaluate(([bark, x, y]) => Array.from(window.fernwick.designer.pixels(bark).slice(4 * (y * 256 + x), 4 * (y * 256 + x) + 4)),
        [bark, x, y]);

// The picture in the tree's canvas, as a data URL, once the next frame is drawn.
async function picture(page) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    return page.evaluate(() => document.querySelector('#view canvas').toDataURL());
}

// Drops a file on the element matching selector, as a file dragged from the desktop.
async function dropFile(page, selector, name, bytes) {
    const transfer = await page.evaluateHandle(([name, bytes]) => {
        const t = new DataTransfer();
        t.items.add(new File([new Uint8Array(bytes)], name, { type: 'image/bmp' }));
        return t;
    }, [name, Array.from(bytes)]);
    await page.dispatchEvent(selector, 'drop', { dataTransfer: transfer });
}

const checks = {
    // A point picked in a curve editor colours its orders in the tree only
    // while the box is on, whichever design is open.
    async colourLevels(page) {
        await page.selectOption('#design', '2');
        const plain = await picture(page);
        const box = await page.locator('#curve-left').boundingBox();
        // At a low Gravelius order, which the default tree has many branches of.
        const x = box.x + 1 + Math.round(0.15 * (box.width - 2)), y = box.y + 1 + Math.round(0.3 * (box.height - 2));
        const pick = async () => {
            await page.mouse.click(x, y);
            return picture(page);
        };
        const unpick = () => page.mouse.click(x, y, { button: 'right' });
        const off = await pick();
        const edited = await page.evaluate(() => window.fernwick.saveTree());
        await unpick();
        assert.ok(await picture(page) === plain, 'the point did not go again');
        await page.check('#color-levels');
        await page.selectOption('#design', '1');
        await page.selectOption('#design', '2');
        const on = await pick();
        await unpick();
        await page.uncheck('#color-levels');
        assert.ok(await picture(page) === plain, 'the box off left the levels coloured');
        // The edited design as loaded, no point picked: its plain picture.
        const saved = await page.evaluate(() => window.fernwick.saveTree());
        await page.evaluate((t) => window.fernwick.loadTree(t), edited);
        const unlit = await picture(page);
        await page.evaluate((t) => window.fernwick.loadTree(t), saved);
        assert.ok(off === unlit, 'with the box off a picked point coloured its orders');
        assert.ok(on !== unlit, 'with the box on a picked point did not colour its orders');
    },

    // The default design and images, as the page opens.
    async leafCutoff(page) {
        const glb = Buffer.from(await page.evaluate(async () => {
            const bytes = new Uint8Array(await window.fernwick.exportGlb({}));
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return btoa(text);
        }), 'base64');
        const cutoffOf = (bytes) => {
            const doc = JSON.parse(bytes.subarray(20, 20 + bytes.readUInt32LE(12)).toString('utf8'));
            const leaf = doc.materials.find((m) => m.name === 'leaf');
            assert.strictEqual(leaf.alphaMode, 'MASK');
            return leaf.alphaCutoff === undefined ? 0.5 : leaf.alphaCutoff;
        };
        execFileSync(cli, ['export', '-o', path.join(work, 'default.glb')], { cwd: work, stdio: 'ignore' });
        const page_ = cutoffOf(glb), native = cutoffOf(fs.readFileSync(path.join(work, 'default.glb')));
        // The page decodes the bundled JPEG itself: a level of alpha either way.
        assert.ok(Math.abs(page_ - native) <= 1.5 / 255, `the page's leaf cutoff is ${page_}, the command line's ${native}`);
    },

    async slider(page) {
        const before = await page.inputValue('#value-treeAge');
        await page.focus('#slider-treeAge');
        for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowLeft');
        const shown = await page.inputValue('#value-treeAge');
        const age = await page.evaluate(() => window.fernwick.get().treeAge);
        assert.notStrictEqual(shown, before, 'the value box stayed behind the slider');
        assert.strictEqual(shown, String(age), 'the value box does not show the design\'s value');
    },

    async smallImage(page) {
        await page.setInputFiles('#image-file', { name: 'small.bmp', mimeType: 'image/bmp', buffer: bmp(16, [200, 120, 40]) });
        await page.waitForFunction(() => window.fernwick.designer.pixels(true)[0] === 200, null, { timeout: 5000 });
        assert.deepStrictEqual(await texel(page, true, 15, 15), [200, 120, 40, 255], 'the image is not in the corner');
        for (const [x, y] of [[16, 0], [0, 16], [200, 200], [255, 255]]) {
            assert.strictEqual((await texel(page, true, x, y))[3], 0, `the margin at ${x}, ${y} is not clear`);
        }
    },

    async drop(page) {
        const bark = await texel(page, true, 0, 0), leaf = await texel(page, false, 0, 0);
        await dropFile(page, '#view canvas', 'blue.bmp', bmp(256, [30, 60, 220]));
        await page.waitForFunction(() => window.fernwick.designer.pixels(true)[2] === 220, null, { timeout: 5000 })
            .catch(() => assert.fail('an image dropped on the tree is not the bark'));
        assert.deepStrictEqual(await texel(page, false, 0, 0), leaf, 'an image dropped on the tree changed the leaves');
        await dropFile(page, '#scalars', 'red.bmp', bmp(256, [210, 50, 40]));
        await page.waitForFunction(() => window.fernwick.designer.pixels(false)[0] === 210, null, { timeout: 5000 })
            .catch(() => assert.fail('an image dropped on the controls is not the leaves'));
        assert.deepStrictEqual((await texel(page, true, 0, 0)).slice(0, 3), [30, 60, 220],
            'an image dropped on the controls changed the bark');
        assert.notDeepStrictEqual(bark, [30, 60, 220, 255]);
    },

};

async function main() {
    fs.mkdirSync(work, { recursive: true });
    const problems = [];
    const { page, close } = await openPage(site, (page) => {
        page.on('pageerror', (e) => problems.push('page error: ' + e.message));
        page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
    });
    page.setDefaultTimeout(30000);
    let failed = 0;
    try {
        for (const [name, check] of Object.entries(checks)) {
            try {
                await check(page);
                console.log(`ok   ${name}`);
            } catch (e) {
                ++failed;
                console.log(`FAIL ${name}: ${e.message}`);
            }
        }
    } finally {
        await close();
    }
    if (problems.length) {
        ++failed;
        console.log('FAIL console: ' + problems.join('; '));
    }
    process.exit(failed ? 1 : 0);
}

main().catch((e) => {
    console.error(e.stack || e.message || e);
    process.exit(1);
});
