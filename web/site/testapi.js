// window.fernwick: what a script (or a test) drives the page with.
export function exposeTestApi(core, designer, files, controls, frames, exportGlb) {
    window.fernwick = {
        loadTree: (text, name) => files.loadTree(text, name),
        saveTree: () => files.saveTree(),
        set(name, value) {
            const text = typeof value === 'boolean' ? (value ? '1' : '0') : String(value);
            if (!designer.setScalar(name, text)) throw new Error('No such property: ' + name);
            controls.scalars.refresh();
            frames.redraw();
        },
        get: () => designer.scalars(),
        stats: () => JSON.parse(designer.statsJson()),
        exportGlb,
        frame: () => frames.draw(),
        lastFrame: () => frames.last,
        core,
        designer,
    };
}
