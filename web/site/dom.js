// What every part of the page shares: elements by id, the message box, and
// designs as the core's one-character-per-byte strings.
export const $ = (id) => document.getElementById(id);

export function showError(text) {
    $('message-text').textContent = text;
    $('message').hidden = false;
}

export function baseName(path) {
    const parts = String(path).split(/[\\/]/);
    return parts[parts.length - 1];
}

// A design is bytes; the core takes and gives them one character each.
export const bytesToText = (buffer) => Array.from(new Uint8Array(buffer), (b) => String.fromCharCode(b)).join('');
export const textToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);

export function download(bytes, name, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
