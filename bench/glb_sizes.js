// Prints, for each .glb named, its bytes apart from images (the file's size
// less the image views' bytes), its triangles (every mesh's, all levels)
// and those bytes a triangle, tab-separated: FILE BYTES TRIANGLES BYTES/TRIANGLE.
// usage: node glb_sizes.js FILE.glb...
const fs = require('fs');

function measure(file) {
    const raw = fs.readFileSync(file);
    if (raw.slice(0, 4).toString() !== 'glTF') throw new Error(file + ': not a .glb');
    const doc = JSON.parse(raw.slice(20, 20 + raw.readUInt32LE(12)).toString());
    let images = 0;
    for (const image of doc.images || []) {
        if (image.bufferView !== undefined) images += doc.bufferViews[image.bufferView].byteLength;
    }
    let triangles = 0;
    for (const mesh of doc.meshes || []) {
        for (const p of mesh.primitives) triangles += doc.accessors[p.indices].count / 3;
    }
    return { bytes: raw.length - images, triangles };
}

for (const file of process.argv.slice(2)) {
    const m = measure(file);
    console.log([file, m.bytes, m.triangles, (m.bytes / Math.max(1, m.triangles)).toFixed(2)].join('\t'));
}
