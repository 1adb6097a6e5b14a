// The camera: the window's mouse handlers, in the canvas's CSS pixels, and
// the same handlers driven by fingers and keys. A finger turns the tree as
// the right button does; two fingers pinch nearer through the left button's
// move and twist it round through the right button's turn.
import { $, modalOpen } from './dom.js';

// Camera units (tenths) per pixel of pinch, per degree of twist, per key press.
const PINCH_UNITS = 0.5;
const TWIST_UNITS = 10;
const KEY_UNITS = 50;

// One step of a drag of the given button, as the core's handlers take it.
function dragBy(designer, button, dx, dy) {
    if (!dx && !dy) return;
    if (button === 'left') designer.leftPressed(0, 0); else designer.rightPressed(0, 0);
    designer.pointerMoved(dx, dy);
    if (button === 'left') designer.leftReleased(); else designer.rightReleased();
}

// Sends the whole part of a running total, keeping the fraction for the next move.
class Steps {
    constructor() { this.sent = 0; }
    take(total) {
        const step = Math.trunc(total - this.sent);
        this.sent += step;
        return step;
    }
}

function bindMouse(designer, canvas, at, redraw) {
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('pointerdown', (e) => {
        if (e.pointerType === 'touch') return;
        canvas.setPointerCapture(e.pointerId);
        const [x, y] = at(e);
        if (e.button === 0) designer.leftPressed(x, y);
        if (e.button === 2) designer.rightPressed(x, y);
    });
    canvas.addEventListener('pointerup', (e) => {
        if (e.pointerType === 'touch') return;
        if (e.button === 0) designer.leftReleased();
        if (e.button === 2) designer.rightReleased();
    });
    canvas.addEventListener('pointermove', (e) => {
        if (e.pointerType === 'touch') return;
        const [x, y] = at(e);
        if (designer.pointerMoved(x, y)) redraw(false);
    });
    canvas.addEventListener('wheel', (e) => {
        e.preventDefault();
        // Turning the wheel away from the user brings the tree nearer.
        designer.wheel(e.deltaY < 0 ? 1 : -1);
        redraw(false);
    }, { passive: false });
}

function bindTouch(designer, canvas, at, redraw) {
    const fingers = new Map();
    let pair = null;
    const measure = () => {
        const [a, b] = [...fingers.values()];
        return { dist: Math.hypot(b[0] - a[0], b[1] - a[1]), angle: Math.atan2(b[1] - a[1], b[0] - a[0]) * 180 / Math.PI };
    };
    canvas.addEventListener('pointerdown', (e) => {
        if (e.pointerType !== 'touch') return;
        canvas.setPointerCapture(e.pointerId);
        fingers.set(e.pointerId, at(e));
        if (fingers.size === 1) {
            designer.rightPressed(...at(e));
        } else if (fingers.size === 2) {
            designer.rightReleased();
            pair = { start: measure(), pinch: new Steps(), twist: new Steps() };
        }
    });
    canvas.addEventListener('pointermove', (e) => {
        if (!fingers.has(e.pointerId)) return;
        fingers.set(e.pointerId, at(e));
        if (fingers.size === 1) {
            if (designer.pointerMoved(...at(e))) redraw(false);
        } else if (pair && fingers.size === 2) {
            const now = measure();
            let turn = now.angle - pair.start.angle;
            turn -= 360 * Math.round(turn / 360);
            dragBy(designer, 'left', 0, pair.pinch.take((now.dist - pair.start.dist) * PINCH_UNITS));
            dragBy(designer, 'right', pair.twist.take(turn * TWIST_UNITS), 0);
            redraw(false);
        }
    });
    const lift = (e) => {
        if (!fingers.delete(e.pointerId)) return;
        if (fingers.size === 0 && !pair) designer.rightReleased();
        if (fingers.size === 0) pair = null;
    };
    canvas.addEventListener('pointerup', lift);
    canvas.addEventListener('pointercancel', lift);
}

// On the focused view: arrows turn, + and - move nearer and farther.
function bindKeys(designer, canvas, redraw) {
    const keys = {
        ArrowLeft: ['right', -KEY_UNITS, 0], ArrowRight: ['right', KEY_UNITS, 0],
        ArrowUp: ['right', 0, -KEY_UNITS], ArrowDown: ['right', 0, KEY_UNITS],
        '+': ['left', 0, KEY_UNITS], '=': ['left', 0, KEY_UNITS], '-': ['left', 0, -KEY_UNITS],
    };
    canvas.addEventListener('keydown', (e) => {
        const k = keys[e.key];
        if (!k || e.ctrlKey || e.metaKey || e.altKey) return;
        e.preventDefault();
        dragBy(designer, ...k);
        redraw(false);
    });
    window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape' && !modalOpen()) {
            designer.resetCamera();
            redraw(false);
        }
    });
}

export function bindCameraInput(designer, canvas, redraw) {
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
    };
    canvas.tabIndex = 0;
    canvas.setAttribute('role', 'application');
    canvas.setAttribute('aria-label', $('view').getAttribute('aria-label'));
    bindMouse(designer, canvas, at, redraw);
    bindTouch(designer, canvas, at, redraw);
    bindKeys(designer, canvas, redraw);
}
