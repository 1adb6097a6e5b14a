// Whether the design holds changes not yet in a file, and the window's
// question before they are thrown away: Save, Discard or Cancel.
export class UnsavedChanges {
    // read() gives the design's bytes now, or null when they cannot be written.
    constructor(read) {
        this.read = read;
        this.saved = read();
        this.dialog = null;
        window.addEventListener('beforeunload', (e) => {
            if (!this.changed()) return;
            e.preventDefault();
            e.returnValue = '';
        });
    }

    // The design as it is now is the one in a file (opened, saved, a default).
    markSaved(text = this.read()) { this.saved = text; }

    // A design that cannot be written is never safe to throw away.
    changed() {
        const now = this.read();
        return now === null || now !== this.saved;
    }

    // Resolves to 'save', 'discard' or 'cancel' (Esc too).
    ask() {
        if (!this.dialog) this.dialog = makeDialog();
        const dialog = this.dialog;
        return new Promise((resolve) => {
            const done = (answer) => {
                dialog.onclose = null;
                if (dialog.open) dialog.close();
                resolve(answer);
            };
            for (const button of dialog.querySelectorAll('button')) button.onclick = () => done(button.value);
            dialog.onclose = () => done('cancel');
            dialog.showModal();
            dialog.querySelector('button[value=save]').focus();
        });
    }

    // True when the design may be replaced: unchanged, discarded, or saved
    // by save() (which returns false when the save did not happen).
    async mayDiscard(save) {
        if (!this.changed()) return true;
        const answer = await this.ask();
        if (answer === 'discard') return true;
        return answer === 'save' && save();
    }
}

function makeDialog() {
    const dialog = document.createElement('dialog');
    dialog.id = 'save-changes';
    dialog.setAttribute('aria-labelledby', 'save-changes-text');
    dialog.innerHTML = '<p id="save-changes-text">Save changes to the design?</p>' +
        '<button value="save">Save</button> <button value="discard">Discard</button> ' +
        '<button value="cancel">Cancel</button>';
    document.body.appendChild(dialog);
    return dialog;
}
