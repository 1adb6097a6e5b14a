// The panel that folds away, and the room the toolbar takes: the view and
// the panel start below it whatever it wraps to.
import { $ } from './dom.js';

// Narrower than this, the panel covers the lower part of the view, so it starts folded.
const NARROW = 700;

export function bindLayout() {
    const toggle = $('panel-toggle');
    const fold = (folded) => {
        document.body.classList.toggle('folded', folded);
        toggle.setAttribute('aria-expanded', String(!folded));
        $('controls').inert = folded;
    };
    fold(window.innerWidth < NARROW);
    toggle.addEventListener('click', () => fold(!document.body.classList.contains('folded')));
    const bar = $('toolbar');
    new ResizeObserver(() => {
        document.documentElement.style.setProperty('--toolbar-height', bar.offsetHeight + 'px');
    }).observe(bar);
}
