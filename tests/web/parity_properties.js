// The properties' dialog buttons on the page, in headless Chromium: with
// auto-proof off, typed values wait for Apply or OK; Cancel puts back the
// design as the rows last opened it, byte for byte, and the rows with it;
// with auto-proof on a value is stored at once and Cancel still reverts.
// usage: node parity_properties.js FERNWICK_CLI SITE_FOLDER WORK_FOLDER
const assert = require('assert');
const { runChecks, runMain } = require('./page_checks.js');
const [, site, work] = process.argv.slice(2);

const design = (page) => page.evaluate(() => window.fernwick.saveTree());
const age = (page) => page.evaluate(() => window.fernwick.get().treeAge);
const reopen = (page) => page.evaluate(() => window.fernwick.loadTree(window.fernwick.saveTree(), 'tree.tree'));

const checks = {
    'auto-proof off: a typed value waits for Apply, and Cancel reverts all of it': async (page) => {
        await reopen(page);
        const start = await design(page);
        const startAge = await age(page);
        await page.click('#auto-proof');
        assert.strictEqual(await page.isChecked('#auto-proof'), false);
        await page.fill('#value-treeAge', '250');
        await page.fill('#value-trunkHeight', '9');
        assert.strictEqual(await design(page), start, 'a typed value reached the design before Apply');
        await page.click('#properties-apply');
        assert.strictEqual(await age(page), 250, 'Apply did not store the typed age');
        await page.fill('#value-treeAge', '400');
        await page.click('#properties-cancel');
        assert.strictEqual(await design(page), start, 'Cancel did not put back the design as it was');
        assert.strictEqual(await page.inputValue('#value-treeAge'), String(startAge), 'the age box kept the cancelled value');
        assert.strictEqual(await page.isChecked('#auto-proof'), false, 'Cancel switched auto-proof back on');
    },

    'OK stores the typed values and a later Cancel keeps them': async (page) => {
        await page.fill('#value-treeAge', '180');
        await page.click('#properties-ok');
        assert.strictEqual(await age(page), 180, 'OK did not store the typed age');
        const kept = await design(page);
        await page.fill('#value-treeAge', '60');
        await page.click('#properties-cancel');
        assert.strictEqual(await design(page), kept, 'Cancel after OK went back past OK');
    },

    'switching auto-proof on stores what waits; with it on Cancel still reverts': async (page) => {
        await page.fill('#value-treeAge', '120');
        await page.click('#auto-proof');
        assert.strictEqual(await age(page), 120, 'auto-proof on did not store the waiting age');
        await page.click('#properties-ok');
        const kept = await design(page);
        await page.fill('#value-treeAge', '90');
        assert.strictEqual(await age(page), 90, 'auto-proof on did not store the age at once');
        await page.click('#properties-cancel');
        assert.strictEqual(await design(page), kept, 'Cancel with auto-proof on did not revert');
        assert.strictEqual(await page.inputValue('#value-treeAge'), '120');
    },
};

runMain(() => runChecks(site, work, checks));
