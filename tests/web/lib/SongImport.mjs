// The song import in the page, on a phone with touch: a song the test makes
// (a 3-minute groove, 16-bit WAV) is picked in the page's file picker,
// analysed in the page's worker while the game keeps drawing, listed and
// played after the page reloads, its platforms the same as `kelno import`
// of the same file makes on the desktop; bad files are refused with words on
// screen and leave nothing stored; a removed song is gone and the rest stays.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Sleep } from './Browser.mjs';

// A mono 16-bit WAV file of the samples, with a title and an artist in its INFO list when given.
function Wav(samples, rate, tags = null) {
    const bytes = Buffer.alloc(44 + 2 * samples.length);
    bytes.write('RIFF', 0);
    bytes.writeUInt32LE(36 + 2 * samples.length, 4);
    bytes.write('WAVEfmt ', 8);
    bytes.writeUInt32LE(16, 16);
    bytes.writeUInt16LE(1, 20);
    bytes.writeUInt16LE(1, 22);
    bytes.writeUInt32LE(rate, 24);
    bytes.writeUInt32LE(rate * 2, 28);
    bytes.writeUInt16LE(2, 32);
    bytes.writeUInt16LE(16, 34);
    bytes.write('data', 36);
    bytes.writeUInt32LE(2 * samples.length, 40);
    for (let i = 0; i < samples.length; ++i) bytes.writeInt16LE(Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767), 44 + 2 * i);
    if (!tags) return bytes;
    const entry = (id, value) => {
        const text = Buffer.from(`${value}\0`);
        const padded = Buffer.concat([text, Buffer.alloc(text.length & 1)]);
        const head = Buffer.alloc(8);
        head.write(id, 0);
        head.writeUInt32LE(text.length, 4);
        return Buffer.concat([head, padded]);
    };
    const info = Buffer.concat([Buffer.from('INFO'), entry('INAM', tags.title), entry('IART', tags.artist)]);
    const list = Buffer.alloc(8);
    list.write('LIST', 0);
    list.writeUInt32LE(info.length, 4);
    const whole = Buffer.concat([bytes, list, info]);
    whole.writeUInt32LE(whole.length - 8, 4);
    return whole;
}

// A groove at 124 bpm: kick on every beat, snare on two and four, hats on the
// eighths and a lead line of four-note phrases; noise from a fixed seed.
export function Groove(seconds, rate = 44100, tags = null) {
    const samples = new Float32Array(Math.round(seconds * rate));
    const beat = 60 / 124;
    let seed = 1;
    const noise = () => ((seed = (seed * 1664525 + 1013904223) >>> 0) / 4294967296) * 2 - 1;
    const notes = [57, 60, 64, 62, 59, 62, 65, 64];
    for (let i = 0; i < samples.length; ++i) {
        const t = i / rate;
        const inBeat = t % beat;
        const beatIndex = Math.floor(t / beat);
        const eighth = t % (beat / 2);
        let x = 0.5 * Math.sin(2 * Math.PI * (50 + 90 * Math.exp(-inBeat * 30)) * inBeat) * Math.exp(-inBeat * 9);
        if (beatIndex % 2 === 1) x += 0.3 * noise() * Math.exp(-inBeat * 18);
        x += 0.08 * noise() * Math.exp(-eighth * 60);
        const note = notes[Math.floor(t / (beat / 2)) % notes.length];
        const f = 440 * Math.pow(2, (note - 69) / 12);
        x += 0.18 * Math.sin(2 * Math.PI * f * t) * Math.min(1, eighth * 40) * Math.exp(-eighth * 2);
        samples[i] = 0.8 * x;
    }
    return Wav(samples, rate, tags);
}

// Event times of a stream file.
function Times(streamBytes) {
    return JSON.parse(streamBytes.toString()).cells.map((cell) => cell[0]);
}

async function Stored(game, folder) {
    return game.Evaluate((where) => {
        const out = {};
        const walk = (dir) => {
            let names;
            try { names = FS.readdir(dir); } catch (e) { return; }
            for (const name of names) {
                if (name === '.' || name === '..') continue;
                const child = dir + '/' + name;
                if (FS.isDir(FS.stat(child).mode)) walk(child);
                else out[child] = FS.stat(child).size;
            }
        };
        walk(where);
        return out;
    }, folder);
}

async function PickFiles(game, files) {
    await game.Page().setInputFiles('#song-file', files);
}

async function WaitForStatus(game, pattern, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    let text = '';
    while (Date.now() < deadline) {
        text = await game.Evaluate(() => document.getElementById('import-status')?.textContent ?? '');
        if (pattern.test(text)) return text;
        await Sleep(200);
    }
    throw new Error(`timed out waiting for the import's words to match ${pattern}; last: "${text}"`);
}

export async function CheckSongImport({ browser, screen, url, kelno, workDir, checks, figures }) {
    const songs = path.join(workDir, 'songs');
    mkdirSync(songs, { recursive: true });
    const song = path.join(songs, 'Night Groove.wav');
    writeFileSync(song, Groove(180));
    // A shorter one with its title and artist in its tags, picked together with it: the two are queued.
    const tagged = path.join(songs, 'track01.wav');
    writeFileSync(tagged, Groove(60, 44100, { title: 'Morning Tide', artist: 'Test Band' }));
    // The bad ones: text named as a song, a song cut off after its first 4 KB, 1 s of sound, 25 minutes, 10 s of silence.
    const bad = {
        text: path.join(songs, 'notes.mp3'),
        truncated: path.join(songs, 'cut.wav'),
        short: path.join(songs, 'blip.wav'),
        long: path.join(songs, 'marathon.wav'),
        silent: path.join(songs, 'hush.wav'),
    };
    writeFileSync(bad.text, 'these are my shopping notes, not a song\n'.repeat(50));
    writeFileSync(bad.truncated, readFileSync(song).subarray(0, 4096));
    writeFileSync(bad.short, Groove(1));
    writeFileSync(bad.silent, Wav(new Float32Array(10 * 8000), 8000));
    writeFileSync(bad.long, Wav(new Float32Array(25 * 60 * 8000).map((_, i) => 0.3 * Math.sin(i * 0.3)), 8000));

    // The desktop's level of the same file, and its time.
    const desktopLevels = path.join(workDir, 'desktop-levels');
    const started = performance.now();
    execFileSync(kelno, ['import', song, '--levels', desktopLevels], { stdio: 'pipe' });
    const desktopMs = performance.now() - started;
    const desktopTimes = Times(readFileSync(path.join(desktopLevels, 'night-groove', 'night-groove_segments.stream.json')));

    const game = await browser.Launch(screen);
    await game.Open(url);
    await game.WaitFor('the level list', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const bundled = (await game.State()).buttons.filter((b) => /BEST:/.test(b.text)).length;

    // Refusals: each named with its reason, nothing kept.
    const refusals = [
        [bad.text, /notes\.mp3: not a song this browser can play/],
        [bad.truncated, /cut\.wav: (not a song this browser can play|the song lasts 0\.\d s)/],
        [bad.short, /blip\.wav: the song lasts 1\.0 s; a level needs at least 5 s/],
        [bad.long, /marathon\.wav: the song lasts 25 min; songs of up to 20 min can be imported/],
        [bad.silent, /hush\.wav: the song is silent/],
    ];
    for (const [file, pattern] of refusals) {
        await PickFiles(game, [file]);
        const text = await WaitForStatus(game, /: /, 30_000).catch((error) => error.message);
        checks.That(`import: ${path.basename(file)} is refused in words`, pattern.test(text), text);
        await game.Evaluate(() => { document.getElementById('import-status').textContent = ''; });
    }
    // A file dropped on the page goes the same way as one picked.
    await game.Evaluate(() => {
        const data = new DataTransfer();
        data.items.add(new File(['dropped words, not a song\n'], 'dropped.mp3', { type: 'audio/mpeg' }));
        document.body.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
    });
    const dropped = await WaitForStatus(game, /dropped\.mp3: /, 30_000).catch((error) => error.message);
    checks.That('import: a file dropped on the page is taken (and refused in words)', /dropped\.mp3: not a song this browser can play/.test(dropped), dropped);
    const storedAfterRefusals = await Stored(game, '/kelno-data/levels');
    checks.That('import: the refused files leave nothing stored', Object.keys(storedAfterRefusals).length === 0,
        Object.keys(storedAfterRefusals).join(', '));

    // The song: the frames go on while it is analysed.
    await game.Evaluate(() => {
        window.kelnoFrameGaps = [];
        let last = performance.now();
        const tick = (now) => { window.kelnoFrameGaps.push(now - last); last = now; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
    });
    // CANCEL stops an import at once and keeps nothing of it.
    await PickFiles(game, [song]);
    await game.Page().locator('#import-cancel').click();
    const cancelled = await WaitForStatus(game, /cancelled/, 30_000).catch((error) => error.message);
    await Sleep(500);
    const storedAfterCancel = await Stored(game, '/kelno-data/levels');
    checks.That('import: CANCEL stops the import and keeps nothing', /Night Groove\.wav: import cancelled/.test(cancelled) &&
        Object.keys(storedAfterCancel).length === 0, `${cancelled}; stored: ${Object.keys(storedAfterCancel).join(', ')}`);
    // With the network off once the page is loaded: nothing is fetched or sent for an import.
    await game.Page().context().setOffline(true);
    await PickFiles(game, [tagged, song]);
    await WaitForStatus(game, /Night Groove\.wav is imported; it is listed the next time/, 120_000);
    // Back online, the page opened again lists the songs.
    await game.Page().context().setOffline(false);
    await game.Evaluate(() => {
        sessionStorage.setItem('kelnoImportFigures', JSON.stringify({ gaps: window.kelnoFrameGaps, figures: window.kelnoImport.figures }));
    });
    await game.Open(url);
    const list = await game.WaitFor('the level list after the import', (s) => s.screen === 'levels' && (s.buttons ?? []).some((b) => /Night Groove/.test(b.text)), 30_000)
        .catch((error) => error);
    const levelTexts = list instanceof Error ? [] : list.buttons.filter((b) => /BEST:/.test(b.text)).map((b) => b.text);
    checks.That('import: the song is listed after the bundled levels', levelTexts.findIndex((t) => /Night Groove/.test(t)) >= bundled,
        list instanceof Error ? list.message : levelTexts.join(' | '));
    const kept = await game.Evaluate(() => JSON.parse(sessionStorage.getItem('kelnoImportFigures') ?? 'null'));
    const listed = list instanceof Error ? [] : list.buttons.map((b) => b.text);
    checks.That('import: a tagged song is named by its tags, "ARTIST - TITLE"', listed.some((text) => /^Test Band - Morning Tide\b/.test(text)), listed.join(' | '));
    await Sleep(700);  // the menu mirror follows the canvas twice a second
    const named = await game.Page().getByRole('button', { name: /^Night Groove, 180s BEST: \d+$/ }).count();
    checks.That('import: a screen reader finds the song by its name and best in the menu mirror', named === 1, `${named} found`);
    const done = kept?.figures.find((f) => f.name === 'night-groove');
    const shorter = kept?.figures.find((f) => f.name === 'test-band-morning-tide');
    if (done && shorter) {
        checks.That('import: the analyzer\'s heap does not grow with the song (60 s and 180 s songs)', done.heapBytes === shorter.heapBytes,
            `${shorter.heapBytes} and ${done.heapBytes} bytes`);
        // The first gap is the time to the first frame after the hook was set, not a frame of the import.
        const worst = Math.max(...kept.gaps.slice(1));
        figures.songImport = { seconds: done.seconds, browserMs: done.ms, realTime: done.seconds * 1000 / done.ms,
                               desktopMs, desktopRealTime: done.seconds * 1000 / desktopMs, heapBytes: done.heapBytes,
                               worstFrameMs: worst, frames: kept.gaps.length };
        // Speed is a figure, printed beside its goal, not a check: a busy machine must not fail the build.
    } else {
        checks.That('import: the page kept its import figures', false);
    }
    // The stored level, copied out and laid out by the desktop build as its own import is.
    const stored = await game.Evaluate(() => {
        const folder = '/kelno-data/levels/night-groove';
        const out = {};
        for (const name of FS.readdir(folder)) {
            if (name === '.' || name === '..') continue;
            const bytes = FS.readFile(folder + '/' + name);
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            out[name] = btoa(text);
        }
        return out;
    });
    const browserLevels = path.join(workDir, 'browser-levels', 'night-groove');
    mkdirSync(browserLevels, { recursive: true });
    for (const [name, base64] of Object.entries(stored)) writeFileSync(path.join(browserLevels, name), Buffer.from(base64, 'base64'));
    const track = (level) => JSON.parse(execFileSync(kelno, ['track', '--json', level], { stdio: ['ignore', 'pipe', 'ignore'] }).toString()).platforms;
    const desktopPlatforms = track(path.join(desktopLevels, 'night-groove', 'night-groove.level.json'));
    const browserPlatforms = track(path.join(browserLevels, 'night-groove.level.json'));
    // The track runs at 5 units a second: 1 ms is 0.005 units along it.
    const worstZ = browserPlatforms.length === desktopPlatforms.length
        ? Math.max(0, ...browserPlatforms.map((p, i) => (p.x === desktopPlatforms[i].x ? Math.abs(p.z - desktopPlatforms[i].z) : Infinity))) : Infinity;
    const streams = ['melody', 'energy', 'segments', 'equalizer'];
    const same = streams.filter((name) => {
        const file = `night-groove_${name}.stream.json`;
        return stored[file] !== undefined && Buffer.from(stored[file], 'base64').equals(readFileSync(path.join(desktopLevels, 'night-groove', file)));
    });
    figures.songImportSameStreams = same;
    // Where a stream's bytes differ (the browser's maths library and FFT round their last bits
    // otherwise than the desktop's): how far its cells are apart.
    figures.songImportStreamDiffs = {};
    for (const name of streams) {
        const file = `night-groove_${name}.stream.json`;
        const a = JSON.parse(Buffer.from(stored[file], 'base64').toString()).cells;
        const b = JSON.parse(readFileSync(path.join(desktopLevels, 'night-groove', file)).toString()).cells;
        let time = 0, value = 0, length = 0;
        for (let i = 0; i < Math.min(a.length, b.length); ++i) {
            time = Math.max(time, Math.abs(a[i][0] - b[i][0]));
            value = Math.max(value, Math.abs(a[i][1] - b[i][1]));
            length = Math.max(length, Math.abs((a[i][2] ?? 0) - (b[i][2] ?? 0)));
        }
        figures.songImportStreamDiffs[name] = { browser: a.length, desktop: b.length, time, value, length };
    }
    // The tolerance stated for each stream: the same cells, times and lengths within 1 ms,
    // the melody's pitches equal, loudness within 0.01 dB, the equalizer's values within 0.001.
    const tolerances = { melody: 0, energy: 0.01, segments: 0, equalizer: 0.001 };
    for (const [name, d] of Object.entries(figures.songImportStreamDiffs)) {
        checks.That(`import: the ${name} stream matches the desktop's within its tolerance`,
            d.browser === d.desktop && d.browser > 0 && d.time <= 0.001 && d.length <= 0.001 && d.value <= tolerances[name],
            `${d.browser} and ${d.desktop} cells; times ${(d.time * 1000).toFixed(3)} ms, lengths ${(d.length * 1000).toFixed(3)} ms, values ${d.value.toPrecision(2)} apart`);
    }
    checks.That('import: the platforms are those of `kelno import` (same count, same lanes, times within 1 ms)',
        desktopPlatforms.length > 100 && worstZ <= 0.005,
        `${browserPlatforms.length} in the browser, ${desktopPlatforms.length} on the desktop, worst ${(worstZ / 5 * 1000).toFixed(3)} ms; ` +
        `stream files byte-identical: ${same.join(', ') || 'none'}`);

    // Plays: a tap on its button starts the song, its track the desktop's length.
    let state = await game.State();
    const button = state.buttons.find((b) => /Night Groove/.test(b.text));
    if (button) {
        // The first tap on a fresh profile closes the help card.
        const help = state.buttons.find((b) => b.text === 'GOT IT');
        if (help) {
            await game.Tap(help);
            await Sleep(500);
            state = await game.State();
        }
        await game.Tap(state.buttons.find((b) => /Night Groove/.test(b.text)));
        const playing = await game.WaitFor('the imported song to play', (s) => s.screen === 'playing' && s.songTime > 0.5, 20_000).catch((error) => error);
        checks.That('import: the imported song plays', !(playing instanceof Error), playing instanceof Error ? playing.message : `track of ${playing.platformsTotal} platforms`);
    }

    // After a reload it is still there; removed, it is gone and the bundled levels stay.
    await game.Open(url);
    state = await game.WaitFor('the list after a reload', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    checks.That('import: the song is listed after a reload', state.buttons.some((b) => /Night Groove/.test(b.text)));
    // Renamed in the list: the new name is listed after the reload, its level file otherwise the same.
    game.Page().once('dialog', (dialog) => dialog.accept('Sea Song'));
    await game.Page().getByRole('button', { name: 'Rename Test Band - Morning Tide' }).click();
    await game.Page().waitForEvent('load', { timeout: 30_000 }).catch(() => {});
    state = await game.WaitFor('the list after the renaming', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    checks.That('import: a song renamed in the list is listed by its new name',
        state.buttons.some((b) => /^Sea Song\b/.test(b.text)) && !state.buttons.some((b) => /Morning Tide/.test(b.text)),
        state.buttons.map((b) => b.text).join(' | '));
    const saveBefore = await game.Evaluate(() => window.kelnoTest.saveFile());
    await game.Page().getByRole('button', { name: 'Remove Night Groove' }).click();
    await game.Page().waitForEvent('load', { timeout: 30_000 }).catch(() => {});
    state = await game.WaitFor('the list after the removal', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const left = Object.keys(await Stored(game, '/kelno-data/levels'));
    checks.That('import: a removed song is gone, its files too, the other song and the bundled levels stay',
        !state.buttons.some((b) => /Night Groove/.test(b.text)) && state.buttons.some((b) => /Sea Song/.test(b.text)) &&
        left.length > 0 && left.every((file) => file.startsWith('/kelno-data/levels/test-band-morning-tide/')) &&
        state.buttons.filter((b) => /BEST:/.test(b.text)).length === bundled + 1,
        `${state.buttons.filter((b) => /BEST:/.test(b.text)).length} levels (${bundled} bundled), stored: ${left.join(', ')}`);
    const saveAfter = await game.Evaluate(() => window.kelnoTest.saveFile());
    checks.That('import: removing a song leaves the save file as it was (its best score keys kept)', saveBefore === saveAfter,
        `${saveBefore === null ? 'no save' : `${saveBefore.length} base64 chars`} before, ${saveAfter === null ? 'no save' : `${saveAfter.length}`} after`);
    checks.That('import: the page raised no uncaught error', browser.Problems().length === 0, browser.Problems().join('; '));
    await browser.Close();
}

// A song imported by a page that started with the network already cut: the
// worker and the analyzer can come only from the service worker's cache. The
// page, started again still offline, lists the song.
export async function CheckImportFromCache({ game, checks, url, workDir }) {
    const song = path.join(workDir, 'Offline Groove.wav');
    writeFileSync(song, Groove(20));
    await PickFiles(game, [song]);
    const said = await WaitForStatus(game, /Offline Groove\.wav(:| is imported)/, 120_000).catch((error) => error.message);
    const stored = Object.keys(await Stored(game, '/kelno-data/levels'));
    checks.That('with the network cut, a page started offline imports a song (its analyzer from the cache)',
        /Offline Groove\.wav is imported/.test(said) && stored.some((file) => /offline-groove\.level\.json$/.test(file)),
        `${said}; stored: ${stored.join(', ') || 'nothing'}`);
    await game.Open(url);
    const list = await game.WaitFor('the level list offline after the import', (s) => s.screen === 'levels' &&
        (s.buttons ?? []).some((b) => /Offline Groove/.test(b.text)), 30_000).catch((error) => error);
    checks.That('with the network cut, the page started again lists the song imported offline', !(list instanceof Error),
        list instanceof Error ? list.message : list.buttons.map((b) => b.text).join(' | '));
}
