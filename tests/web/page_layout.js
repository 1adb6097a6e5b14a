// The page on a 360 x 740 touch screen and with the keyboard alone: a
// finger turns the tree, a pinch moves it nearer, a twist turns it round,
// a row is edited by touch; Tab reaches a row, a slider and a curve
// editor, where keys add and remove a point; keys turn the camera, each
// undone by its opposite, Up tipping as a drag upwards does; a wide view
// is the square one widened, and a seedling opens framed.
// usage: node page_layout.js SITE_FOLDER WORK_FOLDER phone|keyboard
const assert = require('assert');
const { runChecks, runMain, nextFrame } = require('./page_checks.js');

const [site, work] = process.argv.slice(2);
const PHONE = { viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true };

const view = (page) => page.evaluate(() => Array.from(window.fernwick.designer.viewMatrix()));
const saved = (page) => page.evaluate(() => window.fernwick.saveTree());
const restore = (page, text) => page.evaluate((t) => window.fernwick.loadTree(t), text);

// Touches through the browser's input, as a phone delivers them: each step a list of [x, y] fingers.
async function touch(page, steps) {
    const cdp = await page.context().newCDPSession(page);
    const points = (fingers) => fingers.map(([x, y], id) => ({ x, y, id }));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(steps[0]) });
    for (const fingers of steps.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(fingers) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
    await nextFrame(page);
}

// Presses Tab until the element with id has the focus.
async function tabTo(page, id) {
    for (let i = 0; i < 80; ++i) {
        await page.keyboard.press('Tab');
        if (await page.evaluate((id) => document.activeElement && document.activeElement.id === id, id)) return;
    }
    assert.fail(`Tab never reaches #${id}`);
}

const phoneChecks = {
    async fits(page) {
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        const folded = await page.getAttribute('#panel-toggle', 'aria-expanded');
        assert.ok(wide <= 360, `the page is ${wide} px wide on a 360 px screen`);
        assert.strictEqual(folded, 'false', 'the panel starts open over a phone\'s view');
    },

    async fingers(page) {
        const box = await page.locator('#view canvas').boundingBox();
        const cx = box.x + box.width / 2, cy = box.y + box.height / 2;
        const start = await view(page);
        await touch(page, [[[cx, cy]], [[cx + 20, cy]], [[cx + 60, cy + 10]]]);
        const turned = await view(page);
        await touch(page, [[[cx - 20, cy], [cx + 20, cy]], [[cx - 60, cy], [cx + 60, cy]], [[cx - 100, cy], [cx + 100, cy]]]);
        const pinched = await view(page);
        await touch(page, [[[cx - 50, cy], [cx + 50, cy]], [[cx - 50, cy - 20], [cx + 50, cy + 20]], [[cx - 40, cy - 40], [cx + 40, cy + 40]]]);
        const twisted = await view(page);
        assert.notDeepStrictEqual(turned, start, 'a finger\'s drag did not turn the tree');
        // Nearer: the modelview moves the tree along the eye's axis toward it.
        assert.ok(pinched[14] > turned[14], `a pinch moved the tree from ${turned[14]} to ${pinched[14]} along the view`);
        assert.notDeepStrictEqual(twisted, pinched, 'a two-finger twist did not turn the tree');
        await page.keyboard.press('Escape');
    },

    async editRow(page) {
        await page.tap('#panel-toggle');
        await page.locator('#value-treeAge').scrollIntoViewIfNeeded();
        await page.waitForTimeout(300);
        await page.tap('#value-treeAge');
        await page.fill('#value-treeAge', '1500');
        const age = (await page.evaluate(() => window.fernwick.get())).treeAge;
        await page.fill('#value-treeAge', '1000');
        assert.strictEqual(age, 1500, 'a row edited by touch did not reach the design');
    },
};

const keyboardChecks = {
    async rowAndSlider(page) {
        await page.focus('#panel-toggle');
        await tabTo(page, 'value-trunkHeight');
        await page.keyboard.press('Control+A');
        await page.keyboard.type('7');
        const typed = (await page.evaluate(() => window.fernwick.get())).trunkHeight;
        await tabTo(page, 'slider-trunkHeight');
        await page.keyboard.press('ArrowLeft');
        const slid = (await page.evaluate(() => window.fernwick.get())).trunkHeight;
        assert.strictEqual(typed, 7, 'typing in a row reached by Tab did not set it');
        assert.ok(slid < 7, `ArrowLeft on the slider left the trunk at ${slid}`);
    },

    async curvePoint(page) {
        const before = await saved(page);
        await tabTo(page, 'curve-left');
        for (let i = 0; i < 6; ++i) await page.keyboard.press('ArrowLeft');
        for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowUp');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        const added = await saved(page);
        await page.keyboard.press('Delete');
        const removed = await saved(page);
        assert.notStrictEqual(added, before, 'Enter in a curve editor added no point');
        assert.strictEqual(removed, before, 'Delete at the new point did not take it away');
    },

    async camera(page) {
        await page.focus('#view canvas');
        const start = await view(page);
        await page.keyboard.press('ArrowLeft');
        const turned = await view(page);
        await page.keyboard.press('+');
        const nearer = await view(page);
        await page.keyboard.press('Escape');
        assert.notDeepStrictEqual(turned, start, 'ArrowLeft on the view did not turn the tree');
        assert.ok(nearer[14] > turned[14], '+ on the view did not bring the tree nearer');
        assert.deepStrictEqual(await view(page), start, 'Esc did not reset the camera');
    },

    // Each key of a pair moves the view, and its partner takes it back.
    async oppositeKeys(page) {
        await page.focus('#view canvas');
        const start = await view(page);
        const pairs = [];
        for (const [key, back] of [['ArrowLeft', 'ArrowRight'], ['ArrowUp', 'ArrowDown'], ['+', '-']]) {
            await page.keyboard.press(key);
            const moved = await view(page);
            await page.keyboard.press(back);
            pairs.push({ key, back, moved, after: await view(page) });
            await page.keyboard.press('Escape');
        }
        // Up tips the tree as dragging it upwards with the right button does.
        const box = await page.locator('#view canvas').boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.down({ button: 'right' });
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 - 30);
        await page.mouse.up({ button: 'right' });
        const dragged = await view(page);
        await page.keyboard.press('Escape');
        await page.keyboard.press('ArrowUp');
        const tipped = await view(page);
        await page.keyboard.press('Escape');
        for (const { key, back, moved, after } of pairs) {
            assert.notDeepStrictEqual(moved, start, `${key} on the view did not move it`);
            assert.deepStrictEqual(after, start, `${back} did not undo ${key}`);
        }
        // The trunk's axis leans toward the eye or away from it: its depth.
        assert.ok(dragged[6] !== 0 && Math.sign(tipped[6]) === Math.sign(dragged[6]),
            `ArrowUp leans the trunk by ${tipped[6]} in depth, a drag upwards by ${dragged[6]}`);
    },
};

// A view twice as wide as high shows the square view's picture in its middle, not stretched.
async function wideView(page) {
    const middle = (w, h) => page.evaluate(([w, h]) => {
        window.fernwick.setViewSize(w, h);
        const c = document.createElement('canvas');
        c.width = c.height = h;
        c.getContext('2d').drawImage(document.querySelector('#view canvas'), (w - h) / 2, 0, h, h, 0, 0, h, h);
        return Array.from(c.getContext('2d').getImageData(0, 0, h, h).data);
    }, [w, h]);
    const square = await middle(300, 300), wide = await middle(600, 300);
    await page.evaluate(() => window.fernwick.setViewSize(null));
    let far = 0;
    for (let i = 0; i < square.length; i += 4) {
        if (Math.max(...[0, 1, 2].map((k) => Math.abs(square[i + k] - wide[i + k]))) > 32) ++far;
    }
    assert.ok(far < 300 * 300 * 0.01, `${far} pixels of the wide view's middle differ from the square view's`);
}
keyboardChecks.wideView = wideView;

// Pixels of the view unlike the sky, once the next frame is drawn.
async function treePixels(page) {
    await nextFrame(page);
    return page.evaluate(() => {
        const src = document.querySelector('#view canvas');
        const c = document.createElement('canvas');
        c.width = src.width;
        c.height = src.height;
        c.getContext('2d').drawImage(src, 0, 0);
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) n += Math.abs(d[i] - 68) + Math.abs(d[i + 1] - 121) + Math.abs(d[i + 2] - 137) > 24;
        return n;
    });
}

// A seedling opened is framed, not a speck; Esc gives the window's view
// back, and a design of the usual size opens in it.
keyboardChecks.speckFramed = async (page) => {
    const design = await saved(page);
    const windowView = await view(page);
    await page.evaluate(() => { window.fernwick.set('treeAge', 5); window.fernwick.set('trunkHeight', 0.3); });
    const speck = await treePixels(page);
    await page.evaluate(() => window.fernwick.loadTree(window.fernwick.saveTree()));
    const framed = await treePixels(page);
    await page.keyboard.press('Escape');
    const reset = await treePixels(page);
    await restore(page, design);
    assert.ok(framed > 4 * speck, `a seedling opened covers ${framed} pixels, ${speck} in the window's view`);
    assert.strictEqual(reset, speck, 'Esc did not give the window\'s view back');
    assert.deepStrictEqual(await view(page), windowView, 'the default design opened in another view');
};

runMain(async () => {
    const child = process.argv[4];
    if (child === 'phone') return runChecks(site, work, phoneChecks, PHONE);
    if (child === 'keyboard') return runChecks(site, work, keyboardChecks, { viewport: { width: 1280, height: 800 } });
    throw new Error('usage: node page_layout.js SITE_FOLDER WORK_FOLDER phone|keyboard');
});
