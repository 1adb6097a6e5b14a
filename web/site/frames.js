// When the page draws: a design edit builds a new frame in the core, a
// camera move only redraws the last one, and either waits for the next
// animation frame so that a burst of events draws once.
import { $ } from './dom.js';
import { SKY } from './view.js';
import { buildFrame, showSwitches } from './toggles.js';

export class FrameLoop {
    constructor(designer, view, state, truncatedMessage) {
        this.truncatedMessage = truncatedMessage;
        this.designer = designer;
        this.view = view;
        this.state = state;
        this.last = null;
        this.scheduled = false;
        this.notice = '';
    }

    draw() {
        const start = performance.now();
        const frame = buildFrame(this.designer, this.state);
        this.view.setFrame(frame, this.designer.viewMatrix());
        showSwitches(this.view, frame, this.designer.viewSwitches(), SKY);
        this.view.draw();
        this.state.dirty = false;
        this.showStatus(frame.truncated);
        this.last = {
            truncated: frame.truncated,
            primitives: frame.primitives,
            barkVertices: frame.bark.positions.length / 3,
            leafVertices: frame.leaf.positions.length / 3,
            ms: performance.now() - start,
        };
        return this.last;
    }

    // A notice stays until the next design replaces it; frames only add to it.
    setNotice(text) {
        this.notice = text;
        this.showStatus(this.last ? this.last.truncated : false);
    }

    showStatus(truncated) {
        $('status').textContent = [truncated ? this.truncatedMessage : '', this.notice].filter((t) => t).join(' ');
    }

    redraw(designChanged = true) {
        if (designChanged) this.state.dirty = true;
        if (this.scheduled) return;
        this.scheduled = true;
        requestAnimationFrame(() => {
            this.scheduled = false;
            if (this.state.dirty) {
                this.draw();
            } else {
                this.view.setView(this.designer.viewMatrix());
                this.view.draw();
            }
        });
    }
}
