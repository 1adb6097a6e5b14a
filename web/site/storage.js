// The design kept in the browser between visits: its bytes, its file name
// and the bytes it was last saved or opened as (to know whether it holds
// unsaved changes). A copy that cannot be restored is never written over.
const KEY = 'fernwick.design';

export class DesignStore {
    constructor(storage) {
        this.storage = storage;
        this.held = false;  // set once the kept copy failed to restore
    }

    // The kept record, or null when there is none; throws when it is there
    // but unreadable.
    read() {
        const raw = this.storage.getItem(KEY);
        if (raw === null) return null;
        const record = JSON.parse(raw);
        if (typeof record?.design !== 'string') throw new Error('it is not a kept design');
        return record;
    }

    // Keeps record; throws the browser's error (a full storage) with the old
    // copy left as it was. Does nothing while a copy is held.
    write(record) {
        if (this.held) return false;
        this.storage.setItem(KEY, JSON.stringify(record));
        return true;
    }
}
