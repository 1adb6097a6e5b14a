// Designs: the core's reader, whole or not at all; the buttons, the presets
// menu and the drop that lead to it.
import { $, showError, baseName, bytesToText, textToBytes, download } from './dom.js';

export class DesignFiles {
    constructor(designer, images, controls, redraw, state) {
        this.designer = designer;
        this.images = images;
        this.controls = controls;
        this.redraw = redraw;
        this.state = state;
    }

    async loadTree(text, name = 'tree.tree') {
        // Names travel as their UTF-8 bytes, and the message comes back so.
        const nameBytes = bytesToText(new TextEncoder().encode(name));
        const error = this.designer.loadTree(text, nameBytes);
        if (error) throw new Error(new TextDecoder().decode(textToBytes(error)));
        this.state.designName = baseName(name);
        const s = this.designer.scalars();
        const missing = [];
        for (const [part, path] of [['bark', s.barkTexturePath], ['leaf', s.leafTexturePath]]) {
            if (!(await this.images.loadBundled(part, path).catch(() => false))) missing.push(path);
        }
        this.controls.refresh();
        this.redraw();
        if (missing.length) {
            $('status').textContent = 'The images ' + missing.map((p) => JSON.stringify(p)).join(' and ') +
                ' are not on this page; the current ones stay. Pick them with "Bark image…" and "Leaf image…".';
        }
    }

    saveTree() {
        const result = this.designer.saveTree();
        if (result.error !== undefined) throw new Error(result.error);
        return result.text;
    }

    async openFile(file) {
        try {
            await this.loadTree(bytesToText(await file.arrayBuffer()), file.name);
        } catch (e) {
            showError(e.message);
        }
    }

    async setDefault() {
        this.designer.setDefault();
        await this.images.loadDefaults();
        this.controls.refresh();
        this.redraw();
    }

    save() {
        try {
            download(textToBytes(this.saveTree()), this.state.designName, 'application/octet-stream');
        } catch (e) {
            showError('Cannot save ' + JSON.stringify(this.state.designName) + ': ' + e.message);
        }
    }

    async openPreset(name) {
        try {
            await this.loadTree(bytesToText(await (await fetch('presets/' + name)).arrayBuffer()), name);
        } catch (e) {
            showError(e.message);
        }
    }
}

// The file a chooser gives, then the chooser cleared so that choosing the
// same file again still counts.
function whenChosen(input, use) {
    $(input).addEventListener('change', () => {
        const file = $(input).files[0];
        $(input).value = '';
        if (file) use(file);
    });
}

export async function bindFiles(files, images) {
    $('open').addEventListener('click', () => $('open-file').click());
    whenChosen('open-file', (file) => files.openFile(file));
    let imagePart = 'bark';
    for (const part of ['bark', 'leaf']) {
        $(part + '-image').addEventListener('click', () => { imagePart = part; $('image-file').click(); });
    }
    whenChosen('image-file', (file) => images.pick(imagePart, file).catch((e) => showError(e.message)));
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
        e.preventDefault();
        const file = e.dataTransfer.files[0];
        if (!file) return;
        if (/\.tree$/i.test(file.name)) {
            files.openFile(file);
        } else {
            // An image dropped on the page becomes the leaf image over the
            // controls' side and the bark image over the tree.
            const part = e.target.closest('#controls') ? 'leaf' : 'bark';
            images.pick(part, file).catch((err) => showError(err.message));
        }
    });
    $('save').addEventListener('click', () => files.save());
    $('default').addEventListener('click', () => files.setDefault());
    const presets = await fetch('presets/index.json').then((r) => r.json()).catch(() => []);
    for (const name of presets) $('preset').add(new Option(name.replace(/\.tree$/, ''), name));
    $('preset').addEventListener('change', () => {
        const name = $('preset').value;
        $('preset').value = '';
        if (name) files.openPreset(name);
    });
}
