// Headless Chromium through playwright-core, on a fresh profile, with the
// page served from 127.0.0.1: shared by the page's tests and its benchmark.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./serve.js');

const root = path.resolve(__dirname, '..');

function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const file = path.join(dir, name);
            if (fs.existsSync(file)) return file;
        }
    }
    throw new Error('chromium is not on PATH (set CHROMIUM to its path)');
}

// Opens the site's page; returns {page, close}. close() ends the browser,
// the server and the profile. options: the context's (viewport, hasTouch,
// isMobile...), and beforeLoad(page), awaited before the page is asked for.
async function openPage(site, onPage = () => {}, options = {}) {
    const { beforeLoad, ...contextOptions } = options;
    const { chromium } = require(path.join(root, 'tools/browser/node_modules/playwright-core'));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'fernwick-chromium-'));
    let server;
    const address = await new Promise((resolve) => {
        server = serve(site, 0, (_, a) => resolve(a));
    });
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: findChromium(),
        headless: true,
        args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
        viewport: { width: 1100, height: 760 },
        acceptDownloads: true,
        ...contextOptions,
    });
    const close = async () => {
        await context.close();
        server.close();
        fs.rmSync(profile, { recursive: true, force: true });
    };
    try {
        const page = context.pages()[0] || await context.newPage();
        onPage(page);
        if (beforeLoad) await beforeLoad(page);
        await page.goto(address);
        await page.waitForSelector('body[data-ready=true]', { timeout: 60000 });
        return { page, close };
    } catch (e) {
        await close();
        throw e;
    }
}

// Follows what the page fetches through the browser's own network log:
// returns a Map of request id -> {url, encoding, raw, sent} (bytes as
// decoded and as sent), filled as responses finish. Call from beforeLoad.
async function watchNetwork(page, conditions) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    if (conditions) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...conditions });
    const seen = new Map();
    cdp.on('Network.responseReceived', (e) => {
        const encoding = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
        seen.set(e.requestId, { url: e.response.url, encoding: encoding ? encoding[1] : '', raw: 0, sent: 0 });
    });
    cdp.on('Network.dataReceived', (e) => { const r = seen.get(e.requestId); if (r) r.raw += e.dataLength; });
    cdp.on('Network.loadingFinished', (e) => { const r = seen.get(e.requestId); if (r) r.sent = e.encodedDataLength; });
    return seen;
}

module.exports = { openPage, findChromium, watchNetwork };
