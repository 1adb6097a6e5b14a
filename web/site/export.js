// The page's mesh export: the core's glTF writer, the command line's, run
// in a worker so the page keeps drawing, with a running time and a Cancel
// button while it works.
import { $, showError, download } from './dom.js';

let worker = null;
// A worker whose module grew past this is ended after its export: its
// memory would stay taken until the page closes.
const KEPT_MEMORY = 512 << 20;
let running = null;  // { reject, panel, timer } of the export under way

function endRun() {
    clearInterval(running.timer);
    running.panel.remove();
    running = null;
}

function progressPanel() {
    const panel = document.createElement('div');
    panel.id = 'export-progress';
    panel.setAttribute('role', 'status');
    panel.style.cssText = 'position:fixed;bottom:1em;left:1em;padding:.5em 1em;background:#fff;border:1px solid #888';
    const text = document.createElement('span');
    const cancel = document.createElement('button');
    cancel.id = 'export-cancel';
    cancel.textContent = 'Cancel';
    cancel.addEventListener('click', cancelExport);
    panel.append(text, ' ', cancel);
    document.body.append(panel);
    return { panel, text };
}

// Stops the export under way; its promise fails with "cancelled".
export function cancelExport() {
    if (!running) return;
    worker.terminate();
    worker = null;
    const { reject } = running;
    endRun();
    reject(new Error('the export was cancelled'));
}

// {glb, warning} of the design (its saved text and the two texture
// buffers) for the command line's options; fails with its message.
function exportInWorker(design, bark, leaf, options) {
    if (running) return Promise.reject(new Error('an export is already under way'));
    worker = worker || new Worker('export-worker.js');
    return new Promise((resolve, reject) => {
        const { panel, text } = progressPanel();
        const started = performance.now();
        const tick = () => { text.textContent = `Exporting the mesh… ${Math.round((performance.now() - started) / 1000)} s`; };
        tick();
        running = { reject, panel, timer: setInterval(tick, 1000) };
        worker.onmessage = ({ data }) => {
            endRun();
            if (data.memory > KEPT_MEMORY) {
                worker.terminate();
                worker = null;
            }
            if (data.error !== undefined) reject(new Error(data.error));
            else resolve({ glb: data.glb, warning: data.warning });
        };
        worker.postMessage({ design, bark, leaf, options });
    });
}

// The export options beside the Export button that the window's dialog
// lacks and the command line has.
function addExportOptions(before) {
    const made = {};
    const add = (id, label, input) => {
        const wrap = document.createElement('label');
        input.id = id;
        wrap.append(input, ' ' + label);
        before.before(wrap);
        made[id] = input;
    };
    const box = () => Object.assign(document.createElement('input'), { type: 'checkbox' });
    const number = (title) => Object.assign(document.createElement('input'), { type: 'number', min: 0, step: 'any', title, size: 5 });
    add('export-compress', 'compress', box());
    add('export-wind-data', 'wind data', box());
    add('export-impostor', 'impostor', box());
    add('export-height', 'height m', number('scale the tree to this height in metres'));
    add('export-bark-density', 'bark density', number('repeat the bark image N times per unit of girth and length'));
    const value = (input) => (input.value === '' ? undefined : Number(input.value));
    return () => ({
        compress: made['export-compress'].checked, windData: made['export-wind-data'].checked,
        impostor: made['export-impostor'].checked,
        height: value(made['export-height']), barkDensity: value(made['export-bark-density']),
    });
}

// The command line's export of the page's design, its options by the
// flags' names: {glb, warning}, the warning the command line's when the
// tree was cut short.
export function exportTree(designer, saveTree, options = {}) {
    return exportInWorker(saveTree(), designer.pixels(true), designer.pixels(false), options);
}

export async function exportGlb(core, designer, saveTree, options) {
    return (await exportTree(designer, saveTree, options)).glb;
}

export function bindExport(core, designer, files, state) {
    const moreOptions = addExportOptions($('export'));
    $('export').addEventListener('click', async () => {
        try {
            const { glb, warning } = await exportTree(designer, () => files.saveTree(), {
                exact: $('export-exact').checked, lods: Number($('export-lods').value), ...moreOptions() });
            download(glb, state.designName.replace(/\.tree$/i, '') + '.glb', 'model/gltf-binary');
            if (warning) showError('Exported with a warning: ' + warning);
        } catch (e) {
            showError('Cannot export the mesh: ' + e.message);
        }
    });
}
