// The View menu's switches on the page, in headless Chromium: each box
// runs the window's command, and the page then draws the tree as
// fernwick-cli render does with the same switch, within the picture rule.
// usage: node parity_toggles.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { runChecks, runMain, nextFrame } = require('./page_checks.js');
const root = path.resolve(__dirname, '../..');
const [cli, site, work] = process.argv.slice(2);

const SIZE = 600;
// The page's lean tessellation already puts its default picture a few
// thousand scattered pixels from the window's: at most 2 % of the pixels
// may differ by more than 8 levels and 1 % by more than 32.
const OVER_8 = SIZE * SIZE * 0.02;
const OVER_32 = SIZE * SIZE * 0.01;

// Pixels of the view's canvas that differ from the PNG by more than 8 and 32 levels.
function differences(page, png) {
    return page.evaluate(async (png) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + png;
        await img.decode();
        const read = (source) => {
            const c = document.createElement('canvas');
            c.width = source.width;
            c.height = source.height;
            c.getContext('2d').drawImage(source, 0, 0);
            return c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        };
        const a = read(img), b = read(document.querySelector('#view canvas'));
        if (a.length !== b.length) return { size: true };
        let over8 = 0, over32 = 0;
        for (let i = 0; i < a.length; i += 4) {
            const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
            if (d > 8) ++over8;
            if (d > 32) ++over32;
        }
        return { over8, over32 };
    }, png);
}

// The page with these switch boxes clicked, against the command line with
// these options, on the default design or a preset.
async function compare(page, name, boxes, options, preset = null) {
    const design = preset ? [path.join(root, 'presets', preset)] : [];
    // Straight into the core: the page's framing of a design it opens is no part of the window's picture.
    const text = preset ? fs.readFileSync(design[0], 'latin1') : null;
    await page.evaluate((t) => (t ? window.fernwick.designer.loadTree(t, 'preset') : window.fernwick.designer.setDefault()), text);
    for (const box of boxes) await page.click(box);
    await page.evaluate((s) => window.fernwick.setViewSize(s, s), SIZE);
    await nextFrame(page);
    const file = path.join(work, name + '.png');
    execFileSync(cli, ['render', ...design, '--size', `${SIZE}x${SIZE}`, ...options, '-o', file]);
    const d = await differences(page, fs.readFileSync(file).toString('base64'));
    for (const box of boxes) await page.click(box);
    console.log(`     ${name}: ${d.over8} pixels over 8 levels, ${d.over32} over 32`);
    assert.ok(!d.size, `${name}: the view is not ${SIZE} x ${SIZE}`);
    assert.ok(d.over8 <= OVER_8 && d.over32 <= OVER_32,
        `${name}: ${d.over8} pixels differ from fernwick-cli render by more than 8 levels, ${d.over32} by more than 32`);
}

const CASES = [
    ['wireframe', ['#switch-Wireframe'], ['--wireframe']],
    ['unlit', ['#switch-LightingEnabled'], ['--no-lighting']],
    ['white', ['#switch-BackgroundSky'], ['--background', 'white']],
    ['low-quality', ['#switch-HighQuality'], ['--low-quality']],
    ['colour-levels', ['#switch-ColorByLevels'], ['--color-levels']],
    ['wireframe-unlit-white', ['#switch-Wireframe', '#switch-LightingEnabled', '#switch-BackgroundSky'],
        ['--wireframe', '--no-lighting', '--background', 'white']],
];

// Designs the page was never tuned on, each with the switches that change most.
const PRESET_CASES = [['oak.tree', 'wireframe'], ['willow.tree', 'colour-levels'], ['spruce.tree', 'unlit']];

const checks = {};
for (const [name, boxes, options] of CASES) {
    checks[`${name} draws as fernwick-cli render ${options.join(' ')}`] = (page) => compare(page, name, boxes, options);
}
for (const [preset, name] of PRESET_CASES) {
    const [, boxes, options] = CASES.find(([n]) => n === name);
    checks[`${preset} ${name} draws as fernwick-cli render`] = (page) => compare(page, `${preset}-${name}`, boxes, options, preset);
}
checks['high quality off draws fewer facets'] = async (page) => {
    const vertices = () => page.evaluate(() => window.fernwick.frame().barkVertices);
    const high = await vertices();
    await page.click('#switch-HighQuality');
    const low = await vertices();
    await page.click('#switch-HighQuality');
    assert.ok(low < high * 0.7, `${low} bark vertices at low quality, ${high} at high`);
};
checks['a surface frame asked for in wireframe leaves the switch on'] = async (page) => {
    await page.click('#switch-Wireframe');
    const kept = await page.evaluate(() => {
        window.fernwick.designer.frame(false, false, true, false);
        return window.fernwick.designer.viewSwitches().wireframe;
    });
    await page.click('#switch-Wireframe');
    assert.strictEqual(kept, true, 'a surface frame switched the wireframe off');
};
checks['the boxes start as the window\'s menu marks them'] = async (page) => {
    const marks = await page.evaluate(() => {
        const C = window.fernwick.core.CommandId;
        const menu = window.fernwick.core.Designer.menu();
        return ['Wireframe', 'LightingEnabled', 'BackgroundSky', 'HighQuality', 'ColorByLevels'].map((n) => [
            document.getElementById('switch-' + n).checked, menu.find((e) => e.command === C[n]).checked]);
    });
    for (const [box, menu] of marks) assert.strictEqual(box, menu, 'a box starts unlike its menu item');
};

runMain(() => runChecks(site, work, checks));
