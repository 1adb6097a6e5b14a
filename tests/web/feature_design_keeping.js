// What the page keeps of a design and how it gives it back, in headless
// Chromium: undo and redo over a mix of edits return the core's bytes of
// each step, a reload restores the design, a copy that cannot be restored
// or a full storage is reported and loses nothing, a link opens the same
// bytes in a fresh browser, the unsaved-changes question is answered each
// way and the leave-page question follows it, the seed and the leaf types
// by name give the command line's trees.
// usage: node feature_design_keeping.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { openPage } = require(path.join(root, 'web/chromium.js'));
const { pngPixels } = require(path.join(root, 'tests/cli/gltf_doc.js'));
const { runChecks, runMain, nextFrame } = require('./page_checks.js');
const [cli, site, work] = process.argv.slice(2).map((a) => path.resolve(a));
const KEY = 'fernwick.design';
// Longer than the pause after which a burst of edits becomes one step.
const SETTLE_MS = 700;

const saved = (page) => page.evaluate(() => window.fernwick.saveTree());
const settle = (page) => page.waitForTimeout(SETTLE_MS);
const stored = (page) => page.evaluate((key) => localStorage.getItem(key), KEY);
const stats = (page) => page.evaluate(() => window.fernwick.stats());
const cliStats = (...args) => JSON.parse(execFileSync(cli, ['stats', '--json', ...args], { cwd: work }).toString());
const message = async (page) => ((await page.isVisible('#message')) ? page.textContent('#message-text') : '');
const closeMessage = (page) => page.click('#message-ok');

// The page as a fresh visitor finds it: no kept design, the defaults.
async function freshStart(page) {
    await page.evaluate((key) => localStorage.removeItem(key), KEY);
    await reload(page);
}

// Reloads, agreeing to leave when the page asks; the dialogs' types it saw.
async function reload(page) {
    const seen = [];
    const onDialog = (d) => {
        seen.push(d.type());
        d.accept();
    };
    page.on('dialog', onDialog);
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    page.off('dialog', onDialog);
    return seen;
}

// A drag of the first curve's end point in the left editor, the
// editor's pixels taken to the screen's however large the canvas is shown.
async function dragCurvePoint(page) {
    await page.locator('#curve-left').scrollIntoViewIfNeeded();
    const [x, y, scale] = await page.evaluate(() => {
        const c = document.getElementById('curve-left');
        const s = new window.fernwick.core.CurveDesignSession(window.fernwick.designer, 0);
        s.setSize(c.width, c.height);
        const m = s.strokes(0, 0).markers;
        s.delete();
        const r = c.getBoundingClientRect(), k = (r.width - 2 * c.clientLeft) / c.width;
        return [r.left + c.clientLeft + (m[2] - 1) * k, r.top + c.clientTop + m[3] * k, k];
    });
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y - 25 * scale, { steps: 4 });
    await page.mouse.up();
}

// The box around the picture's pixels unlike the sky, in 0..1 of the
// canvas: [left, top, right, bottom], once the next frame is drawn.
async function treeBox(page) {
    await nextFrame(page);
    const shown = await page.evaluate(() => document.querySelector('#view canvas').toDataURL('image/png'));
    const { width, height, rgba } = pngPixels(Buffer.from(shown.slice(shown.indexOf(',') + 1), 'base64'));
    const box = [1, 1, 0, 0];
    for (let i = 0; i < rgba.length; i += 4) {
        if (Math.abs(rgba[i] - 68) + Math.abs(rgba[i + 1] - 121) + Math.abs(rgba[i + 2] - 137) <= 24) continue;
        const x = ((i / 4) % width) / width, y = Math.floor(i / 4 / width) / height;
        box[0] = Math.min(box[0], x), box[1] = Math.min(box[1], y);
        box[2] = Math.max(box[2], x), box[3] = Math.max(box[3], y);
    }
    return box;
}

const checks = {
    // A small tree brought to fill the view, in the middle; turning the
    // camera afterwards still follows the window's rules.
    async frameTree(page) {
        await freshStart(page);
        await page.fill('#value-treeAge', '6');
        await page.fill('#value-trunkHeight', '1');
        const [l0, t0, r0, b0] = await treeBox(page);
        await page.click('#frame-tree');
        const [l, t, r, b] = await treeBox(page);
        assert.ok((b - t) > 3 * (b0 - t0), `the framed tree is ${b - t} of the view high, ${b0 - t0} before`);
        // Leaves are squares whose corners the leaf image leaves clear.
        assert.ok(b - t > 0.4, 'the framed tree is small in the view: ' + [l, t, r, b]);
        assert.ok(l > 0 && t > 0 && r < 1 && b < 1, 'the framed tree is cut at the edge');
        assert.ok(Math.abs(t + b - 1) < 0.05 || Math.abs(l + r - 1) < 0.05, 'the framed tree is not in the middle');
        await page.keyboard.press('Escape');
        assert.deepStrictEqual(await treeBox(page), [l0, t0, r0, b0], 'Esc does not bring back the window\'s camera');
    },


    // Each kind of edit is one step; undo walks back to the starting bytes
    // by keys and button, redo forward again, and a new edit ends the redo.
    async undoRedo(page) {
        await freshStart(page);
        const steps = [await saved(page)];
        const edits = [
            () => page.fill('#value-treeAge', '240'),
            async () => {
                await page.focus('#slider-trunkHeight');
                for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
            },
            () => page.selectOption('#leaf-type', '3'),
            () => dragCurvePoint(page),
            () => page.click('#value-showLeaves'),
            async () => {
                await page.click('#default');
                if (await page.isVisible('#save-changes')) await page.click('#save-changes button[value=discard]');
            },
        ];
        for (const edit of edits) {
            await edit();
            await settle(page);
            steps.push(await saved(page));
        }
        for (let i = 1; i < steps.length; ++i) assert.notStrictEqual(steps[i], steps[i - 1], `edit ${i} changed nothing`);
        await page.click('#view canvas');
        for (let i = steps.length - 2; i >= 0; --i) {
            if (i % 2) await page.keyboard.press('Control+z');
            else await page.click('#undo');
            assert.strictEqual(await saved(page), steps[i], `undo to step ${i}`);
        }
        await page.waitForFunction(() => document.getElementById('undo').disabled);
        await page.keyboard.press('Control+Shift+z');
        assert.strictEqual(await saved(page), steps[1]);
        await page.keyboard.press('Control+y');
        await page.click('#redo');
        assert.strictEqual(await saved(page), steps[3]);
        assert.strictEqual(await page.inputValue('#value-treeAge'), '240', 'the rows do not show the redone design');
        await page.fill('#value-treeAge', '77');
        await settle(page);
        assert.ok(await page.isDisabled('#redo'), 'a new edit left the redo steps');
        await page.keyboard.press('Control+z');
        assert.strictEqual(await saved(page), steps[3]);
    },

    // A reload gives back the design with its unsaved state, even one edited
    // while the wind blows; a kept copy that cannot be read is left as it
    // was, said so, and not written over.
    async reloadRestores(page) {
        await freshStart(page);
        // Wind redraws all the time; the edit is kept all the same.
        await page.check('#wind');
        await page.fill('#value-leafSize', '0.31');
        await settle(page);
        const design = await saved(page);
        const seen = await reload(page);
        assert.deepStrictEqual(seen, ['beforeunload'], 'leaving with unsaved changes was not questioned');
        assert.strictEqual(await saved(page), design);
        assert.ok(await page.evaluate(() => window.fernwick.features.unsaved.changed()), 'the restored changes count as saved');

        const broken = JSON.stringify({ design: 'not a design\n', name: 'x.tree', saved: '' });
        await page.evaluate(([key, value]) => localStorage.setItem(key, value), [KEY, broken]);
        await reload(page);
        assert.match(await message(page), /cannot be restored: Cannot load "x\.tree"/);
        await closeMessage(page);
        await page.fill('#value-treeAge', '300');
        await settle(page);
        assert.strictEqual(await stored(page), broken, 'the copy that failed to restore was written over');
    },

    // A full storage is reported once and leaves the copy kept before.
    async fullStorage(page) {
        await freshStart(page);
        await page.fill('#value-treeAge', '120');
        await settle(page);
        const before = await stored(page);
        // Filling the real storage closed headless Chromium's page; the
        // browser's own error stands in for it.
        await page.evaluate(() => {
            window.realSetItem = Storage.prototype.setItem;
            Storage.prototype.setItem = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
        });
        await page.fill('#value-treeAge', '130');
        await settle(page);
        assert.match(await message(page), /could not be kept in this browser \(QuotaExceededError/);
        await closeMessage(page);
        assert.strictEqual(await stored(page), before);
        await page.fill('#value-treeAge', '140');
        await settle(page);
        assert.ok(!(await page.isVisible('#message')), 'the failure was told again');
        await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
        await page.fill('#value-treeAge', '150');
        await settle(page);
        assert.strictEqual(JSON.parse(await stored(page)).design, await saved(page), 'the storage was not used again');
    },

    // The link opens the same bytes in a browser that never saw the design,
    // leaves no fragment behind, and a damaged one changes nothing.
    async link(page) {
        await freshStart(page);
        await page.fill('#value-phyllotaxisAngle', '101.5');
        await dragCurvePoint(page);
        await settle(page);
        const design = await saved(page);
        await page.click('#share-link');
        const url = await page.inputValue('#link-text');
        await page.click('#link-dialog button[value=close]');
        assert.ok(url.length - url.indexOf('#') < design.length, 'the link is longer than the design');
        const other = await openPage(site);
        try {
            await other.page.goto(url);
            await other.page.waitForSelector('body[data-ready=true]');
            await other.page.waitForFunction(() => location.hash === '');
            assert.strictEqual(await saved(other.page), design);
            const damaged = url.slice(0, -8) + '!';
            await other.page.goto('about:blank');
            await other.page.goto(damaged);
            await other.page.waitForSelector('body[data-ready=true]');
            assert.match(await message(other.page), /^Cannot open the link: /);
            assert.strictEqual(await saved(other.page), design, 'a damaged link changed the kept design');
        } finally {
            await other.close();
        }
    },

    // Save, Discard and Cancel do what they say; an unchanged design is not
    // questioned, and a saved one may be left without asking.
    async unsavedQuestion(page) {
        await freshStart(page);
        const defaults = await saved(page);
        await page.click('#default');
        assert.ok(!(await page.isVisible('#save-changes')), 'an unchanged design was questioned');
        await page.fill('#value-treeAge', '210');
        const edited = await saved(page);
        await page.click('#default');
        await page.click('#save-changes button[value=cancel]');
        assert.strictEqual(await saved(page), edited, 'Cancel replaced the design');
        await page.click('#default');
        await page.keyboard.press('Escape');
        assert.strictEqual(await saved(page), edited, 'Esc replaced the design');
        await page.click('#default');
        await page.click('#save-changes button[value=discard]');
        assert.strictEqual(await saved(page), defaults);
        await page.fill('#value-treeAge', '220');
        const second = await saved(page);
        await page.click('#default');
        const [download] = await Promise.all([page.waitForEvent('download'),
            page.click('#save-changes button[value=save]')]);
        assert.strictEqual(fs.readFileSync(await download.path(), 'latin1'), second);
        assert.strictEqual(await saved(page), defaults, 'after Save the design was not replaced');
        await page.fill('#value-treeAge', '230');
        await page.click('#save');
        assert.deepStrictEqual(await reload(page), [], 'a saved design was questioned on leaving');
    },

    // The variation and seed give fernwick-cli's tree for the same numbers;
    // a bad value is refused by name and keeps the tree.
    async seed(page) {
        await freshStart(page);
        await page.fill('#variation-amount', '0.6');
        await page.fill('#variation-seed', '4294967295');
        await page.press('#variation-seed', 'Enter');
        const varied = await stats(page);
        assert.deepStrictEqual(varied, cliStats('--variation', '0.6', '--seed', '4294967295'));
        assert.notDeepStrictEqual(varied, cliStats('--variation', '0.6', '--seed', '7'));
        for (const [box, text, says] of [['#variation-seed', '4294967296', /^Seed needs/], ['#variation-seed', '-1', /^Seed needs/],
            ['#variation-amount', '1.5', /^Variation needs/]]) {
            await page.fill(box, text);
            await page.press(box, 'Enter');
            assert.match(await message(page), says);
            await closeMessage(page);
            assert.deepStrictEqual(await stats(page), varied, `${text} changed the tree`);
        }
        assert.strictEqual(await page.inputValue('#variation-seed'), '4294967295', 'a refused seed stayed in its box');
    },

    // Each name gives the command line's tree for its number, and the
    // select follows a loaded design.
    async leafTypes(page) {
        await freshStart(page);
        const names = await page.$$eval('#leaf-type option:not([hidden])', (o) => o.map((x) => [x.value, x.textContent]));
        // Named as the About text numbers them.
        const about = await page.evaluate(() => window.fernwick.core.Designer.aboutText());
        const listed = about.match(/Leaf type: ([^.]*)\./)[1].split(',').map((e) => e.split('-'));
        assert.deepStrictEqual(names.map(([v, n]) => [v, n.toUpperCase()]), listed);
        for (const [value] of names) {
            await page.selectOption('#leaf-type', value);
            assert.deepStrictEqual(await stats(page), cliStats('--set', 'leafType=' + value), `leaf type ${value}`);
            assert.strictEqual(await page.inputValue('#value-leafType'), value);
        }
        await page.fill('#value-leafType', '1');
        assert.strictEqual(await page.inputValue('#leaf-type'), '1', 'the select did not follow the box');
        await page.fill('#value-leafType', '7');
        assert.strictEqual(await page.inputValue('#leaf-type'), '7', 'a type without a name is not shown');
    },
};

// FEATURE_CHECKS=a,b runs only those.
const only = process.env.FEATURE_CHECKS ? process.env.FEATURE_CHECKS.split(',') : null;
runMain(() => runChecks(site, work, Object.fromEntries(Object.entries(checks).filter(([name]) => !only || only.includes(name)))));
