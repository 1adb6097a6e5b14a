// What the page adds to the window's designer: undo and redo, the design
// kept between visits and carried in a link, the unsaved-changes question,
// leaf types by name, the variation seed and the About text. The page
// hands in its own loading, saving and drawing; every rule is the core's.
import { DesignHistory } from './history.js';
import { DesignStore } from './storage.js';
import { carriesDesign, designFragment, designOfFragment } from './link.js';
import { UnsavedChanges } from './unsaved.js';

// Short faces keep the toolbar on one line; the title and label say it whole.
function button(text, title, onClick, id) {
    const b = document.createElement('button');
    b.textContent = text;
    b.title = title;
    b.setAttribute('aria-label', title);
    b.addEventListener('click', onClick);
    if (id) b.id = id;
    return b;
}

function group(...items) {
    const g = document.createElement('div');
    g.className = 'group';
    g.append(...items);
    return g;
}

function modal(id, html) {
    const dialog = document.createElement('dialog');
    dialog.id = id;
    dialog.innerHTML = html;
    document.body.appendChild(dialog);
    return dialog;
}

const anyDialogOpen = () => document.querySelector('dialog[open]');

export class PageFeatures {
    // page: {core, designer, loadTree(text, name, inFile), saveTree(),
    // saveDesign(), showError(text), redraw(), bytesToText, textToBytes,
    // designName(), frameTree()}.
    constructor(page) {
        this.page = page;
        const read = () => this.readDesign();
        this.history = new DesignHistory(read, async (text) => {
            await page.loadTree(text, page.designName());
            this.showLeafType();
        });
        this.unsaved = new UnsavedChanges(read);
        this.store = new DesignStore(window.localStorage);
        this.storeFailed = false;
        this.history.onChange = () => {
            this.keep();
            this.updateButtons();
        };
        this.addToolbar();
        this.addLeafTypes();
        this.addVariation();
        window.addEventListener('keydown', (e) => this.key(e));
        window.addEventListener('hashchange', () => this.openLink(location.hash));
    }

    readDesign() {
        try {
            return this.page.saveTree();
        } catch (e) {
            return null;
        }
    }

    // After a design edit: the controls that show it, and a history step
    // once the edit pauses.
    edited() {
        this.showLeafType();
        this.history.note();
        this.updateButtons();
    }

    // The design now is the one in a file: opened, saved, the default or a link.
    markSaved() {
        this.showLeafType();
        this.history.commit();
        this.unsaved.markSaved();
        this.keep();
    }

    // Before the design is replaced; false leaves it as it is.
    mayReplace() { return this.unsaved.mayDiscard(() => this.page.saveDesign()); }

    keep() {
        const design = this.readDesign();
        if (design === null) return;
        try {
            this.store.write({ design, name: this.page.designName(), saved: this.unsaved.saved });
            this.storeFailed = false;
        } catch (e) {
            // Said once until the storage takes the design again.
            if (this.storeFailed) return;
            this.storeFailed = true;
            this.page.showError('The design could not be kept in this browser (' + e.name + ': ' + e.message +
                '). The copy kept before stays as it was; save the design to a file to keep this one.');
        }
    }

    // At start: the kept design, then a link's.
    async start() {
        try {
            const record = this.store.read();
            if (record) {
                await this.page.loadTree(record.design, record.name || 'tree.tree');
                this.showLeafType();
                this.unsaved.markSaved(typeof record.saved === 'string' ? record.saved : null);
                this.history.current = this.readDesign();
            }
        } catch (e) {
            this.store.held = true;
            this.page.showError('The design kept in this browser cannot be restored: ' + e.message +
                '\nIt stays stored as it was, and this page will not keep its changes over it.');
        }
        if (carriesDesign(location.hash)) await this.openLink(location.hash);
        this.updateButtons();
    }

    async link() {
        const fragment = await designFragment(this.page.textToBytes(this.page.saveTree()));
        return location.origin + location.pathname + location.search + fragment;
    }

    async openLink(hash) {
        if (!carriesDesign(hash)) return;
        // The fragment goes at once, so that a reload restores the kept
        // design with its later edits rather than the link's.
        history.replaceState(null, '', location.pathname + location.search);
        let text;
        try {
            text = this.page.bytesToText(await designOfFragment(hash));
            if (!(await this.mayReplace())) return;
            await this.page.loadTree(text, 'tree.tree', true);
        } catch (e) {
            this.page.showError('Cannot open the link: ' + e.message);
        }
    }

    key(e) {
        if (!(e.ctrlKey || e.metaKey) || e.altKey || anyDialogOpen()) return;
        const k = e.key.toLowerCase();
        if (k === 'z' && !e.shiftKey) this.history.undo();
        else if ((k === 'z' && e.shiftKey) || k === 'y') this.history.redo();
        else return;
        e.preventDefault();
    }

    addToolbar() {
        const bar = document.getElementById('toolbar') || document.body;
        this.undoButton = button('↶', 'Undo (Ctrl+Z)', () => this.history.undo(), 'undo');
        this.redoButton = button('↷', 'Redo (Ctrl+Shift+Z or Ctrl+Y)', () => this.history.redo(), 'redo');
        const files = bar.querySelector('.group');
        bar.insertBefore(group(this.undoButton, this.redoButton), files ? files.nextSibling : null);
        bar.append(group(button('⤢', 'Frame the tree', () => this.page.frameTree(), 'frame-tree'),
            button('Link…', 'A link that opens this design', () => this.showLink(), 'share-link'),
            button('?', 'About Fernwick', () => this.showAbout(), 'about')));
    }

    updateButtons() {
        this.undoButton.disabled = !this.history.canUndo();
        this.redoButton.disabled = !this.history.canRedo();
    }

    async showLink() {
        let url;
        try {
            url = await this.link();
        } catch (e) {
            this.page.showError('Cannot make a link: ' + e.message);
            return;
        }
        if (!this.linkDialog) {
            this.linkDialog = modal('link-dialog', '<label for="link-text">A link that opens this design</label> ' +
                '<input id="link-text" readonly size="60"> <button value="copy">Copy</button> ' +
                '<button value="close">Close</button> <span id="link-note" role="status"></span>');
            const d = this.linkDialog;
            d.querySelector('[value=close]').onclick = () => d.close();
            d.querySelector('[value=copy]').onclick = async () => {
                const note = d.querySelector('#link-note');
                try {
                    await navigator.clipboard.writeText(d.querySelector('#link-text').value);
                    note.textContent = 'Copied.';
                } catch (e) {
                    note.textContent = 'The browser did not let the page copy: select the link and copy it.';
                }
            };
        }
        const input = this.linkDialog.querySelector('#link-text');
        input.value = url;
        this.linkDialog.querySelector('#link-note').textContent = '';
        this.linkDialog.showModal();
        input.select();
    }

    showAbout() {
        if (!this.aboutDialog) {
            this.aboutDialog = modal('about-dialog', '<h2>Fernwick</h2><p>version: <span></span></p>' +
                '<pre tabindex="0"></pre><button value="ok">OK</button>');
            this.aboutDialog.querySelector('span').textContent = this.page.core.Designer.versionText();
            this.aboutDialog.querySelector('pre').textContent = this.page.core.Designer.aboutText();
            this.aboutDialog.querySelector('button').onclick = () => this.aboutDialog.close();
        }
        this.aboutDialog.showModal();
        this.aboutDialog.querySelector('button').focus();
    }

    // The leaf type row gains a select of the arrangements' names.
    addLeafTypes() {
        const box = document.getElementById('value-leafType');
        if (!box) return;
        const select = document.createElement('select');
        select.id = 'leaf-type';
        select.setAttribute('aria-label', 'Leaf type by name');
        this.page.core.leafTypeNames().forEach((name, i) => select.add(new Option(name, String(i))));
        this.other = new Option('', '', false, false);
        this.other.disabled = true;
        this.other.hidden = true;
        select.add(this.other);
        // As if typed in the row's box: the row's rule, and an edit like any other.
        select.addEventListener('change', () => {
            box.value = select.value;
            box.dispatchEvent(new Event('input'));
        });
        box.after(select);
        this.leafSelect = select;
        this.showLeafType();
    }

    showLeafType() {
        if (!this.leafSelect) return;
        const type = String(this.page.designer.scalars().leafType);
        const named = [...this.leafSelect.options].some((o) => o !== this.other && o.value === type);
        // A type with no name draws no leaves; the select says which number it is.
        this.other.hidden = named;
        this.other.value = named ? '' : type;
        this.other.textContent = named ? '' : type + ' (no leaves)';
        this.leafSelect.value = type;
    }

    // The command line's --variation and --seed, applied to the drawn tree
    // and to its stats and exports; not part of the design.
    addVariation() {
        const controls = document.getElementById('controls') || document.body;
        const div = document.createElement('div');
        div.id = 'variation';
        div.className = 'row';
        div.innerHTML = '<label for="variation-amount">Variation</label> <input id="variation-amount" size="5" value="0"> ' +
            '<label for="variation-seed">Seed</label> <input id="variation-seed" size="11" value="0"> ';
        const amount = div.querySelector('#variation-amount'), seed = div.querySelector('#variation-seed');
        this.variation = { amount: '0', seed: '0' };
        const apply = () => {
            const r = this.page.core.readVariation(amount.value.trim(), seed.value.trim());
            if (r.error !== undefined) {
                amount.value = this.variation.amount;
                seed.value = this.variation.seed;
                this.page.showError(r.error);
                return;
            }
            this.variation = { amount: amount.value.trim(), seed: seed.value.trim() };
            this.page.designer.setVariation(r.amount, r.seed);
            this.page.redraw();
        };
        amount.addEventListener('change', apply);
        seed.addEventListener('change', apply);
        div.append(button('New seed', 'Another variant of the design', () => {
            seed.value = String(crypto.getRandomValues(new Uint32Array(1))[0]);
            // A seed alone changes nothing while the tree may not stray.
            if (Number(this.variation.amount) === 0) amount.value = '0.5';
            apply();
        }));
        // Last in the panel, so that the curve editors stay where they were.
        controls.append(div);
        this.setVariationText = (a, s) => {
            amount.value = a;
            seed.value = s;
            apply();
        };
    }
}
