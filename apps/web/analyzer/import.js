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
        '<progress id="import-bar" max="1" value="0"></progress>' +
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
    const sync = () => new Promise((resolve) => {
        const storage = window.Module && Module.kelnoStorage;
        if (!storage || !storage.sync) { fs().syncfs(false, () => resolve()); return; }
        storage.sync();
        const wait = () => (storage.pending ? setTimeout(wait, 50) : resolve());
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

    const titleOf = (file) => file.name.replace(/\.[^.]*$/, '') || file.name;

    const analyse = (job) => new Promise((resolve) => {
        const worker = new Worker('import-worker.js');
        current = { worker, cancel: () => { worker.terminate(); resolve({ cancelled: true }); } };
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
        worker.postMessage(job.message, job.message.channels.map((c) => c.buffer));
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
            return file.name + ': not a song this browser can play';
        }
        if (audio.duration > c_maximumSeconds)
            return file.name + ': the song lasts ' + Math.round(audio.duration / 60) + ' min; songs of up to 20 min can be imported';
        const channels = [];
        for (let c = 0; c < audio.numberOfChannels; ++c) channels.push(audio.getChannelData(c).slice());
        const keepsOgg = isOggVorbis(bytes);
        const answer = await analyse({ file, message: { file: file.name, title: titleOf(file), rate: audio.sampleRate, channels, keepsOgg } });
        if (answer.cancelled) return file.name + ': import cancelled';
        if (answer.error) return answer.error;
        store(answer.done, keepsOgg ? bytes : null);
        await sync();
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
        current = { cancel: () => {} };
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
            // The game reads its levels as it starts: it starts again with the new song listed.
            say(file.name + ' is imported; the list reloads with it.');
            setTimeout(() => location.reload(), 600);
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
    // Shown over the level list, and while a song is imported; the run itself keeps the whole screen.
    setInterval(() => {
        const screen = window.kelnoTest ? window.kelnoTest.state().screen : 'levels';
        panel.hidden = screen !== 'levels' && current === null && queue.length === 0;
    }, 500);
    // The list is read once the save's storage is mounted: when the game shows its first frame.
    const waitForGame = () => (window.kelnoTest || (window.FS && exists('/kelno-data'))) ? refresh() : setTimeout(waitForGame, 200);
    waitForGame();
})();
