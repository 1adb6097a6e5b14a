// The window's commands on the page: the session runs each by its id and
// says what follows (a frame, the timer, a check mark); the page does the
// rest, and what the window does in a dialog or a file the page does its way.
import { modalOpen } from './dom.js';

const sameView = (a, b) => a.every((v, i) => v === b[i]);

export class Commands {
    // hosts: the page's part of the host commands, by command value.
    constructor(core, designer, frames, hosts) {
        this.core = core;
        this.designer = designer;
        this.frames = frames;
        this.hosts = hosts;
        this.marks = new Map();  // command value -> checkbox that shows its mark
    }

    // A checkbox that shows a switch's state and flips it when clicked.
    mark(command, box) {
        this.marks.set(command.value, box);
        box.addEventListener('change', () => {
            if (box.checked !== this.isOn(command)) this.run(command);
        });
        box.checked = this.isOn(command);
    }

    isOn(command) {
        const sw = this.designer.viewSwitches();
        const C = this.core.CommandId;
        const names = new Map([[C.Wireframe, 'wireframe'], [C.HighQuality, 'highQuality'],
            [C.ColorByLevels, 'colorByLevels'], [C.BackgroundSky, 'backgroundSky'], [C.LightingEnabled, 'lighting'],
            [C.DisplayLeaves, 'showLeaves'], [C.Grow, 'grow'], [C.OrbitAround, 'orbit'], [C.WindSway, 'wind']]);
        return sw[names.get(command)];
    }

    run(command) {
        const before = this.designer.viewMatrix();
        const out = this.designer.command(command);
        if (!out.known) return out;
        if (out.host) {
            const host = this.hosts[command.value];
            if (host) host();
            return out;
        }
        const box = this.marks.get(command.value);
        if (out.marked && box && box.checked !== out.checked) {
            box.checked = out.checked;
            box.dispatchEvent(new Event('change'));
        }
        // A move of the tree only redraws the last frame; the rest builds a new one.
        if (out.redraw) this.frames.redraw(sameView(before, this.designer.viewMatrix()));
        if (this.afterRun) this.afterRun(command, out);
        return out;
    }
}

// The window's key table, from the core's menu and its keys without an item.
export function keyTable(core) {
    const table = new Map();
    for (const e of core.Designer.menu()) {
        const tab = e.kind === 'item' ? e.text.indexOf('\t') : -1;
        if (tab >= 0) table.set(e.text.slice(tab + 1).toLowerCase(), e.command);
    }
    for (const k of core.Designer.keyOnlyCommands()) table.set(k.key.toLowerCase(), k.command);
    return table;
}

const KEY_NAMES = { escape: 'esc', arrowup: 'up', arrowdown: 'down', arrowleft: 'left', arrowright: 'right' };

// A key press in the table's form: "ctrl+s", "shift+up", "q", "f1", "esc".
export function keyName(e) {
    const base = KEY_NAMES[e.key.toLowerCase()] || e.key.toLowerCase();
    return (e.ctrlKey || e.metaKey ? 'ctrl+' : '') + (e.shiftKey ? 'shift+' : '') + base;
}

// Where a key belongs to what has the focus: text and number boxes, lists,
// sliders, and the view and curve editors, which move with the arrows.
function keptByFocus(e) {
    const t = e.target;
    if (!(t instanceof Element)) return false;
    if (t.isContentEditable || t.closest('select, textarea')) return true;
    if (t.tagName === 'INPUT' && !['checkbox', 'button', 'radio'].includes(t.type)) return true;
    const arrows = ['up', 'down', 'left', 'right'].some((k) => keyName(e).endsWith(k));
    return arrows && t.tagName === 'CANVAS';
}

export function bindKeys(table, commands) {
    window.addEventListener('keydown', (e) => {
        if (e.altKey || e.defaultPrevented || keptByFocus(e) || modalOpen()) return;
        const command = table.get(keyName(e));
        if (command === undefined) return;
        // Ctrl+C copies what is selected on the page, as everywhere.
        if (keyName(e) === 'ctrl+c' && !window.getSelection().isCollapsed) return;
        e.preventDefault();
        commands.run(command);
    });
}
