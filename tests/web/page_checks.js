// What the page's checks share: a run of named checks on one page, each
// reported ok or FAIL, with the console kept free of errors.
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const { openPage } = require(path.join(root, 'web/chromium.js'));

// The next frame the page draws after an edit.
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Runs checks (name -> async (page) => ...) in order on one page; exits 1 if any failed.
async function runChecks(site, work, checks, options = {}) {
    fs.mkdirSync(work, { recursive: true });
    const problems = [];
    const { square, ...pageOptions } = options;
    const { page, close } = await openPage(site, (page) => {
        page.on('pageerror', (e) => problems.push('page error: ' + e.message));
        page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
    }, pageOptions);
    page.setDefaultTimeout(30000);
    // Pictures compared with fernwick-cli render's need the window's square view.
    if (square) await page.evaluate((s) => window.fernwick.setViewSize(s, s), square);
    let failed = 0;
    try {
        for (const [name, check] of Object.entries(checks)) {
            try {
                await check(page);
                console.log(`ok   ${name}`);
            } catch (e) {
                ++failed;
                console.log(`FAIL ${name}: ${e.message}`);
            }
        }
    } finally {
        await close();
    }
    if (problems.length) {
        ++failed;
        console.log('FAIL console: ' + problems.join('; '));
    }
    process.exit(failed ? 1 : 0);
}

function runMain(main) {
    main().catch((e) => {
        console.error(e.stack || e.message || e);
        process.exit(1);
    });
}

module.exports = { runChecks, runMain, nextFrame };
