// The scalar rows (value box, slider, maximum box) and the curve editors.
// Every rule lives in the core: the page forwards what the user does and
// shows what the core answers.

export class ScalarRows {
    constructor(core, designer, container, onChange) {
        this.core = core;
        this.session = new core.AdvancedSession(designer);
        this.designer = designer;
        this.onChange = onChange;
        this.rows = [];
        for (let row = 0; row < core.advancedRowCount(); ++row) {
            const info = designer.row(row);
            const div = document.createElement('div');
            div.className = 'row';
            const label = document.createElement('label');
            label.textContent = info.label;
            const box = document.createElement('input');
            box.type = 'text';
            box.name = info.name;
            box.id = 'value-' + info.name;
            label.htmlFor = box.id;
            const slider = document.createElement('input');
            slider.type = 'range';
            slider.min = 0;
            slider.max = 1000;
            slider.id = 'slider-' + info.name;
            const maximum = document.createElement('input');
            maximum.type = 'text';
            maximum.className = 'maximum';
            maximum.title = 'slider maximum';
            maximum.size = 6;
            box.addEventListener('input', () => this.typed(row));
            slider.addEventListener('input', () => {
                this.session.moveSlider(row, Number(slider.value));
                box.value = this.session.valueText(row);
                this.onChange();
            });
            maximum.addEventListener('input', () => this.session.changeMaximumText(row, maximum.value));
            const sliderCell = document.createElement('span');
            sliderCell.append(slider, maximum);
            const problem = document.createElement('div');
            problem.className = 'problem';
            problem.id = 'problem-' + info.name;
            problem.setAttribute('role', 'alert');
            box.setAttribute('aria-describedby', problem.id);
            div.append(label, box, sliderCell, problem);
            container.appendChild(div);
            this.rows.push({ name: info.name, box, slider, maximum, problem });
        }
        const leaves = document.createElement('div');
        leaves.className = 'row';
        leaves.innerHTML = '<label for="value-showLeaves">Display leaves</label>' +
            '<input id="value-showLeaves" type="checkbox">';
        container.appendChild(leaves);
        this.showLeaves = leaves.querySelector('input');
        this.showLeaves.addEventListener('change', () => {
            designer.setScalar('showLeaves', this.showLeaves.checked ? '1' : '0');
            this.onChange();
        });
        this.refresh();
    }

    // A value the core would not store is refused with its message, and the
    // design keeps its value; the thumb follows any value taken.
    typed(row) {
        const r = this.rows[row];
        const error = this.core.settingError(r.name, r.box.value);
        this.showProblem(r, error);
        if (error) return;
        this.session.changeValueText(row, r.box.value);
        r.slider.value = this.session.thumb(row);
        this.onChange();
    }

    showProblem(r, error) {
        r.problem.textContent = error;
        r.box.toggleAttribute('aria-invalid', !!error);
    }

    // After a load or a set() from the API: the boxes as a fresh dialog fills them.
    refresh() {
        this.session.initialize();
        this.rows.forEach((r, row) => {
            r.box.value = this.session.valueText(row);
            r.maximum.value = this.session.maximumText(row);
            r.slider.value = this.session.thumb(row);
            this.showProblem(r, '');
        });
        this.showLeaves.checked = this.designer.scalars().showLeaves;
    }
}

export const DESIGNS = [
    'Design strand distribution',
    'Design branching angles',
    'Design branch length',
    'Design branch length scaling',
    'Design gravimorphism impact distribution',
];

const FACE = '#f0f0f0';

export class CurveEditors {
    constructor(core, designer, canvases, orderText, onChange) {
        this.core = core;
        this.designer = designer;
        this.canvases = canvases;
        this.orderText = orderText;
        this.onChange = onChange;
        this.colorLevels = false;
        this.session = null;
        canvases.forEach((canvas, side) => {
            canvas.addEventListener('contextmenu', (e) => e.preventDefault());
            canvas.addEventListener('mousedown', (e) => {
                const [x, y] = this.at(canvas, e);
                if (e.button === 0) {
                    canvas.setPointerCapture?.(1);
                    this.dragSide = side;
                    this.changed(this.session.leftDown(side, x, y));
                } else if (e.button === 2) {
                    this.changed(this.session.rightDown(side, x, y));
                }
            });
            canvas.addEventListener('mousemove', (e) => {
                if (this.dragSide !== undefined && this.dragSide !== side) return;
                const [x, y] = this.at(canvas, e);
                this.changed(this.session.move(side, x, y));
            });
        });
        // A drag ends wherever the button comes up, as with the window's capture.
        window.addEventListener('mousemove', (e) => {
            if (this.dragSide === undefined) return;
            const canvas = this.canvases[this.dragSide];
            if (e.target === canvas) return;
            const [x, y] = this.at(canvas, e);
            this.changed(this.session.move(this.dragSide, x, y));
        });
        window.addEventListener('mouseup', (e) => {
            if (e.button !== 0 || this.dragSide === undefined) return;
            const side = this.dragSide;
            this.dragSide = undefined;
            this.changed(this.session.leftUp(side));
        });
    }

    at(canvas, e) {
        const r = canvas.getBoundingClientRect();
        return [Math.round(e.clientX - r.left - canvas.clientLeft), Math.round(e.clientY - r.top - canvas.clientTop)];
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
        });
    }
}
