// The scalar rows: value box, slider and maximum box.
// Every rule lives in the core: the page forwards what the user does and
// shows what the core answers.

// How the panel groups the rows, by the fields they edit; a row of a field
// named in no group joins the first.
const GROUPS = [
    ['Tree', ['treeAge', 'trunkHeight', 'strandThickness', 'gravicentralism', 'phyllotaxisAngle']],
    ['Leaves', ['leafType', 'leafDensity', 'leafSize', 'showLeaves']],
    ['Wind', ['windSpeed']],
];

function groupBoxes(container) {
    const boxes = GROUPS.map(([title]) => {
        const group = document.createElement('div');
        group.className = 'group-rows';
        group.setAttribute('role', 'group');
        const heading = document.createElement('h3');
        heading.textContent = title;
        heading.id = 'group-' + title.toLowerCase();
        group.setAttribute('aria-labelledby', heading.id);
        group.append(heading);
        container.append(group);
        return group;
    });
    return (name) => boxes[Math.max(GROUPS.findIndex(([, names]) => names.includes(name)), 0)];
}

export class ScalarRows {
    constructor(core, designer, container, onChange) {
        this.core = core;
        this.session = new core.AdvancedSession(designer);
        this.designer = designer;
        this.onChange = onChange;
        const groupOf = groupBoxes(container);
        this.rows = [];
        for (let row = 0; row < core.advancedRowCount(); ++row) {
            const r = this.makeRow(row, designer.row(row));
            groupOf(r.name).append(r.div);
            this.rows.push(r);
        }
        const leaves = document.createElement('div');
        leaves.className = 'row';
        leaves.innerHTML = '<label for="value-showLeaves">Display leaves</label>' +
            '<input id="value-showLeaves" type="checkbox">';
        groupOf('showLeaves').append(leaves);
        this.showLeaves = leaves.querySelector('input');
        this.showLeaves.addEventListener('change', () => {
            designer.setScalar('showLeaves', this.showLeaves.checked ? '1' : '0');
            this.onChange();
        });
        this.refresh();
    }

    makeRow(row, info) {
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
        slider.setAttribute('aria-label', info.label + ' slider');
        const maximum = document.createElement('input');
        maximum.type = 'text';
        maximum.className = 'maximum';
        maximum.title = 'slider maximum';
        maximum.size = 6;
        maximum.setAttribute('aria-label', info.label + ' slider maximum');
        box.addEventListener('input', () => this.typed(row));
        slider.addEventListener('input', () => {
            this.session.moveSlider(row, Number(slider.value));
            box.value = this.session.valueText(row);
            this.onChange();
        });
        maximum.addEventListener('input', () => this.session.changeMaximumText(row, maximum.value));
        const sliderCell = document.createElement('span');
        sliderCell.className = 'slider-cell';
        sliderCell.append(slider, maximum);
        const problem = document.createElement('div');
        problem.className = 'problem';
        problem.id = 'problem-' + info.name;
        problem.setAttribute('role', 'alert');
        box.setAttribute('aria-describedby', problem.id);
        div.append(label, box, sliderCell, problem);
        return { name: info.name, div, box, slider, maximum, problem };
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
