// Pictures of the view, as the window's Export image takes them: the
// picture is what the view shows, pixel for pixel; at a chosen size the
// view is drawn once at that size, as the command line's render does.
// Loaded when first used.
import { $, download, showError } from './dom.js';

// Frames in one sequence: each is held until the ZIP is made.
const MAX_FRAMES = 1000;

// The core's largest side, or less where this browser's WebGL draws less.
function largestSide(view, coreLargest) {
    const gl = view.renderer.getContext();
    const dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
    return Math.min(coreLargest, gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), dims[0], dims[1]);
}

const pngOf = (canvas) => new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('the browser made no PNG of the view'))), 'image/png');
});

// Why text is no side for a picture, or '' when it is one.
export function sideProblem(text, largest) {
    const n = Number(text);
    if (!/^\s*\d+\s*$/.test(text) || !(n >= 1 && n <= largest)) {
        return `The side ${JSON.stringify(text)} is not a whole number from 1 to ${largest}.`;
    }
    return '';
}

export class Pictures {
    constructor(core, designer, view, frames, state) {
        this.largest = core.Designer.limits().pictureSide;
        this.designer = designer;
        this.view = view;
        this.frames = frames;
        this.state = state;
    }

    baseName() { return this.state.designName.replace(/\.tree$/i, '') || 'tree'; }

    // The view as it is shown now.
    async shown() {
        this.frames.draw();
        return pngOf(this.view.canvas);
    }

    // count frames at width x height, each after one tick of the window's
    // timer, as fernwick-cli render --frames draws a sequence: PNG bytes.
    // Drawn and read in one go, so the page's own timer cannot step between.
    sequence(width, height, count) {
        this.view.setFixedSize([width, height]);
        try {
            const pictures = [];
            for (let i = 0; i < count; ++i) {
                if (this.designer.orbiting()) this.designer.orbitStep();
                this.frames.draw();
                const url = this.view.canvas.toDataURL('image/png');
                pictures.push(Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), (c) => c.charCodeAt(0)));
            }
            return pictures;
        } finally {
            this.view.setFixedSize(null);
            this.frames.draw();
        }
    }

    // The sequence as one ZIP of numbered pictures, numbered from 0 as the command line numbers them.
    async saveSequence() {
        const size = this.chosenSize();
        const count = Number($('picture-frames').value);
        if (!size) return;
        if (!(Number.isInteger(count) && count >= 1 && count <= MAX_FRAMES)) {
            showError(`Export image failed: the frame count must be a whole number from 1 to ${MAX_FRAMES}.`);
            return;
        }
        try {
            const pictures = this.sequence(size[0], size[1], count);
            const { zipSync } = await import('./fflate.js');
            const files = {};
            const digits = Math.max(4, String(count - 1).length);
            pictures.forEach((png, i) => {
                files[`${this.baseName()}${String(i).padStart(digits, '0')}.png`] = [png, { level: 0 }];
            });
            download(zipSync(files), `${this.baseName()}-frames.zip`, 'application/zip');
        } catch (e) {
            showError('Export image failed: ' + e.message);
        }
    }

    async saveView() {
        try {
            download(await this.shown(), this.baseName() + '.png', 'image/png');
        } catch (e) {
            showError('Export image failed: ' + e.message);
        }
    }

    // The sides typed in the picture boxes, or null after saying why not.
    chosenSize() {
        const largest = largestSide(this.view, this.largest);
        const sides = [$('picture-width').value, $('picture-height').value];
        const problem = sides.map((t) => sideProblem(t, largest)).find((p) => p);
        if (problem) {
            showError('Export image failed: ' + problem);
            return null;
        }
        return sides.map(Number);
    }

    async saveAtSize() {
        const size = this.chosenSize();
        if (!size) return;
        try {
            const [png] = this.sequence(size[0], size[1], 1);
            download(png, `${this.baseName()}-${size[0]}x${size[1]}.png`, 'image/png');
        } catch (e) {
            showError('Export image failed: ' + e.message);
        }
    }
}
