// A picture of the designer page on the default tree, as the README shows it.
// usage: node screenshot.js SITE_FOLDER OUT.png
const path = require('path');
const { openPage } = require(path.join(__dirname, 'chromium.js'));

(async () => {
    const { page, close } = await openPage(process.argv[2]);
    try {
        await page.screenshot({ path: process.argv[3] });
    } finally {
        await close();
    }
})();
