// Songs of the player's own, imported in the page with nothing sent anywhere:
// "ADD A SONG" opens the phone's file picker (a file dropped on the page does
// the same; several are queued), the browser decodes each song, the worker
// (import-worker.js) analyses it with the analyzer of `kelno import`, and its
// level is kept in the save's storage (/kelno-data/levels/NAME/, the browser's
// IndexedDB), where the game lists it after the bundled levels. A song that
// cannot become a level is named on screen with the reason, and nothing of
// it is kept. The imported songs are listed in the panel to be renamed or
// removed; the game picks the changes up when the page reloads.
(() => {
    const c_levels = '/kelno-data/levels';
    // The analyzer's limits (SongAudio): longer songs are refused before they are analysed.
    const c_maximumSeconds = 20 * 60 + 1;

    const panel = document.createElement('div');
    panel.id = 'import';
    panel.innerHTML =
        '<button id="add-song" type="button">ADD A SONG</button>' +
        '<input id="song-file" type="file" accept="audio/*" multiple hidden>' +
        '<div id="import-progress" hidden><span id="import-name"></span>' +
        '<progress id="import-bar" max="1" value="0" aria-label="Import progress"></progress>' +
        '<button id="import-cancel" type="button">CANCEL</button></div>' +
        '<div id="import-status" role="status" aria-live="polite"></div>' +
        '<ul id="imported-songs" aria-label="Imported songs"></ul>';
    document.body.appendChild(panel);
    const picker = panel.querySelector('#song-file');
    const status = panel.querySelector('#import-status');
    const progress = panel.querySelector('#import-progress');
    const bar = panel.querySelector('#import-bar');
    const queue = [];
    let current = null;  // { worker, cancel }
    let changed = false;
    let cancelled = false;
    const figures = [];  // per import: seconds, ms, heapBytes; read by the browser test
    window.kelnoImport = { figures, busy: () => current !== null || queue.length > 0 };

    const say = (text) => { status.textContent = text; };
    const fs = () => window.FS;
    const exists = (path) => { try { fs().stat(path); return true; } catch (e) { return false; } };
    const removeTree = (path) => {
        if (!exists(path)) return;
        for (const name of fs().readdir(path)) {
            if (name === '.' || name === '..') continue;
            const child = path + '/' + name;
            if (fs().isDir(fs().stat(child).mode)) removeTree(child);
            else fs().unlink(child);
        }
        fs().rmdir(path);
    };
    // Stored through the save's own syncs, one at a time, and awaited until none is left.
    // Resolves with the failure's words, or '' once stored.
    const sync = () => new Promise((resolve) => {
        const storage = window.Module && Module.kelnoStorage;
        if (!storage || !storage.sync) { fs().syncfs(false, (error) => resolve(error ? String(error) : '')); return; }
        storage.sync();
        const wait = () => (storage.pending ? setTimeout(wait, 50) : resolve(storage.error ? String(storage.error) : ''));
        wait();
    });

    // The rate the song was recorded at, from its header, so that the browser
    // decodes it without resampling (as the desktop reads it); 44.1 kHz when
    // the header does not tell.
    const rateOf = (bytes) => {
        const text = (at, n) => String.fromCharCode(...bytes.subarray(at, at + n));
        const le = (at, n) => { let v = 0; for (let i = n - 1; i >= 0; --i) v = v * 256 + bytes[at + i]; return v; };
        if (bytes.length >= 12 && text(0, 4) === 'RIFF' && text(8, 4) === 'WAVE') {
            for (let at = 12; at + 8 <= bytes.length;) {
                const size = le(at + 4, 4);
                if (text(at, 4) === 'fmt ' && at + 16 <= bytes.length) return le(at + 12, 4);
                at += 8 + size + (size & 1);
            }
        }
        if (bytes.length >= 44 && text(0, 4) === 'OggS' && text(29, 6) === 'vorbis') return le(40, 4);
        if (bytes.length >= 21 && text(0, 4) === 'fLaC') return (bytes[18] << 12) | (bytes[19] << 4) | (bytes[20] >> 4);
        return 44100;
    };
    const isOggVorbis = (bytes) => bytes.length >= 36 && String.fromCharCode(...bytes.subarray(0, 4)) === 'OggS' &&
                                   String.fromCharCode(...bytes.subarray(29, 35)) === 'vorbis';

    // The song's title and artist from its tags: ID3v2 (MP3), Vorbis comments
    // (Ogg Vorbis, Opus, FLAC) and a WAV file's INFO list; {} when it has none.
    const tagsOf = (bytes) => {
        const text = (at, n) => String.fromCharCode(...bytes.subarray(at, at + n));
        const le = (at) => bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] * 16777216);
        const utf8 = (at, n) => new TextDecoder('utf-8').decode(bytes.subarray(at, at + n));
        const comments = (at) => {
            const tags = {};
            at += 4 + le(at);
            const count = le(at);
            at += 4;
            for (let i = 0; i < count && at + 4 <= bytes.length; ++i) {
                const length = le(at);
                const comment = utf8(at + 4, Math.min(length, bytes.length - at - 4));
                at += 4 + length;
                const equals = comment.indexOf('=');
                const key = comment.slice(0, equals).toUpperCase();
                if (key === 'TITLE' && !tags.title) tags.title = comment.slice(equals + 1);
                if (key === 'ARTIST' && !tags.artist) tags.artist = comment.slice(equals + 1);
            }
            return tags;
        };
        const find = (pattern, limit) => {
            const end = Math.min(bytes.length, limit) - pattern.length;
            for (let at = 0; at <= end; ++at) {
                let i = 0;
                while (i < pattern.length && bytes[at + i] === pattern.charCodeAt(i)) ++i;
                if (i === pattern.length) return at;
            }
            return -1;
        };
        if (text(0, 3) === 'ID3' && (bytes[3] === 3 || bytes[3] === 4)) {
            const size = (bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9];
            const tags = {};
            for (let at = 10; at + 10 <= Math.min(bytes.length, 10 + size);) {
                const id = text(at, 4);
                const length = bytes[3] === 4 ? (bytes[at + 4] << 21) | (bytes[at + 5] << 14) | (bytes[at + 6] << 7) | bytes[at + 7]
                                               : ((bytes[at + 4] << 24) | (bytes[at + 5] << 16) | (bytes[at + 6] << 8) | bytes[at + 7]) >>> 0;
                if (!/^[A-Z0-9]{4}$/.test(id) || length <= 0) break;
                if (id === 'TIT2' || id === 'TPE1') {
                    const encoding = bytes[at + 10];
                    const body = bytes.subarray(at + 11, at + 10 + length);
                    const value = new TextDecoder(encoding === 1 ? 'utf-16' : encoding === 2 ? 'utf-16be' : encoding === 3 ? 'utf-8' : 'latin1')
                        .decode(body).replace(/\0.*$/s, '');
                    if (id === 'TIT2') tags.title = value;
                    else tags.artist = value;
                }
                at += 10 + length;
            }
            return tags;
        }
        if (text(0, 4) === 'fLaC') {
            for (let at = 4; at + 4 <= bytes.length;) {
                const type = bytes[at] & 0x7f;
                const length = (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
                if (type === 4) return comments(at + 4);
                if (bytes[at] & 0x80) break;
                at += 4 + length;
            }
            return {};
        }
        if (text(0, 4) === 'OggS') {
            const vorbis = find('\x03vorbis', 1 << 16);
            if (vorbis >= 0) return comments(vorbis + 7);
            const opus = find('OpusTags', 1 << 16);
            if (opus >= 0) return comments(opus + 8);
            return {};
        }
        if (text(0, 4) === 'RIFF' && text(8, 4) === 'WAVE') {
            const tags = {};
            for (let at = 12; at + 8 <= bytes.length;) {
                const size = le(at + 4);
                if (text(at, 4) === 'LIST' && text(at + 8, 4) === 'INFO') {
                    for (let sub = at + 12; sub + 8 <= Math.min(bytes.length, at + 8 + size);) {
                        const length = le(sub + 4);
                        const value = utf8(sub + 8, length).replace(/\0.*$/s, '');
                        if (text(sub, 4) === 'INAM') tags.title = value;
                        if (text(sub, 4) === 'IART') tags.artist = value;
                        sub += 8 + length + (length & 1);
                    }
                }
                at += 8 + size + (size & 1);
            }
            return tags;
        }
        return {};
    };
    // "ARTIST - TITLE" from the tags, the title alone, or the file's name without its extension.
    const titleOf = (file, bytes) => {
        let tags = {};
        try { tags = tagsOf(bytes); } catch (e) { tags = {}; }
        const title = (tags.title || '').trim();
        const artist = (tags.artist || '').trim();
        if (title) return (artist ? artist + ' - ' + title : title).slice(0, 80);
        return file.name.replace(/\.[^.]*$/, '') || file.name;
    };

    // The worker and the analyzer, held from the page's start so that an
    // import needs no network: the page works offline once loaded.
    let analyzerFiles = null;
    const loadAnalyzer = () => {
        if (analyzerFiles) return analyzerFiles;
        const get = (name) => fetch(name).then((response) => {
            if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
            return response.arrayBuffer();
        });
        analyzerFiles = Promise.all(['import-worker.js', 'analyzer.js', 'analyzer.wasm'].map(get)).then(([worker, analyzer, wasm]) => ({
            worker: URL.createObjectURL(new Blob([worker], { type: 'text/javascript' })),
            analyzer: URL.createObjectURL(new Blob([analyzer], { type: 'text/javascript' })),
            wasm,
        }));
        analyzerFiles.catch(() => { analyzerFiles = null; });  // tried again at the next import
        return analyzerFiles;
    };
    const analyse = (job, files) => new Promise((resolve) => {
        const worker = new Worker(files.worker);
        current = { worker, cancel: () => { cancelled = true; worker.terminate(); resolve({ cancelled: true }); } };
        worker.onmessage = (event) => {
            const message = event.data;
            if (message.progress !== undefined) {
                bar.value = message.progress;
                return;
            }
            worker.terminate();
            resolve(message);
        };
        worker.onerror = (event) => {
            worker.terminate();
            resolve({ error: job.file.name + ': the analyzer failed (' + (event.message || 'no reason given') + ')' });
        };
        worker.postMessage({ ...job.message, analyzer: files.analyzer, wasm: files.wasm }, job.message.channels.map((c) => c.buffer));
    });

    // The level goes into a hidden folder first and is renamed into place once whole.
    const store = (done, song) => {
        const target = c_levels + '/' + done.name;
        const scratch = c_levels + '/.' + done.name + '.import';
        fs().mkdirTree(c_levels);
        removeTree(scratch);
        fs().mkdir(scratch);
        for (const [name, bytes] of Object.entries(done.files)) fs().writeFile(scratch + '/' + name, bytes);
        if (song) fs().writeFile(scratch + '/' + done.name + '.ogg', song);
        removeTree(target);
        fs().rename(scratch, target);
    };

    const importOne = async (file) => {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const rate = Math.min(96000, Math.max(8000, rateOf(bytes) || 44100));
        let audio;
        try {
            const context = new OfflineAudioContext(1, 1, rate);
            audio = await context.decodeAudioData(bytes.slice().buffer);
        } catch (e) {
            // An EncodingError is a file the browser cannot read as sound; anything else (memory) is said as it is.
            if (!e || e.name === 'EncodingError' || e.name === 'DOMException' || /decod/i.test(String(e.message)))
                return file.name + ': not a song this browser can play';
            return file.name + ': the browser could not decode it (' + (e.message || e.name) + ')';
        }
        if (audio.duration > c_maximumSeconds)
            return file.name + ': the song lasts ' + Math.round(audio.duration / 60) + ' min; songs of up to 20 min can be imported';
        if (cancelled) return file.name + ': import cancelled';
        const channels = [];
        for (let c = 0; c < audio.numberOfChannels; ++c) channels.push(audio.getChannelData(c).slice());
        const keepsOgg = isOggVorbis(bytes);
        let files;
        try {
            files = await loadAnalyzer();
        } catch (e) {
            return file.name + ': the song analyzer did not load (' + e.message + '); reload the page to try again';
        }
        if (cancelled) return file.name + ': import cancelled';
        const answer = await analyse({ file, message: { file: file.name, title: titleOf(file, bytes), rate: audio.sampleRate, channels, keepsOgg } }, files);
        if (answer.cancelled) return file.name + ': import cancelled';
        if (answer.error) return answer.error;
        store(answer.done, keepsOgg ? bytes : null);
        const failed = await sync();
        if (failed) {
            // Not kept whole is not kept: the level goes, and the player is told.
            removeTree(c_levels + '/' + answer.done.name);
            await sync();
            return file.name + ': the browser did not store the song (' + failed + '); its storage may be full';
        }
        figures.push({ file: file.name, name: answer.done.name, seconds: answer.done.seconds, ms: answer.done.ms,
                       heapBytes: answer.done.heapBytes, platforms: answer.done.platforms });
        changed = true;
        return '';
    };

    const next = async () => {
        if (current || queue.length === 0) return;
        const file = queue.shift();
        progress.hidden = false;
        panel.querySelector('#import-name').textContent = file.name;
        bar.value = 0;
        say('Importing ' + file.name + '…');
        cancelled = false;
        // Until the worker starts, a cancel is heard once the browser has decoded the song.
        current = { cancel: () => { cancelled = true; } };
        let problem;
        try {
            problem = await importOne(file);
        } catch (e) {
            problem = file.name + ': cannot import (' + (e && e.message || e) + ')';
        }
        current = null;
        progress.hidden = true;
        if (problem) say(problem);
        else say(file.name + ' is imported.');
        if (queue.length > 0) {
            next();
        } else if (changed && !problem) {
            // The game reads its levels as it starts: it starts again with the new song listed
            // (offline, where a reload may not load the page again, at the page's next start).
            if (navigator.onLine === false) {
                say(file.name + ' is imported; it is listed the next time the game starts.');
            } else {
                say(file.name + ' is imported; the list reloads with it.');
                setTimeout(() => location.reload(), 600);
            }
        }
    };

    const add = (files) => {
        for (const file of files) queue.push(file);
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
        next();
    };

    panel.querySelector('#add-song').addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => { add([...picker.files]); picker.value = ''; });
    panel.querySelector('#import-cancel').addEventListener('click', () => { if (current) current.cancel(); queue.length = 0; });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', (event) => {
        event.preventDefault();
        if (event.dataTransfer && event.dataTransfer.files.length) add([...event.dataTransfer.files]);
    });

    // The imported songs, to rename or remove. Their best scores stay in the save, as the save keeps them.
    const list = panel.querySelector('#imported-songs');
    const levelFile = (name) => c_levels + '/' + name + '/' + name + '.level.json';
    const refresh = () => {
        list.textContent = '';
        if (!fs() || !exists(c_levels)) return;
        for (const name of fs().readdir(c_levels).sort()) {
            if (name.startsWith('.') || !exists(levelFile(name))) continue;
            let level;
            try { level = JSON.parse(new TextDecoder().decode(fs().readFile(levelFile(name)))); } catch (e) { continue; }
            const item = document.createElement('li');
            const title = document.createElement('span');
            title.textContent = level.trackName || name;
            const rename = document.createElement('button');
            rename.type = 'button';
            rename.textContent = 'RENAME';
            rename.setAttribute('aria-label', 'Rename ' + title.textContent);
            rename.addEventListener('click', async () => {
                const wanted = (prompt('New name for ' + title.textContent, title.textContent) || '').trim();
                if (!wanted) return;
                level.trackName = wanted.slice(0, 80);
                fs().writeFile(levelFile(name), JSON.stringify(level, null, 1) + '\n');
                await sync();
                location.reload();
            });
            const remove = document.createElement('button');
            remove.type = 'button';
            remove.textContent = 'REMOVE';
            remove.setAttribute('aria-label', 'Remove ' + title.textContent);
            remove.addEventListener('click', async () => {
                removeTree(c_levels + '/' + name);
                await sync();
                location.reload();
            });
            item.append(title, rename, remove);
            list.appendChild(item);
        }
    };
    window.kelnoImport.refresh = refresh;
    // The game's menus drawn on the canvas (the level list with each song's
    // best, the pause menu, the summary), mirrored as buttons a screen reader
    // can name and press: a press is a click where the canvas draws the button.
    const mirror = document.createElement('nav');
    mirror.id = 'menu-mirror';
    mirror.setAttribute('aria-label', 'Game menu');
    document.body.appendChild(mirror);
    let mirrored = '';
    const press = (button) => {
        const canvas = document.getElementById('canvas');
        const x = button.x + button.w / 2, y = button.y + button.h / 2;
        for (const type of ['mousedown', 'mouseup', 'click'])
            canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0 }));
    };
    const mirrorMenus = (state) => {
        const buttons = (state.buttons || []).filter((b) => b.shown > 0 && b.text);
        const key = JSON.stringify(buttons.map((b) => [b.text, Math.round(b.x), Math.round(b.y)]));
        if (key === mirrored) return;
        mirrored = key;
        mirror.textContent = '';
        for (const button of buttons) {
            const element = document.createElement('button');
            element.type = 'button';
            // The canvas's words, spelled out: "|" and "?" read badly aloud.
            element.textContent = button.text === '?' ? 'HELP' : button.text === 'II' ? 'PAUSE' : button.text.replace(/\s*\|\s*/g, ', ');
            element.addEventListener('click', () => press(button));
            mirror.appendChild(element);
        }
    };
    // The panel sits top right, moved down past the game's own small buttons
    // there (SETTINGS, help) so that a tap meant for them reaches them; the
    // level list's rows span the screen and keep their words on the left, so
    // the panel may lie over their right ends.
    const placeClear = (state) => {
        const canvas = document.getElementById('canvas');
        const origin = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
        const small = (state.buttons || []).filter((b) => b.shown > 0 && b.w < 0.6 * window.innerWidth)
            .map((b) => ({ left: origin.left + b.x, top: origin.top + b.y, right: origin.left + b.x + b.w, bottom: origin.top + b.y + b.h }))
            .sort((a, b) => a.top - b.top);
        const width = panel.getBoundingClientRect().width;
        const height = panel.querySelector('#add-song').getBoundingClientRect().height || 44;
        const left = window.innerWidth - 8 - width;
        let top = 8;
        for (const b of small) {
            if (b.right > left && b.left < left + width && b.bottom > top && b.top < top + height) top = b.bottom + 8;
        }
        const wanted = top + 'px';
        if (panel.style.top !== wanted) panel.style.top = wanted;
    };
    // Shown over the level list, and while a song is imported; the run itself keeps the whole screen.
    setInterval(() => {
        const state = window.kelnoTest ? window.kelnoTest.state() : null;
        const screen = state ? state.screen : 'levels';
        panel.hidden = screen !== 'levels' && current === null && queue.length === 0;
        if (state) {
            mirrorMenus(state);
            placeClear(state);
        }
    }, 500);
    // The list is read once the save's storage is mounted: when the game shows its first frame.
    const waitForGame = () => {
        if (!(window.kelnoTest || (window.FS && exists('/kelno-data')))) return setTimeout(waitForGame, 200);
        refresh();
        loadAnalyzer().catch(() => {});
    };
    waitForGame();
})();
