// window.fernwick: what a script (or a test) drives the page with.
export function exposeTestApi(core, designer, files, controls, frames, view, exportGlb) {
    window.fernwick = {
        loadTree: (text, name) => files.loadTree(text, name),
        saveTree: () => files.saveTree(),
        set(name, value) {
            const text = typeof value === 'boolean' ? (value ? '1' : '0') : String(value);
            const error = core.settingError(name, text);
            if (error) throw new Error(error);
            designer.setScalar(name, text);
            controls.scalars.refresh();
            frames.redraw();
        },
        get: () => designer.scalars(),
        stats: () => JSON.parse(designer.statsJson()),
        exportGlb,
        frame: () => frames.draw(),
        lastFrame: () => frames.last,
        // The view at width x height pixels, as for a picture of that size; null fills the window again.
        setViewSize(width, height) {
            view.setFixedSize(width ? [width, height] : null);
            frames.draw();
        },
        core,
        designer,
    };
}
