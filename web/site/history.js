// Undo and redo over the design's saved bytes: every state the design
// passes through, as the core's writer gives it. An edit that comes back
// to the same bytes is no step; a burst of edits (a slider dragged, a
// value typed) settles into one step once it pauses.
export class DesignHistory {
    // read() gives the design's bytes now (null when they cannot be
    // written); apply(text) puts a kept state back.
    constructor(read, apply, { pause = 400, limit = 500 } = {}) {
        this.read = read;
        this.apply = apply;
        this.pause = pause;
        this.limit = limit;
        this.past = [];
        this.future = [];
        this.current = read();
        this.timer = 0;
        this.onChange = () => {};
    }

    // Something may have changed: settle it after the pause.
    note() {
        clearTimeout(this.timer);
        this.timer = setTimeout(() => this.commit(), this.pause);
    }

    // Takes the design as it is now as a step, if it differs from the last.
    commit() {
        clearTimeout(this.timer);
        this.timer = 0;
        const text = this.read();
        if (text === null || text === this.current) return false;
        if (this.current !== null) this.past.push(this.current);
        if (this.past.length > this.limit) this.past.shift();
        this.current = text;
        this.future = [];
        this.onChange();
        return true;
    }

    // An edit not yet settled is a step to undo too.
    canUndo() { return this.past.length > 0 || (this.current !== null && this.read() !== this.current); }
    canRedo() { return this.future.length > 0; }

    undo() { return this.step(this.past, this.future); }
    redo() { return this.step(this.future, this.past); }

    // The kept state becomes the current one before it is applied, so that
    // an edit noticed while it loads is measured against it.
    async step(from, to) {
        this.commit();
        if (!from.length) return false;
        const text = from.pop();
        to.push(this.current);
        this.current = text;
        await this.apply(text);
        this.onChange();
        return true;
    }
}
