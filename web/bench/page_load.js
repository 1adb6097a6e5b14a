// How fast the designer page loads: the bytes it takes before the first
// export (as sent, and raw), and the time to its first tree, locally and
// throttled to 10 Mbit/s with 40 ms latency.
// usage: node page_load.js SITE_FOLDER
const path = require('path');
const { openPage } = require(path.join(__dirname, '..', 'chromium.js'));

async function load(site, throttle) {
    const seen = new Map();
    let cdp;
    const started = Date.now();
    const { page, close } = await openPage(site, () => {}, {
        async beforeLoad(page) {
            cdp = await page.context().newCDPSession(page);
            await cdp.send('Network.enable');
            await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
            if (throttle) {
                await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
                    downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
            }
            cdp.on('Network.responseReceived', (e) => seen.set(e.requestId, { url: e.response.url, raw: 0, sent: 0 }));
            cdp.on('Network.dataReceived', (e) => { const r = seen.get(e.requestId); if (r) r.raw += e.dataLength; });
            cdp.on('Network.loadingFinished', (e) => { const r = seen.get(e.requestId); if (r) r.sent = e.encodedDataLength; });
        },
    });
    const ms = Date.now() - started;
    const timing = await page.evaluate(() => performance.now());
    await close();
    let raw = 0, sent = 0;
    for (const r of seen.values()) { raw += r.raw; sent += r.sent; }
    return { ms, pageMs: Math.round(timing), raw, sent, files: seen.size };
}

(async () => {
    const site = process.argv[2];
    for (const throttle of [false, true]) {
        const r = await load(site, throttle);
        console.log(`${throttle ? '10 Mbit/s, 40 ms' : 'local'}: first tree at ${r.pageMs} ms after navigation; ` +
            `${r.files} files, ${(r.sent / 1024).toFixed(0)} KiB sent, ${(r.raw / 1024).toFixed(0)} KiB raw`);
    }
})();
