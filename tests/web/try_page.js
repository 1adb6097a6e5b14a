const path = require('path');
const { serve } = require('../../web/serve.js');
const { chromium } = require(path.resolve(__dirname, '../../tools/browser/node_modules/playwright-core'));
serve(process.argv[2], 0, async (server, address) => {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--disable-gpu', '--no-first-run'] });
  const page = await browser.newPage({ viewport: { width: 1100, height: 720 } });
  page.on('console', (m) => console.log('console', m.type(), m.text()));
  page.on('pageerror', (e) => console.log('pageerror', e.message));
  await page.goto(address);
  await page.waitForSelector('body[data-ready=true]', { timeout: 30000 }).catch(e => console.log('not ready'));
  console.log(await page.evaluate(() => JSON.stringify(window.fernwick && window.fernwick.lastFrame())));
  await page.screenshot({ path: process.argv[3] });
  await browser.close(); server.close();
});
