// The designer page: the core module generates, three.js draws, and
// window.fernwick lets a script (or a test) drive it all.
import { TreeView } from './view.js';
import { ScalarRows, CurveEditors, DESIGNS } from './controls.js';
import { levelsToGlb, meshToGlb } from './glb.js';
import { PageFeatures } from './features.js';

const TRUNCATED = 'This design is too large to draw whole: only part of the tree is shown.';
const BUNDLED = ['bark256.jpg', 'leaf256.jpg'];
// Beyond this the browser would hold the whole picture only to keep 256 x 256 of it.
const MAX_IMAGE_PIXELS = 1 << 28;

const $ = (id) => document.getElementById(id);

function showError(text) {
    $('message-text').textContent = text;
    $('message').hidden = false;
}
$('message-ok').addEventListener('click', () => { $('message').hidden = true; });

function baseName(path) {
    const parts = String(path).split(/[\\/]/);
    return parts[parts.length - 1];
}

// A design is bytes; the core takes and gives them one character each.
const bytesToText = (buffer) => Array.from(new Uint8Array(buffer), (b) => String.fromCharCode(b)).join('');
const textToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);

function download(bytes, name, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}

async function boot() {
    const core = await createFernwickCore();
    const designer = new core.Designer();
    const view = new TreeView($('view'), 560);
    const state = { grow: false, orbit: false, wind: false, dirty: true, designName: 'tree.tree', timer: 0 };
    let lastFrame = null;
    let features = null;

    const drawFrame = () => {
        const start = performance.now();
        const frame = designer.frame(state.grow, state.wind, true, false);
        view.setFrame(frame, designer.viewMatrix());
        view.draw();
        state.dirty = false;
        $('status').textContent = frame.truncated ? TRUNCATED : '';
        lastFrame = {
            truncated: frame.truncated,
            primitives: frame.primitives,
            barkVertices: frame.bark.positions.length / 3,
            leafVertices: frame.leaf.positions.length / 3,
            ms: performance.now() - start,
        };
        return lastFrame;
    };
    let scheduled = false;
    const redraw = (designChanged = true) => {
        if (designChanged) {
            state.dirty = true;
            features?.edited();
        }
        if (scheduled) return;
        scheduled = true;
        requestAnimationFrame(() => {
            scheduled = false;
            if (state.dirty) {
                drawFrame();
            } else {
                view.setView(designer.viewMatrix());
                view.draw();
            }
        });
    };

    const scalars = new ScalarRows(core, designer, $('scalars'), () => redraw());
    const curves = new CurveEditors(core, designer, [$('curve-left'), $('curve-right')], $('point-order'),
        () => redraw());
    DESIGNS.forEach((text, i) => $('design').add(new Option(text, i)));
    $('design').addEventListener('change', () => curves.open(Number($('design').value)));
    $('color-levels').addEventListener('change', () => curves.setColorLevels($('color-levels').checked));
    curves.open(0);

    // The camera: the window's handlers, in the canvas's pixels.
    const canvas = view.canvas;
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
    };
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('mousedown', (e) => {
        const [x, y] = at(e);
        if (e.button === 0) designer.leftPressed(x, y);
        if (e.button === 2) designer.rightPressed(x, y);
    });
    window.addEventListener('mouseup', (e) => {
        if (e.button === 0) designer.leftReleased();
        if (e.button === 2) designer.rightReleased();
    });
    window.addEventListener('mousemove', (e) => {
        const [x, y] = at(e);
        if (designer.pointerMoved(x, y)) redraw(false);
    });
    canvas.addEventListener('wheel', (e) => {
        e.preventDefault();
        // Turning the wheel away from the user brings the tree nearer.
        designer.wheel(e.deltaY < 0 ? 1 : -1);
        redraw(false);
    }, { passive: false });
    window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape' && $('message').hidden) {
            designer.resetCamera();
            redraw(false);
        }
    });

    // Grow, orbit and wind share the window's one 20 ms timer.
    const animate = () => {
        const running = state.grow || state.orbit || state.wind;
        if (running && !state.timer) {
            state.timer = setInterval(() => {
                if (state.orbit) designer.orbitStep();
                redraw(state.grow || state.wind);
            }, 20);
        } else if (!running && state.timer) {
            clearInterval(state.timer);
            state.timer = 0;
            redraw();
        }
    };
    for (const name of ['grow', 'orbit', 'wind']) {
        $(name).addEventListener('change', () => {
            const on = $(name).checked;
            if (name === 'grow' && on && !state.orbit && !state.wind) designer.startGrowth();
            state[name] = on;
            animate();
        });
    }

    // Images: decoded by the browser, the top-left corner handed to the core.
    const loadImage = async (part, blob, name) => {
        let bitmap;
        try {
            bitmap = await createImageBitmap(blob);
        } catch (e) {
            throw new Error(core.Designer.imageError(name));
        }
        if (bitmap.width * bitmap.height > MAX_IMAGE_PIXELS) {
            bitmap.close();
            throw new Error(core.Designer.imageError(name));
        }
        const w = Math.min(bitmap.width, 256), h = Math.min(bitmap.height, 256);
        const c = new OffscreenCanvas(Math.max(w, 1), Math.max(h, 1));
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        bitmap.close();
        const rgba = w && h ? g.getImageData(0, 0, w, h).data : new Uint8ClampedArray(0);
        designer.setImage(part === 'bark', w, h, new Uint8Array(rgba.buffer));
        view.setTexture(part, designer.pixels(part === 'bark'));
        redraw();
    };
    const loadBundled = async (part, path) => {
        const name = baseName(path);
        if (!BUNDLED.includes(name)) return false;
        const response = await fetch(name);
        await loadImage(part, await response.blob(), path);
        return true;
    };
    await loadBundled('bark', 'bark256.jpg');
    await loadBundled('leaf', 'leaf256.jpg');

    let imagePart = 'bark';
    $('bark-image').addEventListener('click', () => { imagePart = 'bark'; $('image-file').click(); });
    $('leaf-image').addEventListener('click', () => { imagePart = 'leaf'; $('image-file').click(); });
    $('image-file').addEventListener('change', async () => {
        const file = $('image-file').files[0];
        $('image-file').value = '';
        if (!file) return;
        try {
            await loadImage(imagePart, file, file.name);
            designer.setImagePath(imagePart === 'bark', file.name);
        } catch (e) {
            showError(e.message);
        }
    });

    // Designs: the core's reader, whole or not at all.
    // opened: the design now is the one in a file (not a step of undo or a restore).
    const loadTree = async (text, name = 'tree.tree', opened = false) => {
        // Names travel as their UTF-8 bytes, and the message comes back so.
        const nameBytes = bytesToText(new TextEncoder().encode(name));
        const error = designer.loadTree(text, nameBytes);
        if (error) throw new Error(new TextDecoder().decode(textToBytes(error)));
        if (opened) features.markSaved();
        state.designName = baseName(name);
        const s = designer.scalars();
        const missing = [];
        for (const [part, path] of [['bark', s.barkTexturePath], ['leaf', s.leafTexturePath]]) {
            if (!(await loadBundled(part, path).catch(() => false))) missing.push(path);
        }
        scalars.refresh();
        curves.open(curves.which);
        redraw();
        if (missing.length) {
            $('status').textContent = 'The images ' + missing.map((p) => JSON.stringify(p)).join(' and ') +
                ' are not on this page; the current ones stay. Pick them with "Bark image…" and "Leaf image…".';
        }
    };
    const saveTree = () => {
        const result = designer.saveTree();
        if (result.error !== undefined) throw new Error(result.error);
        return result.text;
    };
    const openFile = async (file) => {
        try {
            await loadTree(bytesToText(await file.arrayBuffer()), file.name, true);
        } catch (e) {
            showError(e.message);
        }
    };
    $('open').addEventListener('click', async () => {
        if (await features.mayReplace()) $('open-file').click();
    });
    $('open-file').addEventListener('change', () => {
        const file = $('open-file').files[0];
        $('open-file').value = '';
        if (file) openFile(file);
    });
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
        e.preventDefault();
        const file = e.dataTransfer.files[0];
        if (!file) return;
        if (/\.tree$/i.test(file.name)) {
            features.mayReplace().then((replace) => replace && openFile(file));
        } else {
            // An image dropped on the page becomes the leaf image over the
            // controls' side and the bark image over the tree.
            const part = e.target.closest('#controls') ? 'leaf' : 'bark';
            loadImage(part, file, file.name).then(() => designer.setImagePath(part === 'bark', file.name),
                (err) => showError(err.message));
        }
    });
    const saveDesign = () => {
        try {
            download(textToBytes(saveTree()), state.designName, 'application/octet-stream');
        } catch (e) {
            showError('Cannot save ' + JSON.stringify(state.designName) + ': ' + e.message);
            return false;
        }
        features.markSaved();
        return true;
    };
    $('save').addEventListener('click', saveDesign);
    $('default').addEventListener('click', async () => {
        if (!(await features.mayReplace())) return;
        designer.setDefault();
        features.markSaved();
        await loadBundled('bark', 'bark256.jpg');
        await loadBundled('leaf', 'leaf256.jpg');
        scalars.refresh();
        curves.open(curves.which);
        redraw();
    });
    const presets = await fetch('presets/index.json').then((r) => r.json()).catch(() => []);
    for (const name of presets) $('preset').add(new Option(name.replace(/\.tree$/, ''), name));
    $('preset').addEventListener('change', async () => {
        const name = $('preset').value;
        $('preset').value = '';
        if (!name || !(await features.mayReplace())) return;
        try {
            await loadTree(bytesToText(await (await fetch('presets/' + name)).arrayBuffer()), name, true);
        } catch (e) {
            showError(e.message);
        }
    });

    const exportGlb = async (options = {}) => {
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
    };
    $('export').addEventListener('click', async () => {
        try {
            const glb = await exportGlb({ exact: $('export-exact').checked, lods: Number($('export-lods').value) });
            download(glb, state.designName.replace(/\.tree$/i, '') + '.glb', 'model/gltf-binary');
        } catch (e) {
            showError('Cannot export the mesh: ' + e.message);
        }
    });

    window.fernwick = {
        loadTree,
        saveTree,
        set(name, value) {
            const text = typeof value === 'boolean' ? (value ? '1' : '0') : String(value);
            if (!designer.setScalar(name, text)) throw new Error('No such property: ' + name);
            scalars.refresh();
            redraw();
        },
        get: () => designer.scalars(),
        stats: () => JSON.parse(designer.statsJson()),
        exportGlb,
        frame: () => drawFrame(),
        lastFrame: () => lastFrame,
        core,
        designer,
    };
    features = new PageFeatures({
        core, designer, loadTree, saveTree, saveDesign, showError, redraw, bytesToText, textToBytes,
        set: window.fernwick.set, designName: () => state.designName,
        frameTree: () => designer.frameTree() && redraw(false),
    });
    await features.start();
    Object.assign(window.fernwick, { features });
    drawFrame();
    document.body.dataset.ready = 'true';
}

boot().catch((e) => {
    console.error(e);
    showError('The page could not start: ' + e.message);
});
