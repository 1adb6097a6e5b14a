// The window's key table on the page, in headless Chromium: each key runs
// its command through the core and the page follows its outcome (a frame,
// a check mark, the timer, a file or a panel); no key fires while a box is
// being typed into.
// usage: node parity_keys.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { runChecks, runMain, nextFrame } = require('./page_checks.js');
const [, site, work] = process.argv.slice(2);

const state = (page) => page.evaluate(() => ({
    switches: window.fernwick.designer.viewSwitches(),
    leafSize: window.fernwick.get().leafSize,
    leafBox: document.getElementById('value-leafSize').value,
    view: Array.from(window.fernwick.designer.viewMatrix()),
    design: window.fernwick.saveTree(),
    timer: !!document.getElementById('grow').checked,
}));

// Nothing focused: the keys go to the page as a whole.
const unfocus = (page) => page.evaluate(() => document.activeElement && document.activeElement.blur());

const checks = {
    'each switch key flips its switch and its box, and a second press puts it back': async (page) => {
        const keys = [['w', 'wireframe', '#switch-Wireframe'], ['s', 'lighting', '#switch-LightingEnabled'],
            ['Control+k', 'backgroundSky', '#switch-BackgroundSky'], ['Control+h', 'highQuality', '#switch-HighQuality'],
            ['c', 'colorByLevels', '#switch-ColorByLevels'], ['l', 'showLeaves', '#value-showLeaves'],
            ['r', 'grow', '#grow'], ['o', 'orbit', '#orbit'], ['y', 'wind', '#wind']];
        await unfocus(page);
        for (const [key, name, box] of keys) {
            const before = (await state(page)).switches[name];
            await page.keyboard.press(key);
            assert.strictEqual((await state(page)).switches[name], !before, `${key} did not flip ${name}`);
            assert.strictEqual(await page.isChecked(box), !before, `${key} left ${box} unmarked`);
            await page.keyboard.press(key);
            assert.strictEqual((await state(page)).switches[name], before, `${key} twice did not restore ${name}`);
            assert.strictEqual(await page.isChecked(box), before, `${key} twice left ${box} marked`);
        }
    },

    'wireframe draws outlines and a white background shows': async (page) => {
        await unfocus(page);
        await page.keyboard.press('w');
        await page.keyboard.press('Control+k');
        await nextFrame(page);
        const drawn = await page.evaluate(() => {
            const g = document.querySelector('#view canvas');
            const c = document.createElement('canvas');
            c.width = g.width;
            c.height = g.height;
            c.getContext('2d').drawImage(g, 0, 0);
            const d = c.getContext('2d').getImageData(0, 0, 1, 1).data;
            return { corner: Array.from(d.slice(0, 3)), last: window.fernwick.lastFrame() };
        });
        await page.keyboard.press('w');
        await page.keyboard.press('Control+k');
        assert.deepStrictEqual(drawn.corner, [255, 255, 255], 'Ctrl+K left the sky behind the tree');
        assert.strictEqual(drawn.last.barkVertices, 0, 'the wireframe frame still drew surfaces');
        assert.ok(drawn.last.primitives > 100, `the wireframe frame drew ${drawn.last.primitives} primitives`);
    },

    'Q and A step the leaf size by the core\'s tenth and back exactly; the row shows it': async (page) => {
        await unfocus(page);
        const start = await state(page);
        await page.keyboard.press('q');
        const larger = await state(page);
        assert.ok(Math.abs(larger.leafSize / start.leafSize - 1.1) < 1e-6, `Q made ${start.leafSize} ${larger.leafSize}`);
        assert.notStrictEqual(larger.leafBox, start.leafBox, 'the leaf size box did not follow Q');
        await page.keyboard.press('a');
        assert.strictEqual((await state(page)).design, start.design, 'A did not undo Q exactly');
    },

    'the arrows move the tree, Shift by ten steps, and Esc resets the view; the design stays': async (page) => {
        await unfocus(page);
        await page.keyboard.press('Escape');  // an orbit may have turned the tree
        const start = await state(page);
        for (const [one, fast] of [['ArrowUp', 'Shift+ArrowUp'], ['ArrowLeft', 'Shift+ArrowLeft']]) {
            await page.keyboard.press(one);
            assert.notDeepStrictEqual((await state(page)).view, start.view, `${one} did not move the tree`);
            for (let i = 1; i < 10; ++i) await page.keyboard.press(one);
            const tenSteps = (await state(page)).view;
            await page.keyboard.press('Escape');
            assert.deepStrictEqual((await state(page)).view, start.view, 'Esc did not reset the view');
            await page.keyboard.press(fast);
            const after = await state(page);
            after.view.forEach((v, i) => assert.ok(Math.abs(v - tenSteps[i]) < 1e-3, `${fast} is not ten of ${one}`));
            assert.strictEqual(after.design, start.design, 'moving the tree changed the design');
            await page.keyboard.press('Escape');
        }
    },

    'no key fires while a box is typed into': async (page) => {
        const start = await state(page);
        for (const box of ['#value-leafSize', '#picture-width']) {
            await page.focus(box);
            for (const key of ['w', 'q', 'Shift+ArrowUp', 'Control+k']) await page.keyboard.press(key);
        }
        const after = await state(page);
        assert.deepStrictEqual(after.switches, start.switches, 'a key typed into a box flipped a switch');
        assert.deepStrictEqual(after.view, start.view, 'an arrow typed into a box moved the tree');
        await page.evaluate(() => window.fernwick.loadTree(window.fernwick.saveTree(), 'tree.tree'));
    },

    'the file and dialog keys: Ctrl+S saves, Ctrl+E takes a picture, Ctrl+B and Ctrl+A open their editors, F1 shows About': async (page) => {
        await unfocus(page);
        const design = await page.evaluate(() => window.fernwick.saveTree());
        const [saved] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
        const bytes = require('fs').readFileSync(await saved.path()).toString('latin1');
        assert.strictEqual(bytes, design, 'Ctrl+S saved other bytes than the design');
        const [picture] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+e')]);
        assert.match(picture.suggestedFilename(), /\.png$/, 'Ctrl+E gave no PNG');
        await unfocus(page);
        await page.keyboard.press('Control+b');
        assert.strictEqual(await page.inputValue('#design'), '1', 'Ctrl+B did not open the branching angles');
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'curve-left', 'Ctrl+B left the focus');
        await unfocus(page);
        await page.keyboard.press('Control+a');
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'value-treeAge', 'Ctrl+A left the focus');
        await unfocus(page);
        await page.keyboard.press('F1');
        await page.waitForSelector('#about-dialog[open]');
        const about = await page.evaluate(() => window.fernwick.core.Designer.aboutText());
        assert.strictEqual(await page.textContent('#about-dialog pre'), about, 'F1 did not show the About text');
        await page.keyboard.press('Escape');
    },
};

runMain(() => runChecks(site, work, checks));
