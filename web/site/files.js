// Designs: the core's reader, whole or not at all; the buttons, the presets
// menu and the drop that lead to it.
import { $, showError, baseName, bytesToText, textToBytes, download } from './dom.js';

export class DesignFiles {
    constructor(core, designer, images, controls, frames, state) {
        this.core = core;
        this.designer = designer;
        this.images = images;
        this.controls = controls;
        this.frames = frames;
        this.state = state;
        this.generation = 0;
        // Set by the page's features: the question before a design is
        // replaced, and what follows a design opened or saved.
        this.mayReplace = async () => true;
        this.onInFile = () => {};
    }

    // inFile: the design now is the one in a file (opened, not an undo step or a restore).
    async loadTree(text, name = 'tree.tree', inFile = false) {
        // A string from a script may hold any text: it is the file's UTF-8.
        if (/[^\x00-\xff]/.test(text)) text = bytesToText(new TextEncoder().encode(text));
        // Names travel as their UTF-8 bytes, and the message comes back so.
        const nameBytes = bytesToText(new TextEncoder().encode(name));
        const error = this.designer.loadTree(text, nameBytes);
        if (error) throw new Error(new TextDecoder().decode(textToBytes(error)));
        if (inFile) this.onInFile();
        this.state.designName = baseName(name);
        const s = this.designer.scalars();
        const missing = [];
        const current = await this.replaced(async (current) => {
            for (const [part, path] of [['bark', s.barkTexturePath], ['leaf', s.leafTexturePath]]) {
                if (!(await this.images.loadBundled(part, path, current).catch(() => false))) missing.push(path);
            }
        });
        if (current && missing.length) {
            this.frames.setNotice('The images ' + missing.map((p) => JSON.stringify(p)).join(' and ') +
                ' are not on this page; the current ones stay. Pick them with "Bark image…" and "Leaf image…".');
        }
    }

    // The design in the core was just replaced: the rows show it before
    // anything is awaited, so that a box typed into meanwhile edits the new
    // design; images still arriving for an older one are dropped.
    async replaced(loadImages) {
        const generation = ++this.generation;
        this.controls.refresh();
        this.frames.setNotice('');
        // Framed on its own first frame; a growing tree is not yet its size.
        this.frames.draw();
        if (!this.state.grow && this.designer.frameAtOpen()) this.frames.redraw(false);
        const current = () => generation === this.generation;
        await loadImages(current);
        return current();
    }

    saveTree() {
        const result = this.designer.saveTree();
        if (result.error !== undefined) throw new Error(result.error);
        return result.text;
    }

    async openFile(file) {
        try {
            // The reader refuses a design past its limit; one byte over is enough to tell.
            const limit = this.core.maxDesignBytes();
            const head = file.size > limit ? file.slice(0, limit + 1) : file;
            await this.loadTree(bytesToText(await head.arrayBuffer()), file.name, true);
        } catch (e) {
            showError(e.message);
        }
    }

    async setDefault() {
        this.designer.setDefault();
        this.onInFile();
        this.state.designName = 'tree.tree';
        await this.replaced((current) => this.images.loadDefaults(current));
    }

    save() {
        try {
            download(textToBytes(this.saveTree()), this.state.designName, 'application/octet-stream');
        } catch (e) {
            showError('Cannot save ' + JSON.stringify(this.state.designName) + ': ' + e.message);
            return false;
        }
        this.onInFile();
        return true;
    }

    async openPreset(name) {
        try {
            await this.loadTree(bytesToText(await (await fetch('presets/' + name)).arrayBuffer()), name, true);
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

// use() once the design may be replaced.
const replacing = (files, use) => files.mayReplace().then((yes) => yes && use());

export async function bindFiles(files, images) {
    $('open').addEventListener('click', () => replacing(files, () => $('open-file').click()));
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
            replacing(files, () => files.openFile(file));
        } else {
            // An image dropped on the page becomes the leaf image over the
            // controls' side and the bark image over the tree.
            const part = e.target.closest('#controls') ? 'leaf' : 'bark';
            images.pick(part, file).catch((err) => showError(err.message));
        }
    });
    $('save').addEventListener('click', () => files.save());
    $('default').addEventListener('click', () => replacing(files, () => files.setDefault()));
    const presets = await fetch('presets/index.json').then((r) => r.json()).catch(() => []);
    for (const name of presets) $('preset').add(new Option(name.replace(/\.tree$/, ''), name));
    $('preset').addEventListener('change', () => {
        const name = $('preset').value;
        $('preset').value = '';
        if (name) replacing(files, () => files.openPreset(name));
    });
}
