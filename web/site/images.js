// Images: decoded by the browser, the top-left corner handed to the core.
import { baseName } from './dom.js';

const BUNDLED = ['bark256.jpg', 'leaf256.jpg'];
// Beyond this the browser would hold the whole picture only to keep 256 x 256 of it.
const MAX_IMAGE_PIXELS = 1 << 28;

export class Images {
    constructor(core, designer, view, redraw) {
        this.core = core;
        this.designer = designer;
        this.view = view;
        this.redraw = redraw;
    }

    // current() says whether the design that asked is still the page's.
    async load(part, blob, name, current = () => true) {
        let bitmap;
        try {
            bitmap = await createImageBitmap(blob);
        } catch (e) {
            throw new Error(this.core.Designer.imageError(name));
        }
        if (bitmap.width * bitmap.height > MAX_IMAGE_PIXELS) {
            bitmap.close();
            throw new Error(this.core.Designer.imageError(name));
        }
        const w = Math.min(bitmap.width, 256), h = Math.min(bitmap.height, 256);
        const c = new OffscreenCanvas(Math.max(w, 1), Math.max(h, 1));
        const g = c.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        bitmap.close();
        if (!current()) return;
        const rgba = w && h ? g.getImageData(0, 0, w, h).data : new Uint8ClampedArray(0);
        this.designer.setImage(part === 'bark', w, h, new Uint8Array(rgba.buffer));
        this.view.setTexture(part, this.designer.pixels(part === 'bark'));
        this.redraw();
    }

    // The page's own copy of an image a design names, when it has one.
    async loadBundled(part, path, current) {
        const name = baseName(path);
        if (!BUNDLED.includes(name)) return false;
        const response = await fetch(name);
        await this.load(part, await response.blob(), path, current);
        return true;
    }

    async loadDefaults(current) {
        await this.loadBundled('bark', 'bark256.jpg', current);
        await this.loadBundled('leaf', 'leaf256.jpg', current);
    }

    // Loads a picked or dropped image and names it in the design.
    async pick(part, file) {
        await this.load(part, file, file.name);
        this.designer.setImagePath(part === 'bark', file.name);
    }
}
