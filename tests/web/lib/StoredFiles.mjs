// The files a page keeps in IndexedDB, where a persistent browser file system
// stores each file as a record keyed by its path. The test reads them, and
// replaces one, only from a page of the same origin on which the game is not
// running, so nothing syncs over them meanwhile.

// Every record keyed by a path that holds bytes: [{ where, key, base64 }].
export async function ListStoredFiles(game) {
    return game.Evaluate(InPage, { replaceName: null, base64: null });
}

// Replaces the contents of the file whose path ends with `/${name}`, keeping
// the rest of its record as the page wrote it; returns where it was, or null.
export async function ReplaceStoredFile(game, name, bytes) {
    return game.Evaluate(InPage, { replaceName: name, base64: bytes.toString('base64') });
}

// Runs inside the page (serialised by playwright), so it uses only the page's own globals.
async function InPage({ replaceName, base64 }) {
    const done = (request) => new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    const toBase64 = (bytes) => {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
    };
    const found = [];
    for (const { name } of await indexedDB.databases()) {
        const db = await done(indexedDB.open(name));
        try {
            for (const storeName of Array.from(db.objectStoreNames)) {
                const store = db.transaction(storeName, 'readwrite').objectStore(storeName);
                const keys = (await done(store.getAllKeys())).filter((k) => typeof k === 'string' && k.startsWith('/'));
                for (const key of keys) {
                    const record = await done(store.get(key));
                    const contents = record && record.contents;
                    if (!contents) continue;
                    if (replaceName === null) {
                        found.push({ where: `${name}:${storeName}`, key, base64: toBase64(new Uint8Array(contents)) });
                    } else if (key.endsWith(`/${replaceName}`)) {
                        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
                        const replaced = { ...record, contents: bytes, timestamp: new Date() };
                        await done(store.keyPath === null ? store.put(replaced, key) : store.put(replaced));
                        return `${name}:${storeName}:${key}`;
                    }
                }
            }
        } finally {
            db.close();
        }
    }
    return replaceName === null ? found : null;
}
