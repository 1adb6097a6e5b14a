// How long a scalar edit takes to reach a new frame in headless Chromium
// (SwiftShader here): from typing into the tree-age box to the frame drawn,
// median of 15 edits at the default tree; and the same edit drawn at once
// and finished on the GPU.
// usage: node edit_in_chromium.js SITE_FOLDER
const path = require('path');
const { openPage } = require(path.join(__dirname, '../../web/chromium.js'));

(async () => {
    const { page, close } = await openPage(process.argv[2]);
    try {
        const times = [];
        for (let i = 0; i < 15; ++i) {
            const age = String(i % 2 ? 1000 : 1001);
            times.push(await page.evaluate((text) => new Promise((resolve) => {
                const box = document.getElementById('value-treeAge');
                const start = performance.now();
                box.value = text;
                box.dispatchEvent(new Event('input'));
                // The frame is drawn in the next animation frame; the one after
                // it starts once that picture has been handed on.
                requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - start)));
            }), age));
        }
        // The same edit drawn at once and waited for on the GPU: the page's
        // own share, without the compositor's next vsync.
        const rendered = [];
        for (let i = 0; i < 15; ++i) {
            rendered.push(await page.evaluate((text) => {
                const box = document.getElementById('value-treeAge');
                const start = performance.now();
                box.value = text;
                box.dispatchEvent(new Event('input'));
                window.fernwick.frame();
                document.querySelector('#view canvas').getContext('webgl2').finish();
                return performance.now() - start;
            }, String(i % 2 ? 1000 : 1001)));
        }
        rendered.sort((a, b) => a - b);
        const frames = await page.evaluate(() => window.fernwick.lastFrame());
        times.sort((a, b) => a - b);
        console.log(JSON.stringify({
            editToFrameMs: { median: +times[7].toFixed(1), min: +times[0].toFixed(1), max: +times[14].toFixed(1) },
            editToRenderedMs: { median: +rendered[7].toFixed(1), min: +rendered[0].toFixed(1), max: +rendered[14].toFixed(1) },
            lastFrameBuildAndDrawMs: +frames.ms.toFixed(1),
        }));
    } finally {
        await close();
    }
})();
