// How fast the designer page loads: the bytes it takes before the first
// export (as sent, and raw), and the time to its first tree, locally and
// throttled to 10 Mbit/s with 40 ms latency.
// usage: node page_load.js SITE_FOLDER
const path = require('path');
const { openPage, watchNetwork } = require(path.join(__dirname, '..', '..', 'web', 'chromium.js'));

const THROTTLED = { latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };

async function load(site, conditions) {
    let seen;
    const { page, close } = await openPage(site, () => {}, {
        async beforeLoad(page) { seen = await watchNetwork(page, conditions); },
    });
    // The page is ready once it has drawn its first tree.
    const ms = await page.evaluate(() => performance.now());
    await close();
    let raw = 0, sent = 0;
    for (const r of seen.values()) { raw += r.raw; sent += r.sent; }
    return { ms: Math.round(ms), raw, sent, files: seen.size };
}

(async () => {
    const site = process.argv[2];
    for (const [name, conditions] of [['local', null], ['10 Mbit/s, 40 ms', THROTTLED]]) {
        const r = await load(site, conditions);
        console.log(`${name}: first tree at ${r.ms} ms after navigation; ` +
            `${r.files} files, ${(r.sent / 1024).toFixed(0)} KiB sent, ${(r.raw / 1024).toFixed(0)} KiB raw`);
    }
})();
