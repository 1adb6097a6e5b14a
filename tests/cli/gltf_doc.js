// Reads a .glb or .gltf for the command-line tests: gltfDoc(path) gives the
// JSON with a bytes(bufferView) reader, and pngPixels(bytes) decodes a PNG
// (8-bit RGBA or RGB, no interlace, as the tool writes them) to
// {width, height, rgba}.
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function gltfDoc(file) {
    const raw = fs.readFileSync(file);
    let doc, bin;
    if (raw.slice(0, 4).toString() === 'glTF') {
        const jsonLength = raw.readUInt32LE(12);
        doc = JSON.parse(raw.slice(20, 20 + jsonLength).toString());
        const at = 20 + jsonLength;
        if (at + 8 <= raw.length) bin = raw.slice(at + 8, at + 8 + raw.readUInt32LE(at));
    } else {
        doc = JSON.parse(raw.toString());
        const uri = doc.buffers && doc.buffers[0] && doc.buffers[0].uri;
        if (uri && uri.startsWith('data:')) bin = Buffer.from(uri.slice(uri.indexOf(',') + 1), 'base64');
        else if (uri) bin = fs.readFileSync(path.join(path.dirname(file), decodeURIComponent(uri)));
    }
    doc.bytes = (view) => {
        const v = doc.bufferViews[view];
        return bin.slice(v.byteOffset || 0, (v.byteOffset || 0) + v.byteLength);
    };
    // The numbers of an accessor (floats, or unsigned shorts and bytes,
    // normalised ones as 0..1).
    doc.numbers = (accessor) => {
        const a = doc.accessors[accessor];
        const width = {SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4}[a.type];
        const size = {5126: 4, 5125: 4, 5123: 2, 5121: 1}[a.componentType];
        const b = doc.bytes(a.bufferView), stride = doc.bufferViews[a.bufferView].byteStride || width * size;
        const out = [];
        for (let i = 0; i < a.count; ++i) {
            for (let k = 0; k < width; ++k) {
                const at = (a.byteOffset || 0) + i * stride + k * size;
                const v = size === 4 ? (a.componentType === 5126 ? b.readFloatLE(at) : b.readUInt32LE(at))
                                     : (size === 2 ? b.readUInt16LE(at) : b[at]);
                out.push(a.normalized ? v / (size === 2 ? 65535 : 255) : v);
            }
        }
        return out;
    };
    return doc;
}

function pngPixels(bytes) {
    let at = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at), type = bytes.slice(at + 4, at + 8).toString();
        const body = bytes.slice(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error('not an 8-bit, non-interlaced PNG');
            channels = {2: 3, 6: 4}[body[9]];
            if (!channels) throw new Error('PNG colour type ' + body[9]);
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels, out = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.slice(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
            let p = 0;
            if (filter === 1) p = a;
            else if (filter === 2) p = b;
            else if (filter === 3) p = (a + b) >> 1;
            else if (filter === 4) {
                const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
                p = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            line[i] = (line[i] + p) & 255;
        }
        for (let x = 0; x < width; ++x) {
            for (let k = 0; k < 4; ++k) {
                out[4 * (y * width + x) + k] = k < channels ? line[x * channels + k] : 255;
            }
        }
        previous = line;
    }
    return {width, height, rgba: out};
}

module.exports = {gltfDoc, pngPixels};
