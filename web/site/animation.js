// Grow, orbit and wind share the window's one 20 ms timer.
import { $ } from './dom.js';

export function bindAnimation(designer, state, redraw) {
    const animate = () => {
        const running = state.grow || state.orbit || state.wind;
        if (running && !state.timer) {
            state.timer = setInterval(() => {
                if (state.orbit) designer.orbitStep();
                redraw(state.grow || state.wind);
            }, 20);
        } else if (!running && state.timer) {
            clearInterval(state.timer);
            state.timer = 0;
            redraw();
        }
    };
    for (const name of ['grow', 'orbit', 'wind']) {
        $(name).addEventListener('change', () => {
            const on = $(name).checked;
            if (name === 'grow' && on && !state.orbit && !state.wind) designer.startGrowth();
            state[name] = on;
            animate();
        });
    }
}
