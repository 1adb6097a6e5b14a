// Compares a GLB the page exported with the one fernwick-cli wrote for the
// same design and options: the same JSON but for where the bytes lie, the
// same accessors decoded to the same bytes, the same pictures once decoded.
// Returns the differences found (empty when they agree) and whether the
// compressed views agree byte for byte. Pictures the page draws itself
// (drawn: their image names, the impostor's atlas) are compared as what a
// viewer sees: as many opaque pixels within 1 %, their mean colour within
// 3 levels, and the mask's cutoff made from them within 0.02.
const fs = require('fs');
const path = require('path');
const { gltfDoc, pngPixels } = require('../cli/gltf_doc.js');

const root = path.resolve(__dirname, '../..');
const MeshoptDecoder = require(path.join(root, 'tools/browser/node_modules/meshoptimizer/meshopt_decoder.cjs'));

// The JSON without what only says where bytes sit, and the lengths of
// what is compressed (PNG, meshopt), which the two encoders may pack apart.
function layoutFree(doc) {
    const json = JSON.parse(JSON.stringify({ ...doc, bin: undefined }));
    for (const b of json.buffers || []) delete b.byteLength;
    for (const v of json.bufferViews || []) {
        delete v.byteOffset;
        const packed = v.extensions && v.extensions.EXT_meshopt_compression;
        if (packed) {
            delete packed.byteOffset;
            delete packed.byteLength;
        }
    }
    for (const image of json.images || []) delete json.bufferViews[image.bufferView].byteLength;
    return json;
}

// The bytes of a view as a client reads them: decoded when compressed.
function viewBytes(doc, index) {
    const view = doc.bufferViews[index];
    const packed = view.extensions && view.extensions.EXT_meshopt_compression;
    if (!packed) return doc.bytes(index);
    const encoded = encodedBytes(doc, index);
    const out = new Uint8Array(packed.count * packed.byteStride);
    MeshoptDecoder.decodeGltfBuffer(out, packed.count, packed.byteStride, encoded, packed.mode, packed.filter);
    return Buffer.from(out);
}

function encodedBytes(doc, index) {
    const packed = doc.bufferViews[index].extensions.EXT_meshopt_compression;
    return doc.bin.subarray(packed.byteOffset || 0, (packed.byteOffset || 0) + packed.byteLength);
}

function readGlb(file) {
    const doc = gltfDoc(file);
    const raw = fs.readFileSync(file);
    const at = 20 + raw.readUInt32LE(12);
    doc.bin = raw.subarray(at + 8, at + 8 + raw.readUInt32LE(at));
    return doc;
}

// What a viewer sees of a picture: its opaque pixels and their mean colour.
function opaque(png) {
    const { rgba } = pngPixels(png);
    let n = 0;
    const sum = [0, 0, 0];
    for (let i = 0; i < rgba.length; i += 4) {
        if (!rgba[i + 3]) continue;
        ++n;
        for (let k = 0; k < 3; ++k) sum[k] += rgba[i + k];
    }
    return { n, colour: sum.map((s) => s / Math.max(n, 1)) };
}

function compareDrawn(page, cli, drawn, differences) {
    const pageJson = layoutFree(page), cliJson = layoutFree(cli);
    (cli.images || []).forEach((image, i) => {
        if (!drawn.includes(image.name)) return;
        const a = opaque(page.bytes(page.images[i].bufferView)), b = opaque(cli.bytes(image.bufferView));
        const colour = Math.max(...a.colour.map((c, k) => Math.abs(c - b.colour[k])));
        if (Math.abs(a.n - b.n) > 0.01 * b.n || colour > 3) {
            differences.push(`${image.name}: ${a.n} opaque pixels of ${a.colour} against ${b.n} of ${b.colour}`);
        }
        cli.materials.forEach((m, k) => {
            if (m.name !== image.name) return;
            const cutoff = Math.abs((page.materials[k].alphaCutoff || 0.5) - (m.alphaCutoff || 0.5));
            if (cutoff > 0.02) differences.push(`${m.name}'s cutoff ${page.materials[k].alphaCutoff} against ${m.alphaCutoff}`);
            delete pageJson.materials[k].alphaCutoff;
            delete cliJson.materials[k].alphaCutoff;
        });
    });
    return [JSON.stringify(pageJson), JSON.stringify(cliJson)];
}

async function compareGlb(pageFile, cliFile, drawn = []) {
    await MeshoptDecoder.ready;
    const page = readGlb(pageFile), cli = readGlb(cliFile);
    const differences = [];
    const [a, b] = compareDrawn(page, cli, drawn, differences);
    if (a !== b) {
        let i = 0;
        while (a[i] === b[i]) ++i;
        differences.push(`JSON differs at ${i}: page …${a.slice(i - 60, i + 60)}… against …${b.slice(i - 60, i + 60)}…`);
        return { differences, compressedAgree: false };
    }
    const images = new Set((cli.images || []).map((image) => image.bufferView));
    let compressed = 0, agree = 0;
    cli.bufferViews.forEach((view, index) => {
        if (images.has(index)) {
            if (drawn.includes(cli.images.find((image) => image.bufferView === index).name)) return;
            if (!pngPixels(page.bytes(index)).rgba.equals(pngPixels(cli.bytes(index)).rgba)) {
                differences.push(`image of view ${index} decodes to other pixels`);
            }
            return;
        }
        if (view.extensions && view.extensions.EXT_meshopt_compression) {
            ++compressed;
            if (encodedBytes(page, index).equals(encodedBytes(cli, index))) ++agree;
        }
        if (view.buffer === 1 && !view.extensions) return;  // the fallback, read through the views that use it
        if (!viewBytes(page, index).equals(viewBytes(cli, index))) differences.push(`view ${index} decodes to other bytes`);
    });
    return { differences, compressedAgree: compressed === agree, compressed, agree };
}

module.exports = { compareGlb };
