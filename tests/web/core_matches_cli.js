// The WebAssembly core against fernwick-cli: the same designs give the same
// exact mesh (OBJ keeps the generator's vertex order, so positions, normals,
// texture coordinates and triangles compare one by one, each to within a
// share of the largest value of its kind, whatever the tree's size), the
// same saved bytes and the same stats. Colours are left out: the bark and leaf tints
// come from the images, which the module in node has not got.
// usage: node core_matches_cli.js FERNWICK_CLI SITE_FOLDER PRESETS_FOLDER WORK_FOLDER
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const [cli, site, presets, work] = process.argv.slice(2);
// Of the largest magnitude among the values compared: a float's own
// precision is 6e-8 of it, so this leaves room for a few roundings apart
// (the two builds' sines and cosines need not agree to the last bit).
const RELATIVE_TOLERANCE = 1e-6;

function runCli(args) {
    return execFileSync(cli, args, { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
}

// The parts of an OBJ, by group name, with 0-based indices into each part.
function readObj(file) {
    const parts = {};
    let part = null;
    let base = 0;
    let total = 0;
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
        const f = line.trim().split(/\s+/);
        if (f[0] === 'g') {
            base = total;
            part = parts[f[1]] = { positions: [], normals: [], texCoords: [], indices: [] };
        } else if (f[0] === 'v') {
            part.positions.push(+f[1], +f[2], +f[3]);
            ++total;
        } else if (f[0] === 'vn') {
            part.normals.push(+f[1], +f[2], +f[3]);
        } else if (f[0] === 'vt') {
            part.texCoords.push(+f[1], +f[2]);
        } else if (f[0] === 'f') {
            for (const v of f.slice(1)) part.indices.push(Number(v.split('/')[0]) - 1 - base);
        }
    }
    return parts;
}

function closeArrays(what, actual, expected, relative) {
    assert.strictEqual(actual.length, expected.length, `${what}: ${actual.length} values, the CLI has ${expected.length}`);
    let magnitude = 1;
    for (const v of expected) magnitude = Math.max(magnitude, Math.abs(v));
    const tolerance = relative * magnitude;
    for (let i = 0; i < expected.length; ++i) {
        if (!(Math.abs(actual[i] - expected[i]) <= tolerance)) {
            assert.fail(`${what}[${i}] = ${actual[i]}, the CLI has ${expected[i]}`);
        }
    }
}

function comparePart(name, wasm, obj) {
    const empty = { positions: [], normals: [], texCoords: [], indices: [] };
    obj = obj || empty;
    closeArrays(`${name} positions`, wasm.positions, obj.positions, RELATIVE_TOLERANCE);
    closeArrays(`${name} normals`, wasm.normals, obj.normals, RELATIVE_TOLERANCE);
    // OBJ's t runs up from the image's bottom row.
    const t = Array.from(wasm.texCoords, (v, i) => (i % 2 ? 1 - v : v));
    closeArrays(`${name} texture coordinates`, t, obj.texCoords, RELATIVE_TOLERANCE);
    closeArrays(`${name} triangles`, wasm.indices, obj.indices, 0);
}

async function main() {
    const wasmFile = path.join(site, 'fernwick_core.wasm');
    const core = await require(path.resolve(site, 'fernwick_core.js'))({ wasmBinary: fs.readFileSync(wasmFile) });
    fs.mkdirSync(work, { recursive: true });

    const designs = [['default', null]];
    for (const name of fs.readdirSync(presets).filter((n) => n.endsWith('.tree')).sort()) {
        designs.push([name, fs.readFileSync(path.join(presets, name), 'latin1')]);
    }
    // Varied designs: made by the module from the default, so its setters and
    // curve edits are checked too.
    const varied = [
        ['young spiral', { treeAge: '300', leafType: '3', phyllotaxisAngle: '137.5', leafSize: '0.25' }],
        ['bare and thick', { treeAge: '2500', showLeaves: '0', strandThickness: '0.03', gravicentralism: '0.9' }],
        ['dense leaves', { treeAge: '600', leafDensity: '17', leafType: '1', trunkHeight: '8.5' }],
        // Coordinates up to 15,000: where a fixed tolerance is below a float's precision.
        ['tall', { treeAge: '300', trunkHeight: '15000' }],
    ];
    for (const [name, scalars] of varied) {
        const d = new core.Designer();
        for (const [k, v] of Object.entries(scalars)) assert.ok(d.setScalar(k, v), k);
        // A path that is not ASCII (one byte, Latin-1) is kept byte for byte.
        d.setImagePath(true, 'img\\rinde-\xe9.jpg');
        const angle = d.curve(1, 1);
        const points = Array.from({ length: angle.size() }, (_, i) => angle.get(i));
        angle.delete();
        points.splice(2, 0, 0.4, 0.9);  // a new point into the Weibull branching angles
        const v = new core.VectorDouble();
        points.forEach((x) => v.push_back(x));
        assert.ok(d.setCurve(1, 1, v));
        v.delete();
        designs.push([name, d.saveTree().text]);
        d.delete();
    }

    const exports = [
        ['still', [], {}],
        ['grown and in the wind', ['--grow', '--wind', '--frames', '120'], { grow: true, wind: true, frames: 120 }],
    ];
    let checked = 0;
    for (const [name, text] of designs) {
        const d = new core.Designer();
        const file = path.join(work, name.replace(/[^a-z0-9.]+/gi, '_') + (name.endsWith('.tree') ? '' : '.tree'));
        if (text !== null) {
            assert.strictEqual(d.loadTree(text, name), '', `${name} loads`);
            fs.writeFileSync(file, Buffer.from(text, 'latin1'));
        }
        const design = text === null ? [] : [file];

        // Saved bytes: what convert writes (defaults, for the default design).
        runCli(text === null ? ['defaults', 'converted.tree'] : ['convert', file, 'converted.tree']);
        assert.ok(Buffer.from(d.saveTree().text, 'latin1').equals(fs.readFileSync(path.join(work, 'converted.tree'))),
            `${name}: saveTree() differs from fernwick-cli convert`);

        assert.deepStrictEqual(JSON.parse(d.statsJson()),
            JSON.parse(runCli(['stats', '--json', ...design]).toString()),
            `${name}: stats`);

        for (const [what, args, options] of name === 'default' || name === 'oak.tree' ? exports : exports.slice(0, 1)) {
            runCli(['export', ...design, '--allow-missing-images', '--exact-tessellation', ...args, '-o', 'mesh.obj']);
            const obj = readObj(path.join(work, 'mesh.obj'));
            const mesh = d.exportMesh({ exact: true, ...options });
            assert.ok(mesh.bark.positions.length > 0, `${name}: a tree`);
            comparePart(`${name}, ${what}: bark`, mesh.bark, obj.bark);
            comparePart(`${name}, ${what}: leaves`, mesh.leaf, obj.leaf);
            ++checked;
        }
        d.delete();
    }

    // A malformed design is refused whole with the window's message.
    const d = new core.Designer();
    const before = d.saveTree().text;
    const broken = before.replace(/\r\n2\t\r\n/, '\r\n2\t\r\nx\t');
    const message = d.loadTree(broken, 'broken.tree');
    fs.writeFileSync(path.join(work, 'broken.tree'), Buffer.from(broken, 'latin1'));
    let cliMessage = '';
    try {
        runCli(['check', 'broken.tree']);
    } catch (e) {
        cliMessage = e.stderr.toString();
    }
    assert.ok(message.startsWith('Cannot load "broken.tree": '), message);
    assert.ok(cliMessage.includes(message.slice('Cannot load "broken.tree": '.length)),
        `the CLI says ${JSON.stringify(cliMessage)}, the module ${JSON.stringify(message)}`);
    assert.strictEqual(d.saveTree().text, before, 'a refused design changes nothing');

    // Before a design is replaced the page asks what the window asks: only
    // when it differs from the one last loaded, set or saved.
    assert.strictEqual(d.designChanged(), false, 'a refused load is no change');
    assert.ok(d.setScalar('treeAge', '301'));
    assert.strictEqual(d.designChanged(), true, 'an edit is a change');
    const [presetName, presetText] = designs[1];
    assert.strictEqual(d.loadTree(presetText, presetName), '');
    assert.strictEqual(d.designChanged(), false, 'a loaded design is the one to compare with');
    assert.ok(d.setScalar('treeAge', '301'));
    d.rememberDesign();
    assert.strictEqual(d.designChanged(), false, 'a saved design is no change');

    // The page's level limit is the command line's.
    const lods = core.Designer.limits().lods;
    let refusal = '';
    try {
        runCli(['export', '--lods', String(lods + 1), '-o', 'refused.glb']);
    } catch (e) {
        refusal = e.stderr.toString();
    }
    assert.ok(refusal.includes(`a whole number from 0 to ${lods},`), refusal);
    console.log(`${designs.length} designs, ${checked} meshes: the module matches fernwick-cli`);
}

main().catch((e) => {
    console.error(e.message || e);
    process.exit(1);
});
