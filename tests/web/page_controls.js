// The designer page's controls as a user works them, in headless Chromium:
// the colour levels follow their box through a change of design, a slider
// carries its value box and a loaded design moves the sliders, an image
// smaller than the texture leaves the rest of it clear, a picked or
// dropped image goes to its own part, the wheel, the leaves box and a
// curve point land where the user points, the tree is lit as the window
// lights it, and the GLB keeps the core's colours, the command line's leaf
// cutoff, four levels and no repeated triangles.
// usage: node page_controls.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { runChecks, runMain } = require('./page_checks.js');
const { pngPixels } = require(path.join(root, 'tests/cli/gltf_doc.js'));
const [cli, site, work] = process.argv.slice(2);
// How far the page's lighting may stray from the window's, on average over the tree.
const LIGHT_LEVELS = 3;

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

// The GLB's JSON and binary chunk; numbers(a) reads accessor a (floats or
// unsigned integers, tightly packed or with the view's stride).
function readGlb(bytes) {
    const jsonLength = bytes.readUInt32LE(12);
    const doc = JSON.parse(bytes.subarray(20, 20 + jsonLength).toString('utf8'));
    const bin = bytes.subarray(28 + jsonLength);
    doc.numbers = (a) => {
        const acc = doc.accessors[a], view = doc.bufferViews[acc.bufferView];
        const width = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4 }[acc.type], size = acc.componentType === 5123 ? 2 : 4;
        const stride = view.byteStride || width * size, out = [];
        for (let i = 0; i < acc.count; ++i) {
            for (let k = 0; k < width; ++k) {
                const at = (view.byteOffset || 0) + (acc.byteOffset || 0) + i * stride + k * size;
                out.push(acc.componentType === 5126 ? bin.readFloatLE(at) : size === 2 ? bin.readUInt16LE(at) : bin.readUInt32LE(at));
            }
        }
        return out;
    };
    return doc;
}

// The page's exportGlb(options), carried out as base64.
async function pageGlb(page, options) {
    return Buffer.from(await page.evaluate(async (options) => {
        const bytes = new Uint8Array(await window.fernwick.exportGlb(options));
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }, options), 'base64');
}

// Pixels of the tree's canvas unlike the sky, from the PNG the canvas gives.
async function treePixelCount(page) {
    const shown = await page.evaluate(() => document.querySelector('#view canvas').toDataURL('image/png'));
    const d = pngPixels(Buffer.from(shown.slice(shown.indexOf(',') + 1), 'base64')).rgba;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) n += Math.abs(d[i] - 68) + Math.abs(d[i + 1] - 121) + Math.abs(d[i + 2] - 137) > 24;
    return n;
}

const checks = {
    // A point picked in a curve editor colours its orders in the tree only
    // while the box is on, whichever design is open.
    async colourLevels(page) {
        await page.selectOption('#design', '2');
        const plain = await picture(page);
        await page.locator('#curve-left').scrollIntoViewIfNeeded();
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

    // Lit as the window lights it: over the pixels both draw as tree, the
    // page's picture is on average within a few levels of fernwick-cli render's.
    async lighting(page) {
        const size = await page.evaluate(() => document.querySelector('#view canvas').width);
        execFileSync(cli, ['render', '--size', `${size}x${size}`, '-o', path.join(work, 'window.png')], { cwd: work, stdio: 'ignore' });
        // Both pictures decoded here, the page's as the PNG its canvas gives.
        const shown = await page.evaluate(() => document.querySelector('#view canvas').toDataURL('image/png'));
        const a = pngPixels(fs.readFileSync(path.join(work, 'window.png'))).rgba;
        const b = pngPixels(Buffer.from(shown.slice(shown.indexOf(',') + 1), 'base64')).rgba;
        const sky = (d, i) => Math.abs(d[i] - 68) + Math.abs(d[i + 1] - 121) + Math.abs(d[i + 2] - 137) <= 24;
        let sum = 0, n = 0;
        for (let i = 0; i < a.length; i += 4) {
            if (sky(a, i) || sky(b, i)) continue;
            sum += b[i] + b[i + 1] + b[i + 2] - a[i] - a[i + 1] - a[i + 2];
            n += 3;
        }
        const shift = sum / n;
        assert.ok(Math.abs(shift) <= LIGHT_LEVELS, `the page's tree is ${shift.toFixed(2)} levels brighter than the window's`);
    },

    // The default design and images, as the page opens.
    async leafCutoff(page) {
        const glb = await pageGlb(page, {});
        const cutoffOf = (bytes) => {
            const doc = readGlb(bytes);
            const leaf = doc.materials.find((m) => m.name === 'leaf');
            assert.strictEqual(leaf.alphaMode, 'MASK');
            return leaf.alphaCutoff === undefined ? 0.5 : leaf.alphaCutoff;
        };
        execFileSync(cli, ['export', '-o', path.join(work, 'default.glb')], { cwd: work, stdio: 'ignore' });
        const page_ = cutoffOf(glb), native = cutoffOf(fs.readFileSync(path.join(work, 'default.glb')));
        // The page decodes the bundled JPEG itself: a level of alpha either way.
        assert.ok(Math.abs(page_ - native) <= 1.5 / 255, `the page's leaf cutoff is ${page_}, the command line's ${native}`);
    },

    // Four levels below the full mesh (their colours and the rest are the
    // command line's: see page_export), and no triangle twice (in either winding) in a simplified level.
    async glb(page) {
        const doc = readGlb(await pageGlb(page, { lods: 4 }));
        const levels = doc.nodes.filter((n) => /^tree_LOD\d$/.test(n.name)).map((n) => n.name).sort();
        assert.deepStrictEqual(levels, ['tree_LOD0', 'tree_LOD1', 'tree_LOD2', 'tree_LOD3', 'tree_LOD4']);
        for (const name of ['tree_LOD1', 'tree_LOD2', 'tree_LOD3', 'tree_LOD4']) {
            for (const c of doc.nodes.find((n) => n.name === name).children || []) {
                const indices = doc.numbers(doc.meshes[doc.nodes[c].mesh].primitives[0].indices), seen = new Set();
                for (let t = 0; t < indices.length; t += 3) {
                    const key = indices.slice(t, t + 3).sort((a, b) => a - b).join(',');
                    assert.ok(!seen.has(key), `${name}'s ${doc.nodes[c].name} holds the triangle ${key} twice`);
                    seen.add(key);
                }
            }
        }
    },

    // The page draws the high-quality tree, as the window does by default:
    // its frame's bark is the core's high-quality mesh's, not the low one's.
    async quality(page) {
        const counts = await page.evaluate(() => {
            const mesh = (lowQuality) => window.fernwick.designer.exportMesh({ exact: false, wind: false, grow: false,
                                                                                 lowQuality, noLeaves: false, frames: 1 });
            return [window.fernwick.frame().barkVertices, mesh(false).bark.positions.length / 3,
                    mesh(true).bark.positions.length / 3];
        });
        assert.ok(counts[0] === counts[1] && counts[1] > counts[2],
            `the page's frame has ${counts[0]} bark vertices, the high-quality mesh ${counts[1]}, the low ${counts[2]}`);
    },

    // Leaves asked off are left out of the export, as they are of the picture.
    async exportWithoutLeaves(page) {
        const doc = readGlb(await pageGlb(page, { noLeaves: true }));
        assert.ok(!doc.materials.some((m) => m.name === 'leaf'), 'an export without leaves holds leaves');
        assert.ok(doc.materials.some((m) => m.name === 'bark'));
    },

    async leavesBox(page) {
        await page.uncheck('#value-showLeaves');
        const off = await page.evaluate(() => [!!window.fernwick.get().showLeaves, window.fernwick.frame().leafVertices]);
        await page.check('#value-showLeaves');
        const on = await page.evaluate(() => [!!window.fernwick.get().showLeaves, window.fernwick.frame().leafVertices]);
        assert.deepStrictEqual(off, [false, 0], 'unticking Display leaves kept the leaves');
        assert.ok(on[0] && on[1] > 0, 'ticking Display leaves again brought no leaves');
    },

    // Turning the wheel away from the user brings the tree nearer.
    async wheel(page) {
        const box = await page.locator('#view canvas').boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await picture(page);
        const before = await treePixelCount(page);
        await page.mouse.wheel(0, -100);
        await picture(page);
        const nearer = await treePixelCount(page);
        await page.mouse.wheel(0, 100);
        await page.mouse.wheel(0, 100);
        await picture(page);
        const farther = await treePixelCount(page);
        await page.keyboard.press('Escape');
        assert.ok(nearer > before && farther < before, `${before} tree pixels, ${nearer} nearer, ${farther} farther`);
    },

    // A loaded design moves the sliders to its values, and back.
    async loadedSliders(page) {
        const design = await page.evaluate(() => window.fernwick.saveTree());
        const before = Number(await page.inputValue('#slider-treeAge'));
        const lines = design.split('\r\n');
        lines[2] = lines[2].replace(/^\d+/, '300');  // the age leads the scalars' line
        await page.evaluate((t) => window.fernwick.loadTree(t), lines.join('\r\n'));
        const younger = Number(await page.inputValue('#slider-treeAge'));
        await page.evaluate((t) => window.fernwick.loadTree(t), design);
        const again = Number(await page.inputValue('#slider-treeAge'));
        assert.ok(younger < before && again === before, `the slider stood at ${before}, ${younger} for age 300, ${again} back`);
    },

    // A new point is centred on the pixel under the pointer: its marker,
    // a disc about that place in the editor's picture, has its middle on
    // the pixels' corner there (half a pixel up and left of the pixel's).
    async curvePoint(page) {
        await page.selectOption('#design', '1');
        await page.locator('#curve-left').scrollIntoViewIfNeeded();
        const box = await page.locator('#curve-left').boundingBox();
        const local = [Math.round(0.6 * box.width), Math.round(0.35 * box.height)];
        const border = await page.evaluate(() => document.querySelector('#curve-left').clientLeft);
        const design = await page.evaluate(() => window.fernwick.saveTree());
        await page.mouse.click(box.x + border + local[0], box.y + border + local[1]);
        const middle = await page.evaluate(() => {
            const c = document.querySelector('#curve-left');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let x = 0, y = 0, n = 0;
            for (let i = 0; i < d.length; i += 4) {
                if (d[i] < 60 && d[i + 1] > 200 && d[i + 2] > 200) {
                    x += (i / 4) % c.width;
                    y += Math.floor(i / 4 / c.width);
                    ++n;
                }
            }
            return [x / n, y / n];
        });
        await page.evaluate((t) => window.fernwick.loadTree(t), design);
        assert.ok(Math.hypot(middle[0] + 0.5 - local[0], middle[1] + 0.5 - local[1]) < 0.4,
            `clicked at ${local}, the new point's marker is centred at ${middle.map((v) => v.toFixed(2))}`);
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

    // An image picked with a part's button is that part's, in the saved design too.
    async pickedImage(page) {
        for (const [button, line, colour] of [['#leaf-image', 1, [90, 140, 60]], ['#bark-image', 0, [120, 90, 50]]]) {
            const choosing = page.waitForEvent('filechooser');
            await page.click(button);
            const name = button.slice(1) + '.bmp';
            await (await choosing).setFiles({ name, mimeType: 'image/bmp', buffer: bmp(32, colour) });
            await page.waitForFunction(([line, name]) => window.fernwick.saveTree().split('\r\n')[line] === name,
                [line, name], { timeout: 5000 }).catch(() => assert.fail(`${name} is not the saved design's line ${line + 1}`));
        }
        const [bark, leaf] = (await page.evaluate(() => window.fernwick.saveTree())).split('\r\n');
        assert.deepStrictEqual([bark, leaf], ['bark-image.bmp', 'leaf-image.bmp']);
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

runMain(() => runChecks(site, work, checks, { square: 560 }));
