// The mesh export off the page's thread: the core's export module, given
// npm's meshoptimizer and PNG encoder and the WebGL atlas renderer, which it
// calls synchronously.
importScripts('fernwick_export.js');

let core = null;

async function startCore() {
    const [{ MeshoptEncoder }, { MeshoptDecoder }, { MeshoptSimplifier }, { encode }] = await Promise.all([
        import('./meshopt_encoder.js'), import('./meshopt_decoder.mjs'), import('./meshopt_simplifier.js'),
        import('./fast-png/index.js')]);
    await Promise.all([MeshoptEncoder.ready, MeshoptDecoder.ready, MeshoptSimplifier.ready]);
    const module = await createFernwickExport();
    module.meshopt = { encoder: MeshoptEncoder, decoder: MeshoptDecoder, simplifier: MeshoptSimplifier };
    module.encodePng = (data, width, height) => encode({ width, height, data, channels: 4, depth: 8 });
    return module;
}

onmessage = async ({ data }) => {
    try {
        core = core || startCore();
        const module = await core;
        // three.js only for an impostor's atlas.
        if (data.options.impostor && !module.drawAtlas) module.drawAtlas = (await import('./atlas.js')).drawAtlas;
        const result = module.exportGlb(data.design, data.bark, data.leaf, data.options);
        // A module's memory never shrinks: the page lets a grown one go.
        const memory = module.HEAPU8.length;
        if (result.error !== undefined) {
            postMessage({ error: result.error, memory });
        } else {
            postMessage({ glb: result.glb, warning: result.warning || '', memory }, [result.glb.buffer]);
        }
    } catch (e) {
        // A module that threw (out of memory, say) is not trusted again.
        core = null;
        postMessage({ error: String(e && e.message || e) });
    }
};
