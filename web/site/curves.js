// The curve editors: the core's two editors of one design command, worked
// with a mouse, a finger or the keyboard, and painted from its strokes.
export const DESIGNS = [
    'Design strand distribution',
    'Design branching angles',
    'Design branch length',
    'Design branch length scaling',
    'Design gravimorphism impact distribution',
];

const FACE = '#f0f0f0';
// How far one arrow key moves the keyboard's cursor, in editor pixels (Shift: one).
const KEY_STEP = 5;

export class CurveEditors {
    constructor(core, designer, canvases, orderText, onChange) {
        this.core = core;
        this.designer = designer;
        this.canvases = canvases;
        this.orderText = orderText;
        this.onChange = onChange;
        this.colorLevels = false;
        this.session = null;
        this.cursor = canvases.map((c) => [Math.round(c.width / 2), Math.round(c.height / 2)]);
        this.carrying = -1;
        canvases.forEach((canvas, side) => this.bindPointer(canvas, side));
        canvases.forEach((canvas, side) => this.bindKeys(canvas, side));
    }

    // A drag ends wherever the button or finger comes up, as with the window's capture.
    bindPointer(canvas, side) {
        canvas.addEventListener('contextmenu', (e) => e.preventDefault());
        canvas.addEventListener('pointerdown', (e) => {
            const [x, y] = this.at(canvas, e);
            if (e.button === 0) {
                canvas.setPointerCapture(e.pointerId);
                this.dragSide = side;
                this.changed(this.session.leftDown(side, x, y));
            } else if (e.button === 2) {
                this.changed(this.session.rightDown(side, x, y));
            }
        });
        canvas.addEventListener('pointermove', (e) => {
            if (this.dragSide !== undefined && this.dragSide !== side) return;
            const [x, y] = this.at(canvas, e);
            this.changed(this.session.move(side, x, y));
        });
        const end = (e) => {
            if (e.button !== 0 || this.dragSide !== side) return;
            this.dragSide = undefined;
            this.changed(this.session.leftUp(side));
        };
        canvas.addEventListener('pointerup', end);
        canvas.addEventListener('pointercancel', end);
    }

    // The keyboard works the editor as the mouse does, at a cursor of its
    // own: arrows move it (hovering, or carrying a point), Enter presses or
    // releases the button there, Delete is the right button.
    bindKeys(canvas, side) {
        canvas.addEventListener('keydown', (e) => {
            const step = e.shiftKey ? 1 : KEY_STEP;
            const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
            const c = this.cursor[side];
            if (moves[e.key]) {
                c[0] = Math.min(Math.max(c[0] + moves[e.key][0], 0), canvas.width - 1);
                c[1] = Math.min(Math.max(c[1] + moves[e.key][1], 0), canvas.height - 1);
                this.changed(this.session.move(side, c[0], c[1]));
            } else if (e.key === 'Enter' || e.key === ' ') {
                const down = this.carrying !== side;
                this.carrying = down ? side : -1;
                this.changed(down ? this.session.leftDown(side, c[0], c[1]) : this.session.leftUp(side));
            } else if (e.key === 'Delete' || e.key === 'Backspace') {
                this.changed(this.session.rightDown(side, c[0], c[1]));
            } else {
                return;
            }
            e.preventDefault();
            e.stopPropagation();
        });
        canvas.addEventListener('focus', () => this.paint());
        canvas.addEventListener('blur', () => {
            if (this.carrying === side) {
                this.carrying = -1;
                this.changed(this.session.leftUp(side));
            }
            this.paint();
        });
    }

    // Editor pixels under the pointer, the canvas drawn at any size on the screen.
    at(canvas, e) {
        const r = canvas.getBoundingClientRect();
        const sx = canvas.width / (r.width - 2 * canvas.clientLeft), sy = canvas.height / (r.height - 2 * canvas.clientTop);
        return [Math.round((e.clientX - r.left - canvas.clientLeft) * sx), Math.round((e.clientY - r.top - canvas.clientTop) * sy)];
    }

    open(which) {
        if (this.session) {
            this.session.setColorLevels(false);
            this.session.delete();
        }
        this.which = which;
        this.session = new this.core.CurveDesignSession(this.designer, which);
        this.session.setSize(this.canvases[0].width, this.canvases[0].height);
        this.session.setColorLevels(this.colorLevels);
        this.paint();
    }

    setColorLevels(on) {
        this.colorLevels = on;
        this.session.setColorLevels(on);
        this.changed(true);
    }

    // The editors always repaint; the tree only when the core says its picture changed.
    changed(treeChanged) {
        this.paint();
        if (treeChanged) this.onChange();
    }

    paint() {
        this.orderText.textContent = this.session.pointOrderText();
        this.canvases.forEach((canvas, side) => {
            const g = canvas.getContext('2d');
            const w = canvas.width, h = canvas.height;
            g.fillStyle = FACE;
            g.fillRect(0, 0, w, h);
            g.strokeStyle = 'rgb(180,180,180)';
            g.lineWidth = 1;
            g.beginPath();
            for (let i = 0; i < 10; ++i) {
                const t = i * 0.1;
                const x = Math.trunc(w * t) + 0.5, y = Math.trunc(h - h * t) + 0.5;
                g.moveTo(x, 0); g.lineTo(x, h);
                g.moveTo(0, y); g.lineTo(w, y);
            }
            g.stroke();
            const count = this.session.curveCount(side);
            const strokes = [];
            for (let c = 0; c < count; ++c) strokes.push(this.session.strokes(side, c));
            strokes.forEach((s, c) => {
                g.strokeStyle = c === 0 ? 'rgb(255,0,0)' : 'rgb(0,0,0)';
                g.lineWidth = 2;
                for (const line of s.lines) {
                    g.beginPath();
                    for (let k = 0; k < line.length; k += 2) (k ? g.lineTo : g.moveTo).call(g, line[k], line[k + 1]);
                    g.stroke();
                }
            });
            const r = this.session.markerRadius();
            const marker = (x, y, colour) => {
                g.fillStyle = g.strokeStyle = colour;
                g.lineWidth = 3;
                g.beginPath();
                g.ellipse(x, y, r, r, 0, 0, 2 * Math.PI);
                g.fill();
                g.stroke();
            };
            for (const s of strokes) {
                for (let k = 0; k < s.markers.length; k += 2) marker(s.markers[k], s.markers[k + 1], 'rgb(0,0,255)');
            }
            const sel = this.session.selectedPixel(side);
            if (sel.size() === 2) marker(sel.get(0), sel.get(1), 'rgb(0,255,255)');
            sel.delete();
            this.paintCursor(g, side);
        });
    }

    // The keyboard's cursor, on an editor the keyboard focused only.
    paintCursor(g, side) {
        if (!this.canvases[side].matches(':focus-visible')) return;
        const [x, y] = this.cursor[side];
        g.strokeStyle = 'rgb(255,140,0)';
        g.lineWidth = 1;
        g.beginPath();
        g.moveTo(x - 7, y + 0.5); g.lineTo(x + 8, y + 0.5);
        g.moveTo(x + 0.5, y - 7); g.lineTo(x + 0.5, y + 8);
        g.stroke();
    }
}
