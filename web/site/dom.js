// What every part of the page shares: elements by id, the message box, and
// designs as the core's one-character-per-byte strings.
export const $ = (id) => document.getElementById(id);

// Modal: editing waits until the message is closed (OK, Enter or Esc).
export function showError(text) {
    const box = $('message');
    $('message-text').textContent = text;
    box.hidden = false;
    if (!box.open) box.showModal();
    $('message-ok').focus();
}

// A modal box (the message, a question, About) keeps the keys to itself.
export const modalOpen = () => document.querySelector('dialog[open]') !== null;

export function bindMessage() {
    const box = $('message');
    $('message-ok').addEventListener('click', () => box.close());
    box.addEventListener('close', () => { box.hidden = true; });
}

export function baseName(path) {
    const parts = String(path).split(/[\\/]/);
    return parts[parts.length - 1];
}

// A design is bytes; the core takes and gives them one character each.
// Chunked, since one character per array element costs tens of bytes each.
export function bytesToText(buffer) {
    const bytes = new Uint8Array(buffer);
    const parts = [];
    for (let i = 0; i < bytes.length; i += 0x8000) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000)));
    return parts.join('');
}
export const textToBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 255);

export function download(bytes, name, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
