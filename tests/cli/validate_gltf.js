// Runs the Khronos glTF validator on each file named; exits 1 when any has
// an error or a warning (infos and hints, such as an extension the
// validator does not know, are printed but pass), 2 when the validator
// itself is missing.
// usage: node validate_gltf.js VALIDATOR_FOLDER FILE...
const fs = require('fs');
const path = require('path');

let validator;
try {
    validator = require(path.resolve(process.argv[2], 'node_modules', 'gltf-validator'));
} catch (e) {
    console.error('gltf-validator is not installed in ' + process.argv[2] + ' (run scripts/install-deps.sh)');
    process.exit(2);
}

async function check(file) {
    const folder = path.dirname(file);
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 50,
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                fs.readFile(path.join(folder, decodeURIComponent(uri)), (err, data) =>
                    err ? reject(err.toString()) : resolve(new Uint8Array(data)));
            }),
    });
    const bad = report.issues.numErrors + report.issues.numWarnings;
    for (const m of report.issues.messages) {
        console.log(`${file}: ${['error', 'warning', 'info', 'hint'][m.severity]} ${m.code} ${m.pointer || ''}: ${m.message}`);
    }
    return bad === 0;
}

(async () => {
    let ok = true;
    for (const file of process.argv.slice(3)) ok = (await check(file)) && ok;
    process.exit(ok ? 0 : 1);
})();
