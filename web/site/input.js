// The camera: the window's mouse and key handlers, in the canvas's pixels.
import { $ } from './dom.js';

export function bindCameraInput(designer, canvas, redraw) {
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
    };
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('mousedown', (e) => {
        const [x, y] = at(e);
        if (e.button === 0) designer.leftPressed(x, y);
        if (e.button === 2) designer.rightPressed(x, y);
    });
    window.addEventListener('mouseup', (e) => {
        if (e.button === 0) designer.leftReleased();
        if (e.button === 2) designer.rightReleased();
    });
    window.addEventListener('mousemove', (e) => {
        const [x, y] = at(e);
        if (designer.pointerMoved(x, y)) redraw(false);
    });
    canvas.addEventListener('wheel', (e) => {
        e.preventDefault();
        // Turning the wheel away from the user brings the tree nearer.
        designer.wheel(e.deltaY < 0 ? 1 : -1);
        redraw(false);
    }, { passive: false });
    window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape' && $('message').hidden) {
            designer.resetCamera();
            redraw(false);
        }
    });
}
