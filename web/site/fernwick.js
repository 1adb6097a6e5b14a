// The designer page: the core module generates, three.js draws, and
// window.fernwick lets a script (or a test) drive it all.
import { TreeView } from './view.js';
import { ScalarRows } from './controls.js';
import { CurveEditors, DESIGNS } from './curves.js';
import { $, showError, bindMessage, bytesToText, textToBytes } from './dom.js';
import { FrameLoop } from './frames.js';
import { bindCameraInput } from './input.js';
import { bindAnimation } from './animation.js';
import { Images } from './images.js';
import { DesignFiles, bindFiles } from './files.js';
import { exposeTestApi } from './testapi.js';
import { exportGlb, bindExport } from './export.js';
import { bindLayout } from './layout.js';
import { PageFeatures } from './features.js';
import { bindParity } from './parity.js';

bindMessage();
bindLayout();

function makeControls(core, designer, redraw) {
    const scalars = new ScalarRows(core, designer, $('scalars'), redraw);
    const curves = new CurveEditors(core, designer, [$('curve-left'), $('curve-right')], $('point-order'), redraw);
    DESIGNS.forEach((text, i) => $('design').add(new Option(text, i)));
    $('design').addEventListener('change', () => curves.open(Number($('design').value)));
    $('color-levels').addEventListener('change', () => curves.setColorLevels($('color-levels').checked));
    curves.open(0);
    // After a load: the rows as a fresh dialog fills them, the open curve anew.
    const refresh = () => {
        scalars.refresh();
        curves.open(curves.which);
    };
    return { scalars, curves, refresh };
}

async function boot() {
    const core = await createFernwickCore();
    const designer = new core.Designer();
    const view = new TreeView($('view'));
    const state = { grow: false, orbit: false, wind: false, dirty: true, designName: 'tree.tree', timer: 0 };
    const frames = new FrameLoop(designer, view, state, core.Designer.truncatedMessage());
    let features = null;
    const redraw = (designChanged = true) => {
        if (designChanged) features?.edited();
        frames.redraw(designChanged);
    };
    const controls = makeControls(core, designer, () => redraw());
    bindCameraInput(designer, view.canvas, redraw);
    // Growth and wind redraw on every tick without editing the design.
    bindAnimation(designer, state, (changed) => frames.redraw(changed), core.Designer.limits().animationPeriodMs);
    const images = new Images(core, designer, view, () => redraw());
    await images.loadDefaults();
    const files = new DesignFiles(core, designer, images, controls, frames, state);
    await bindFiles(files, images);
    // The writer and its helpers load in the export worker when first used.
    bindExport(core, designer, files, state);
    window.fernwickParity = bindParity(core, designer, { view, frames, files, controls, state });
    exposeTestApi(core, designer, files, controls, frames, view,
        (options) => exportGlb(core, designer, () => files.saveTree(), options));
    features = new PageFeatures({
        core, designer, showError, redraw, bytesToText, textToBytes,
        loadTree: (text, name, inFile) => files.loadTree(text, name, inFile),
        saveTree: () => files.saveTree(),
        saveDesign: () => files.save(),
        designName: () => state.designName,
        frameTree: () => designer.frameTree() && redraw(false),
    });
    files.mayReplace = () => features.mayReplace();
    files.onInFile = () => features.markSaved();
    await features.start();
    window.fernwick.features = features;
    frames.draw();
    document.body.dataset.ready = 'true';
}

boot().catch((e) => {
    console.error(e);
    showError('The page could not start: ' + e.message);
});
