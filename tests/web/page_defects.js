// The page's rough edges, each as a user meets it in headless Chromium: a
// hover over a curve editor builds no tree, a slider follows a typed value,
// a notice outlives the next frame, Default and Open do not race with
// typing, the message box is modal and closes from the keyboard (its Esc
// keeping the view), Default forgets the last file's name, a huge file gets
// the reader's message, bad values are refused with the row's message, any
// text reaches the reader, and a page opened from disk says why it cannot
// start.
// usage: node page_defects.js SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const path = require('path');
const { runChecks, runMain, nextFrame } = require('./page_checks.js');

const [site, work] = process.argv.slice(2);

const saved = (page) => page.evaluate(() => window.fernwick.saveTree());
const restore = (page, text) => page.evaluate((t) => window.fernwick.loadTree(t), text);
const scalars = (page) => page.evaluate(() => window.fernwick.get());
// Whether the message box is still open a moment after a key that should close it.
const messageOpen = (page) => page.waitForFunction(() => document.getElementById('message').hidden, null, { timeout: 2000 })
    .then(() => false, () => true);

// The design with its first line (the bark image's path) replaced.
// Default, its question answered Discard when the design holds changes.
async function clickDefault(page) {
    await page.click('#default');
    if (await page.isVisible('#save-changes')) await page.click('#save-changes button[value=discard]');
}
const withBark = (design, bark) => [bark, ...design.split('\r\n').slice(1)].join('\r\n');

async function openBadFile(page) {
    await page.setInputFiles('#open-file', { name: 'bad.tree', mimeType: 'text/plain', buffer: Buffer.from('no design') });
    await page.waitForSelector('#message:not([hidden])', { timeout: 10000 });
}

const checks = {
    async hoverBuildsNoTree(page) {
        await page.locator('#curve-left').scrollIntoViewIfNeeded();
        const box = await page.locator('#curve-left').boundingBox();
        await page.evaluate(() => { window.seenFrame = window.fernwick.lastFrame(); });
        for (let i = 0; i < 40; ++i) await page.mouse.move(box.x + 4 + i * (box.width - 8) / 40, box.y + box.height * (0.2 + i / 80));
        await nextFrame(page);
        await page.mouse.move(0, 0);
        assert.ok(await page.evaluate(() => window.fernwick.lastFrame() === window.seenFrame),
            'hovering over a curve editor, no button pressed, built the tree again');
    },

    async sliderFollowsTypedValue(page) {
        const design = await saved(page);
        const maximum = Number(await page.inputValue('#slider-treeAge ~ .maximum'));
        await page.fill('#value-treeAge', '3000');
        const thumb = Number(await page.inputValue('#slider-treeAge'));
        await page.focus('#slider-treeAge');
        await page.keyboard.press('ArrowRight');
        const age = (await scalars(page)).treeAge;
        await restore(page, design);
        // The slider spans 0..1000 over the maximum box's value.
        assert.strictEqual(thumb, Math.trunc(3000 / maximum * 1000), `the thumb stands at ${thumb} for a typed 3000`);
        assert.strictEqual(age, Math.round((thumb + 1) * maximum / 1000), 'ArrowRight did not step on from the typed age');
    },

    async noticeOutlivesFrames(page) {
        const design = await saved(page);
        await restore(page, withBark(design, 'C:\\x\\mybark.png'));
        await nextFrame(page);
        await page.evaluate(() => window.fernwick.frame());
        const shown = await page.textContent('#status');
        await clickDefault(page);
        await nextFrame(page);
        const afterDefault = await page.textContent('#status');
        await restore(page, design);
        assert.match(shown, /mybark\.png.*not on this page/, 'the missing-image notice is gone after a frame');
        assert.strictEqual(afterDefault, '', 'the notice outlived the design it was about');
    },

    // Type into a box while Default waits for its images: the typed value
    // lands on the default design, not on the one Default replaced.
    async defaultDoesNotRaceTyping(page) {
        const design = await saved(page);
        await clickDefault(page);
        const fresh = await scalars(page);
        await page.evaluate(() => { window.fernwick.set('treeAge', 300); window.fernwick.set('trunkHeight', 9); });
        await page.evaluate(async () => {
            document.getElementById('default').click();
            // The changes above are answered Discard; Default then waits for its images.
            document.querySelector('#save-changes button[value=discard]').click();
            await new Promise((r) => setTimeout(r, 0));
            const box = document.getElementById('value-leafSize');
            box.value = '0.2';
            box.dispatchEvent(new Event('input', { bubbles: true }));
        });
        await page.waitForTimeout(500);
        const after = await scalars(page);
        await restore(page, design);
        assert.deepStrictEqual([after.treeAge, after.trunkHeight], [fresh.treeAge, fresh.trunkHeight],
            'the rows typed into during Default wrote the old design back');
        assert.ok(Math.abs(after.leafSize - 0.2) < 1e-6, `the typed leaf size is ${after.leafSize}`);
    },

    async messageIsModal(page) {
        const design = await saved(page);
        // A view of the user's own, which the Esc closing the box must not reset.
        await page.focus('#view canvas');
        await page.keyboard.press('ArrowLeft');
        const turned = await page.evaluate(() => Array.from(window.fernwick.designer.viewMatrix()));
        await openBadFile(page);
        const focused = await page.evaluate(() => document.getElementById('message').contains(document.activeElement));
        const box = await page.locator('#value-treeAge').boundingBox();
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
        await page.keyboard.type('7');
        const unchanged = await saved(page) === design;
        await page.keyboard.press('Escape');
        const closedByEsc = !(await messageOpen(page));
        const viewAfterEsc = await page.evaluate(() => Array.from(window.fernwick.designer.viewMatrix()));
        await openBadFile(page);
        await page.keyboard.press('Enter');
        const closedByEnter = !(await messageOpen(page));
        if (await messageOpen(page)) await page.click('#message-ok');
        assert.ok(focused, 'the message box does not take the focus');
        assert.ok(unchanged, 'the design was edited under the message box');
        assert.ok(closedByEsc && closedByEnter, `Esc ${closedByEsc ? 'closes' : 'does not close'} the box, Enter ${closedByEnter ? 'closes' : 'does not close'} it`);
        await page.evaluate(() => window.fernwick.designer.resetCamera());
        assert.deepStrictEqual(viewAfterEsc, turned, 'the Esc that closed the box also reset the view');
    },

    async defaultForgetsTheName(page) {
        const design = await saved(page);
        await page.evaluate((t) => window.fernwick.loadTree(t, 'oak.tree'), design);
        await clickDefault(page);
        const names = [];
        for (const button of ['#save', '#export']) {
            const downloading = page.waitForEvent('download');
            await page.click(button);
            names.push((await downloading).suggestedFilename());
        }
        assert.deepStrictEqual(names, ['tree.tree', 'tree.glb'], 'after Default, Save and Export still offer the last name');
    },

    // Past the reader's limit, whatever the size: its message, at once, and
    // the module's memory not grown by the file.
    async hugeFile(page) {
        const heapBefore = await page.evaluate(() => window.fernwick.core.HEAP8.buffer.byteLength);
        for (const mib of [100, 130]) {
            await page.evaluate((mib) => {
                const t = new DataTransfer();
                t.items.add(new File([new Uint8Array(mib << 20)], 'huge.tree'));
                document.getElementById('view').dispatchEvent(new DragEvent('drop', { dataTransfer: t, bubbles: true, cancelable: true }));
            }, mib);
            await page.waitForSelector('#message:not([hidden])', { timeout: 60000 });
            const text = await page.textContent('#message-text');
            await page.click('#message-ok');
            assert.match(text, /^Cannot load "huge\.tree": the file is larger than 16 MiB/, `a ${mib} MiB file: ${text}`);
        }
        // The reader needs to see only one byte past its limit, not the whole file.
        const [heap, limit] = await page.evaluate(() => [window.fernwick.core.HEAP8.buffer.byteLength, window.fernwick.core.maxDesignBytes()]);
        assert.ok(heap - heapBefore < 8 * limit, `the module grew from ${heapBefore >> 20} to ${heap >> 20} MiB over two huge files`);
    },

    async badValuesKeepTheValue(page) {
        const before = await scalars(page);
        for (const [name, value] of [['treeAge', NaN], ['treeAge', 'Infinity'], ['treeAge', ''], ['treeAge', '1e400'],
                                     ['gravicentralism', 'abc'], ['trunkHeight', NaN]]) {
            const error = await page.evaluate(([n, v]) => {
                try { window.fernwick.set(n, v === 'NaN!' ? NaN : v); return ''; } catch (e) { return e.message; }
            }, [name, Number.isNaN(value) ? 'NaN!' : value]);
            assert.ok(error.includes(name), `set(${name}, ${value}) gave "${error}"`);
        }
        await page.fill('#value-treeAge', '1e400');
        const problem = await page.textContent('#problem-treeAge');
        const after = await scalars(page);
        await page.fill('#value-treeAge', String(before.treeAge));
        assert.ok(problem.includes('treeAge'), `typing 1e400 in Tree age says "${problem}"`);
        assert.deepStrictEqual(after, before, 'a refused value changed the design');
    },

    async anyTextReachesTheReader(page) {
        const design = await saved(page);
        const error = await page.evaluate(() => window.fernwick.loadTree('树 ① design', 'x.tree').then(() => '', (e) => e.message));
        assert.match(error, /^Cannot load "x\.tree": /);
        assert.strictEqual(await saved(page), design, 'a refused design changed the page\'s');
    },

    async openedFromDisk(page) {
        const local = await page.context().newPage();
        try {
            await local.goto('file://' + path.resolve(site, 'index.html'));
            await local.waitForFunction(() => /web server/.test(document.body.innerText), null, { timeout: 10000 })
                .catch(() => assert.fail('a page opened from disk says nothing'));
        } finally {
            await local.close();
        }
    },
};

runMain(() => runChecks(site, work, checks));
