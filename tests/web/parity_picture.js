// Pictures from the page, in headless Chromium: the view's picture holds
// what the view shows; a picture at a chosen size is that size and leaves
// the view as it was; a sequence's frames are fernwick-cli render's
// --frames pictures; a bad size or count is refused with its message.
// usage: node parity_picture.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const root = path.resolve(__dirname, '../..');
const { runChecks, runMain } = require('./page_checks.js');
const { pngPixels } = require(path.join(root, 'tests/cli/gltf_doc.js'));
const [cli, site, work] = process.argv.slice(2);

const downloaded = async (page, click) => {
    const [d] = await Promise.all([page.waitForEvent('download'), page.click(click)]);
    return { name: d.suggestedFilename(), bytes: fs.readFileSync(await d.path()) };
};

// Pixels of two decoded pictures of one size that differ by more than 32 levels.
function over32(a, b) {
    assert.deepStrictEqual([a.width, a.height], [b.width, b.height], 'the pictures differ in size');
    let n = 0;
    for (let i = 0; i < a.rgba.length; i += 4) {
        const d = Math.max(...[0, 1, 2].map((c) => Math.abs(a.rgba[i + c] - b.rgba[i + c])));
        if (d > 32) ++n;
    }
    return n;
}

const setSides = async (page, width, height, frames = '1') => {
    await page.fill('#picture-width', String(width));
    await page.fill('#picture-height', String(height));
    await page.fill('#picture-frames', frames);
};

const checks = {
    'the view\'s picture is the view, pixel for pixel': async (page) => {
        const shown = await page.evaluate(() => {
            window.fernwick.frame();
            const c = document.querySelector('#view canvas');
            return { width: c.width, height: c.height, url: c.toDataURL('image/png') };
        });
        const { name, bytes } = await downloaded(page, '#picture-view');
        assert.match(name, /^tree\.png$/);
        const saved = pngPixels(bytes);
        const view = pngPixels(Buffer.from(shown.url.split(',')[1], 'base64'));
        assert.deepStrictEqual([saved.width, saved.height], [shown.width, shown.height], 'the picture is not the view\'s size');
        assert.strictEqual(over32(saved, view), 0, 'the picture is not what the view shows');
    },

    'a picture at a chosen size has that size and the window\'s picture, and the view is restored': async (page) => {
        const viewSize = () => page.evaluate(() => ['width', 'height'].map((k) => document.querySelector('#view canvas')[k]));
        const before = await viewSize();
        // Square, where the page's view and the window's agree; a wider
        // one shows more at the sides where the window stretches.
        for (const [w, h] of [[240, 240], [320, 200]]) {
            await setSides(page, w, h);
            const { name, bytes } = await downloaded(page, '#picture-size');
            assert.strictEqual(name, `tree-${w}x${h}.png`);
            const saved = pngPixels(bytes);
            assert.deepStrictEqual([saved.width, saved.height], [w, h], 'the picture is not the chosen size');
            if (w === h) {
                const window = path.join(work, `window-${w}x${h}.png`);
                execFileSync(cli, ['render', '--size', `${w}x${h}`, '-o', window]);
                const far = over32(saved, pngPixels(fs.readFileSync(window)));
                assert.ok(far < w * h * 0.01, `${far} pixels differ from fernwick-cli render's by more than 32 levels`);
            }
        }
        assert.deepStrictEqual(await viewSize(), before, 'the view kept the picture\'s size');
    },

    'an orbit\'s sequence is fernwick-cli render --orbit --frames, frame by frame, in one ZIP': async (page) => {
        await setSides(page, 200, 200, '3');
        // The orbit on without the page's timer, so that no tick comes before the sequence.
        const orbit = () => page.evaluate(() => window.fernwick.designer.command(window.fernwick.core.CommandId.OrbitAround));
        await page.evaluate(() => window.fernwick.designer.resetCamera());
        await orbit();
        const [d] = await Promise.all([page.waitForEvent('download'), page.click('#picture-sequence')]);
        await orbit();
        await page.evaluate(() => window.fernwick.designer.resetCamera());
        const zip = fs.readFileSync(await d.path());
        execFileSync(cli, ['render', '--size', '200x200', '--orbit', '--frames', '3', '-o', path.join(work, 'turn%d.png')]);
        const { unzipSync } = await import(path.join(root, 'tools/browser/node_modules/fflate/esm/index.mjs'));
        const files = unzipSync(new Uint8Array(zip));
        assert.deepStrictEqual(Object.keys(files).sort(), ['tree0000.png', 'tree0001.png', 'tree0002.png']);
        const frames = Object.keys(files).sort().map((n) => pngPixels(Buffer.from(files[n])));
        frames.forEach((frame, i) => {
            const far = over32(frame, pngPixels(fs.readFileSync(path.join(work, `turn${i}.png`))));
            assert.ok(far < 200 * 200 * 0.01, `frame ${i}: ${far} pixels differ from the command line's by more than 32 levels`);
        });
        assert.ok(over32(frames[0], frames[2]) > 100, 'the orbit did not turn between the frames');
    },

    'a bad side or frame count is refused with its message and nothing is saved': async (page) => {
        let downloads = 0;
        page.on('download', () => ++downloads);
        for (const [w, h, frames, button, says] of [['0', '100', '1', '#picture-size', /whole number from 1 to/],
            ['100', '9000', '1', '#picture-size', /whole number from 1 to/], ['1.5', '100', '1', '#picture-size', /1\.5/],
            ['100', '100', '0', '#picture-sequence', /frame count/]]) {
            await setSides(page, w, h, frames);
            await page.click(button);
            await page.waitForSelector('#message', { state: 'visible' });
            assert.match(await page.textContent('#message-text'), says);
            await page.click('#message-ok');
        }
        await new Promise((r) => setTimeout(r, 300));
        assert.strictEqual(downloads, 0, 'a refused picture was still saved');
    },
};

runMain(() => runChecks(site, work, checks));
