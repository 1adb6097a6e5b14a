// Export: the mesh the core builds for export, written as a GLB.
import { $, showError, download } from './dom.js';
import { levelsToGlb, meshToGlb } from './glb.js';

export async function exportGlb(core, designer, saveTree, options = {}) {
    const meshOptions = {
        exact: !!options.exact, wind: !!options.wind, grow: !!options.grow,
        lowQuality: !!options.lowQuality, noLeaves: !!options.noLeaves, frames: options.frames || 1,
    };
    const lods = options.lods === undefined ? 0 : Number(options.lods);
    if (!Number.isInteger(lods) || lods < 0 || lods > 4) {
        throw new Error('lods must be a whole number from 0 to 4, not ' + options.lods);
    }
    const bark = designer.pixels(true), leaf = designer.pixels(false), cutoff = designer.leafCutoff();
    if (lods > 0) {
        return levelsToGlb(designer.exportLevels(meshOptions, lods), bark, leaf, saveTree(), core.Designer, cutoff);
    }
    return meshToGlb(designer.exportMesh(meshOptions), bark, leaf, saveTree(), cutoff);
}

export async function exportClicked(core, designer, files, state) {
    try {
        const glb = await exportGlb(core, designer, () => files.saveTree(),
            { exact: $('export-exact').checked, lods: Number($('export-lods').value) });
        download(glb, state.designName.replace(/\.tree$/i, '') + '.glb', 'model/gltf-binary');
    } catch (e) {
        showError('Cannot export the mesh: ' + e.message);
    }
}
