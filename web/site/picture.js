// Pictures of the view, as the window's Export image takes them: the
// picture is what the view shows, pixel for pixel; at a chosen size the
// view is drawn once at that size, as the command line's render does.
import { $, download, showError } from './dom.js';

// The command line's largest side, and what this browser's WebGL can draw.
const MAX_SIDE = 8192;

function largestSide(view) {
    const gl = view.renderer.getContext();
    const dims = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
    return Math.min(MAX_SIDE, gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), dims[0], dims[1]);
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
    constructor(view, frames, state) {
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

    // Frames drawn at width x height, the view following the window again after.
    async atSize(width, height, count = 1, each = null) {
        this.view.setFixedSize([width, height]);
        try {
            const pictures = [];
            for (let i = 0; i < count; ++i) {
                if (i > 0 && each) each();
                this.frames.draw();
                pictures.push(await pngOf(this.view.canvas));
            }
            return pictures;
        } finally {
            this.view.setFixedSize(null);
            this.frames.draw();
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
        const largest = largestSide(this.view);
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
            const [png] = await this.atSize(size[0], size[1]);
            download(png, `${this.baseName()}-${size[0]}x${size[1]}.png`, 'image/png');
        } catch (e) {
            showError('Export image failed: ' + e.message);
        }
    }
}

export function bindPictures(pictures) {
    const group = document.createElement('div');
    group.className = 'group';
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', 'Picture');
    group.innerHTML = '<button id="picture-view" title="key: Ctrl+E">Picture</button>' +
        '<input id="picture-width" value="600" size="4" aria-label="picture width in pixels">' +
        '×<input id="picture-height" value="600" size="4" aria-label="picture height in pixels">' +
        '<button id="picture-size">Picture at size</button>';
    $('toolbar').append(group);
    $('picture-view').addEventListener('click', () => pictures.saveView());
    $('picture-size').addEventListener('click', () => pictures.saveAtSize());
}
