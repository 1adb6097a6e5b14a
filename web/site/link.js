// A link that carries the design: its bytes deflated and in base64url, in
// the fragment, so the design never reaches a server.
const PREFIX = '#tree=';
// Far beyond any design; a crafted link must not inflate without end.
const MAX_DESIGN_BYTES = 16 << 20;

async function through(bytes, stream, limit = Infinity) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let length = 0;
    for (let r = await reader.read(); !r.done; r = await reader.read()) {
        length += r.value.length;
        if (length > limit) {
            reader.cancel();
            throw new Error('the design it carries is too large');
        }
        parts.push(r.value);
    }
    const out = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
        out.set(p, at);
        at += p.length;
    }
    return out;
}

function toBase64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The fragment for the design's bytes.
export async function designFragment(bytes) {
    return PREFIX + toBase64url(await through(bytes, new CompressionStream('deflate-raw')));
}

export const carriesDesign = (hash) => hash.startsWith(PREFIX);

// The design's bytes from a fragment; throws, saying why, when it holds none.
export async function designOfFragment(hash) {
    const text = hash.slice(PREFIX.length);
    let packed;
    try {
        if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error();
        packed = Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
    } catch (e) {
        throw new Error('the link is not whole: it has characters a design link never has');
    }
    try {
        return await through(packed, new DecompressionStream('deflate-raw'), MAX_DESIGN_BYTES);
    } catch (e) {
        throw new Error(e.message.startsWith('the design') ? e.message : 'the link is damaged or cut short');
    }
}
