// The advanced properties dialog's buttons under the page's rows: with
// auto-proof off the rows wait for Apply or OK, and Cancel puts back the
// design as it was when the rows last opened.
import { $ } from './dom.js';

export function bindPropertyButtons(scalars, redraw) {
    const session = scalars.session;
    // On the heading's line, so that the curve editors below stay where they were.
    const heading = $('scalars').closest('section').querySelector('h2');
    const line = document.createElement('div');
    line.style.cssText = 'display:flex;flex-wrap:wrap;align-items:center;justify-content:space-between;gap:4px';
    heading.before(line);
    const bar = document.createElement('div');
    bar.style.cssText = 'display:flex;align-items:center;gap:4px';
    bar.innerHTML = '<label><input id="auto-proof" type="checkbox"> Auto-proof</label>' +
        '<button id="properties-apply">Apply</button><button id="properties-ok">OK</button>' +
        '<button id="properties-cancel">Cancel</button>';
    line.append(heading, bar);
    const box = $('auto-proof');
    const show = () => {
        box.checked = session.autoProof();
        $('properties-apply').disabled = box.checked;
    };
    box.addEventListener('change', () => {
        session.clickAutoProof();
        show();
        redraw();
    });
    const close = (how) => {
        session[how]();
        scalars.refresh();
        redraw();
    };
    $('properties-apply').addEventListener('click', () => {
        session.apply();
        redraw();
    });
    $('properties-ok').addEventListener('click', () => close('ok'));
    $('properties-cancel').addEventListener('click', () => close('cancel'));
    show();
}
