// The advanced properties dialog's buttons under the page's rows: with
// auto-proof off the rows wait for Apply or OK, and Cancel puts back the
// design as it was when the rows last opened.
import { $ } from './dom.js';

export function bindPropertyButtons(scalars, redraw) {
    const session = scalars.session;
    const bar = document.createElement('div');
    bar.className = 'row dialog-buttons';
    bar.innerHTML = '<label><input id="auto-proof" type="checkbox"> Auto-proof</label>' +
        '<button id="properties-apply">Apply</button><button id="properties-ok">OK</button>' +
        '<button id="properties-cancel">Cancel</button>';
    $('scalars').after(bar);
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
