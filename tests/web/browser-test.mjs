#!/usr/bin/env node
// Plays the web build in Debian's headless Chromium as a player on a phone
// would: the level list before any gesture, a tap that starts the song, a
// finger that steers, a pause and a resume, a short level to its end, the
// best score after a reload and after a browser restart, and the save file's
// bytes read and written by the desktop build. Screenshots go to out/web/ and
// the figures (size, start-up, frame time, song-time jitter) to stdout and
// out/web/figures.json.
//
//   node tests/web/browser-test.mjs [--page build/web] [--kelno build/release/apps/kelno/kelno]
//        [--frame-bench build/release/bench/render/kelno_game_frame_bench]
//        [--out out/web] [--chromium PATH] [--time-limit SECONDS]
import { spawn } from 'node:child_process';
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { Browser, Describe, FindChromium, Sleep, c_landscapePhone, c_portraitPhone } from './lib/Browser.mjs';
import { DesktopFrameMs } from './lib/DesktopFrame.mjs';
import { DesktopSave } from './lib/DesktopSave.mjs';
import { ClockJitter, DownloadSize, SteadyPlay } from './lib/Figures.mjs';
import { ColourCount, DecodePng, DifferentShare, SpringPlace } from './lib/Picture.mjs';
import { ListStoredFiles, ReplaceStoredFile } from './lib/StoredFiles.mjs';
import { CheckImportFromCache, CheckSongImport } from './lib/SongImport.mjs';

const c_repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const c_shortLevel = 'testlevels/short-steps.level.json';
const c_shortLevelName = 'Short Steps';
const c_saveName = 'playerData.save';
const c_pageFiles = ['index.html', 'kelno.js', 'kelno.wasm', 'kelno.data', 'import.js', 'import-worker.js', 'analyzer.js', 'analyzer.wasm'];
const c_usage = `usage: node tests/web/browser-test.mjs [--page DIR] [--kelno PATH] [--frame-bench PATH] [--out DIR] [--chromium PATH] [--time-limit SECONDS]
  --page DIR        the built page (default build/web)
  --kelno PATH      the desktop build, to read and write save files (default build/release/apps/kelno/kelno)
  --frame-bench P   the desktop frame benchmark to compare with (default build/release/bench/render/kelno_game_frame_bench)
  --out DIR         screenshots and figures (default out/web)
  --chromium PATH   the browser (default: $KELNO_CHROMIUM, else chromium on PATH)
  --time-limit S    stop and fail after S seconds (default 360)`;

function ParseArguments(argv) {
    const options = {
        page: path.join(c_repo, 'build/web'),
        kelno: path.join(c_repo, 'build/release/apps/kelno/kelno'),
        frameBench: path.join(c_repo, 'build/release/bench/render/kelno_game_frame_bench'),
        out: path.join(c_repo, 'out/web'),
        chromium: null,
        timeLimit: 360,
    };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const next = () => {
            if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
            return argv[++i];
        };
        if (arg === '--help' || arg === '-h') {
            process.stdout.write(`${c_usage}\n`);
            process.exit(0);
        } else if (arg === '--page') options.page = path.resolve(next());
        else if (arg === '--kelno') options.kelno = path.resolve(next());
        else if (arg === '--frame-bench') options.frameBench = path.resolve(next());
        else if (arg === '--out') options.out = path.resolve(next());
        else if (arg === '--chromium') options.chromium = next();
        else if (arg === '--time-limit') options.timeLimit = Number(next());
        else throw new Error(`unknown argument ${arg}\n${c_usage}`);
    }
    return options;
}

// Every check prints one line as it is made; the run closes with the count.
class Checks {
    constructor() {
        this.m_passed = 0;
        this.m_failed = 0;
    }

    That(name, ok, detail = '') {
        if (ok) ++this.m_passed;
        else ++this.m_failed;
        process.stdout.write(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}\n`);
        return ok;
    }

    // A check the rest of the run depends on: stops the run when it fails.
    Must(name, ok, detail = '') {
        if (!this.That(name, ok, detail)) throw new Error(`stopped: ${name}`);
    }

    Failed() {
        return this.m_failed;
    }

    Summary() {
        return `${this.m_passed} passed, ${this.m_failed} failed`;
    }
}

// The page's files (the top level of its folder, where the build tree's own
// folders are not) are served from a private copy with the test's levels
// beside them under testlevels/, so the build folder stays as built.
function StageSite(options, workDir) {
    for (const name of c_pageFiles) {
        if (!existsSync(path.join(options.page, name))) {
            throw new Error(`${path.join(options.page, name)} is missing: build the page first (tools/web-build.sh)`);
        }
    }
    const site = path.join(workDir, 'site');
    mkdirSync(site);
    for (const entry of readdirSync(options.page, { withFileTypes: true })) {
        if (entry.isFile()) copyFileSync(path.join(options.page, entry.name), path.join(site, entry.name));
    }
    cpSync(path.join(options.page, 'icons'), path.join(site, 'icons'), { recursive: true });
    cpSync(path.join(c_repo, 'tests/web/levels'), path.join(site, 'testlevels'), { recursive: true });
    StageBadLevels(site);
    return site;
}

// The desktop level loader test's table of bad levels (tests/game/bad-levels.json),
// each case staged as the desktop test stages it, under badlevels/N/; and a level
// whose stream path climbs out of its folder with "%2e%2e", which the page's
// guard must refuse before it asks the server (a file sits there to be found).
const c_badLevels = JSON.parse(readFileSync(path.join(c_repo, 'tests/game/bad-levels.json'), 'utf8'));
const c_escapingLevel = { melody: '%2e%2e/outside.stream.json', problem: 'the melody path "%2e%2e/outside.stream.json" leaves the level folder' };

function StageBadLevels(site) {
    const base = path.join(c_repo, 'tests', c_badLevels.base);
    const levelName = path.basename(base);
    const stage = (folder, patch, levelText, files) => {
        cpSync(path.dirname(base), folder, { recursive: true });
        const level = path.join(folder, levelName);
        if (levelText !== undefined) writeFileSync(level, levelText);
        else if (patch !== undefined) {
            const fields = JSON.parse(readFileSync(level, 'utf8'));
            for (const [key, value] of Object.entries(patch)) {
                if (value === null) delete fields[key];
                else fields[key] = value;
            }
            writeFileSync(level, JSON.stringify(fields));
        }
        for (const [file, text] of Object.entries(files ?? {})) writeFileSync(path.join(folder, file), text);
    };
    c_badLevels.cases.forEach((c, i) => stage(path.join(site, 'badlevels', String(i)), c.level, c.levelText, c.files));
    const escaping = path.join(site, 'badlevels', 'escaping');
    stage(escaping, { melody: c_escapingLevel.melody });
    cpSync(path.join(escaping, 'short-steps_melody.stream.json'), path.join(site, 'badlevels', 'outside.stream.json'));
}

function BadLevelsUrl(url) {
    const levelName = path.basename(c_badLevels.base);
    const names = c_badLevels.cases.map((c, i) => `badlevels/${i}/${levelName}`);
    names.push(`badlevels/escaping/${levelName}`);
    return `${url}?levels=${names.join(',')}`;
}

// Every bad level is named with its problem, as the desktop names it, and the
// bundled levels stay playable: one bad file never stops the page.
async function CheckBadLevels(game, checks, url) {
    await game.Open(BadLevelsUrl(url));
    const state = await game.WaitFor('the level list with bad levels', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const messages = state.messages ?? [];
    c_badLevels.cases.forEach((c, i) => {
        const message = messages.find((m) => m.startsWith(`/extra/${i}/`));
        checks.That(`bad level "${c.name}": refused with its problem`, message !== undefined && message.includes(c.problem),
            message ?? `no message for /extra/${i}/ in ${JSON.stringify(messages)}`);
    });
    const escaping = messages.find((m) => m.includes(c_escapingLevel.problem));
    checks.That('a stream path with %2e%2e is refused before it is fetched', escaping !== undefined, JSON.stringify(messages));
    const bundled = readdirSync(path.join(c_repo, 'assets/levels')).filter((name) => name.endsWith('.level.json'))
        .map((name) => JSON.parse(readFileSync(path.join(c_repo, 'assets/levels', name), 'utf8')).trackName);
    const missing = bundled.filter((name) => !state.buttons.some((b) => b.text.includes(name.toUpperCase()) || b.text.includes(name)));
    checks.That('the bad levels leave the bundled ones listed', bundled.length > 0 && missing.length === 0,
        `missing ${missing.join(', ')} in ${state.buttons.map((b) => b.text).join(' | ')}`);
}

function StartServer(site) {
    const server = spawn(process.execPath, [path.join(c_repo, 'tools/web-server.mjs'), site, '--port', '0'], {
        stdio: ['ignore', 'pipe', 'inherit'],
    });
    const url = new Promise((resolve, reject) => {
        let text = '';
        server.stdout.on('data', (chunk) => {
            text += chunk;
            const newline = text.indexOf('\n');
            if (newline >= 0) resolve(text.slice(0, newline).trim());
        });
        server.on('exit', (code) => reject(new Error(`the page server stopped (exit ${code}) before printing its address`)));
        setTimeout(() => reject(new Error('the page server printed no address within 10 s')), 10_000).unref();
    });
    return { server, url };
}

// Whether all of a button shows (the share is worked out in floats: a whole
// button may come out a hair over or under 1).
function Whole(button) {
    return button.shown > 0.999;
}

// The first button whose text matches, one that shows whole before one that
// the level list has scrolled out of its area.
function FindButton(state, pattern) {
    const matching = (state.buttons ?? []).filter((button) => pattern.test(button.text));
    return matching.find(Whole) ?? matching[0];
}

function Bytes(base64) {
    return base64 === null || base64 === undefined ? null : Buffer.from(base64, 'base64');
}

// The level list, before any gesture: shown, and silent.
// A fresh profile has never had a gesture on the page, so its sound must wait
// for the first tap; after a restart the browser may let a page it knows start
// sound at once (its media engagement), which is the browser's call, not the page's.
async function CheckLevelList(game, checks, figures, screen, outDir, freshProfile) {
    const state = await game.WaitFor('the level list', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    checks.That(`${screen.name}: the level list is shown before any gesture`, true, `${state.buttons.length} buttons`);
    if (freshProfile) checks.That(`${screen.name}: no sound before the first tap`, state.audioUnlocked === false, `audioUnlocked=${state.audioUnlocked}`);
    // A button that shows whole lies on the screen; the list cuts off those that do not fit.
    const offScreen = state.buttons.filter((b) => Whole(b) && (b.y < -1 || b.x < -1 || b.y + b.h > state.cssHeight + 1 || b.x + b.w > state.cssWidth + 1));
    checks.That(`${screen.name}: every button that shows whole is on the screen`, offScreen.length === 0, offScreen.map((b) => b.text).join(' | '));
    checks.That(`${screen.name}: the test level is listed`, FindButton(state, new RegExp(c_shortLevelName)) !== undefined,
        state.buttons.map((b) => b.text).join(' | '));
    checks.That(`${screen.name}: no error messages`, (state.messages ?? []).length === 0, JSON.stringify(state.messages));
    checks.That(`${screen.name}: the page fills the screen`, state.cssWidth === screen.width && state.cssHeight === screen.height,
        `${state.cssWidth}x${state.cssHeight} css, ${state.pixelWidth}x${state.pixelHeight} px at ${state.devicePixelRatio}`);
    const mark = await game.Evaluate(() => {
        const entry = performance.getEntriesByName('kelno-levels')[0];
        return entry ? entry.startTime : null;
    });
    checks.That(`${screen.name}: the page marks when the level list is first drawn`, mark !== null);
    if (mark !== null) figures.startupMs.push(mark);
    const picture = DecodePng(await game.Screenshot(path.join(outDir, `levels-${screen.name}.png`)));
    checks.That(`${screen.name}: the level list is drawn`, ColourCount(picture) >= 3, `${ColourCount(picture)} colours`);
    s_levelPictures.set(screen.name, picture);
    return state;
}

// The level list's picture on each screen, to tell the game's pictures from it.
const s_levelPictures = new Map();

// With no save yet (a fresh profile, a damaged save) the first-run help lies
// over the level list: `gesture`, done on the list beneath it, must start
// nothing and move nothing; then GOT IT closes the help, as a player would.
// Returns the list's state with the help closed.
async function CloseHelp(game, checks, screen, state, what, gesture) {
    const gotIt = FindButton(state, /^GOT IT$/);
    if (gotIt === undefined) return state;
    await gesture();
    await Sleep(1000);
    const under = await game.State();
    checks.That(`${screen.name}: ${what} under the first-run help starts and moves nothing`,
        under.screen === 'levels' && !under.countdownSeen && under.listScroll === state.listScroll, Describe(under));
    await game.Tap(gotIt);
    return game.WaitFor('the help closed by GOT IT', (s) => FindButton(s, /^GOT IT$/) === undefined, 5_000);
}

// Taps a level and follows the countdown into play; with outDir, the countdown's picture goes there.
async function StartLevel(game, checks, screen, pattern, outDir = null) {
    let list = await game.State();
    const button = FindButton(list, pattern);
    checks.Must(`${screen.name}: a level button matching ${pattern}`, button !== undefined, list.buttons.map((b) => b.text).join(' | '));
    list = await CloseHelp(game, checks, screen, list, 'a tap on a level', () => game.Tap(button));
    await game.Tap(FindButton(list, pattern));
    const counting = await game.WaitFor('the countdown after the tap', (s) => s.screen === 'countdown' || s.countdownSeen, 10_000);
    checks.That(`${screen.name}: the tap starts a countdown`, counting.countdownSeen === true || counting.screen === 'countdown', Describe(counting));
    if (outDir && counting.screen === 'countdown') {
        const picture = DecodePng(await game.Screenshot(path.join(outDir, `countdown-${screen.name}.png`)));
        const list = s_levelPictures.get(screen.name);
        checks.That(`${screen.name}: the countdown shows the scene, not the level list`, list !== undefined && DifferentShare(list, picture) > 0.1,
            `${list ? (100 * DifferentShare(list, picture)).toFixed(0) : '?'}% of the picture changed`);
    }
    const unlocked = await game.WaitFor('sound after the tap', (s) => s.audioUnlocked, 5_000).catch((error) => error);
    checks.That(`${screen.name}: the tap unlocks the sound`, !(unlocked instanceof Error), unlocked instanceof Error ? unlocked.message : '');
    const playing = await game.WaitFor('play after the countdown', (s) => s.screen === 'playing' && s.songTime > 0, 15_000);
    checks.That(`${screen.name}: the countdown ran before play`, playing.countdownSeen === true);
    return { button, playing };
}

// The steering the game takes from a finger at `at` (a share of the width):
// -3 at the left edge to 3 at the right, the track's middle (x = 0) halfway.
function SteerFor(at) {
    return (at - 0.5) * 6;
}

// Where on the width a finger aims at the sideways place x: the other way round.
function FingerFor(x) {
    return x / 6 + 0.5;
}

// A few seconds of play with the first finger down, steering as a player
// does: it drags across to the platform the next hop lands on. Returns how
// many hops were made and in how many frames the points rose (the hook counts
// them as they happen: a later miss cannot hide one). A loaded machine reads
// the game late and misses some platforms, so the total may end anywhere, but
// aimed hops of which none scores show the scoring broken.
async function SteerAWhile(game, state, seconds) {
    const y = state.cssHeight * 0.75;
    const before = await game.State();
    let x = state.cssWidth * 0.5;
    await game.Touch('touchStart', x, y);
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
        const now = await game.State();
        if (typeof now?.nextPlatformX === 'number') {
            // The outermost lanes lie at the screen's edges; a finger stops just short of them.
            const to = state.cssWidth * Math.min(0.98, Math.max(0.02, FingerFor(now.nextPlatformX)));
            if (Math.abs(to - x) > 1) {
                await game.Drag(x, to, y, 120);
                x = to;
            }
        }
        await Sleep(40);
    }
    await game.Touch('touchEnd');
    const after = await game.State();
    return { hops: after.platformsPassed - before.platformsPassed, rises: after.pointRises - before.pointRises };
}

// The smallest box holding both (shares of the picture).
function UnionBox(a, b) {
    return { left: Math.min(a.left, b.left), top: Math.min(a.top, b.top), right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) };
}

function Percent(share) {
    return Number.isFinite(share) ? `${(100 * share).toFixed(0)}%` : '?';
}

// The finger held left of the middle, then right of it: the game steers by
// the finger's place, the spring hops where it aims, and the picture shows the
// spring move across the screen with it. The picture is searched only where
// the game says it drew the spring (read before and after the screenshot, as
// the game runs on meanwhile), so scenery of the spring's colours elsewhere
// cannot pull its place towards the middle.
async function CheckSteering(game, checks, screen, state, outDir) {
    const held = [];
    for (const [side, at] of [['left', 0.3], ['right', 0.7]]) {
        const before = await game.State();
        await game.Touch('touchStart', state.cssWidth * at, state.cssHeight * 0.75);
        await Sleep(1200);
        // Two hops with the finger held, the last of them to where it aims,
        // however slowly a loaded machine draws; the checks below say what was missed.
        const landed = (s) => s.spring && Math.abs(s.spring.x - s.steer) < 0.01;
        let seen = await game.WaitFor('a hop to where the held finger aims',
            (s) => (s.platformsPassed >= before.platformsPassed + 2 && landed(s)) || s.screen !== 'playing', 10_000).catch(() => null);
        seen ??= await game.State();
        const picture = DecodePng(await game.Screenshot(path.join(outDir, `steer-${side}-${screen.name}.png`)));
        const after = await game.State();
        await game.Touch('touchEnd');
        const drawn = seen.spring?.screenBox && after.spring?.screenBox ? UnionBox(seen.spring.screenBox, after.spring.screenBox) : null;
        held.push({ at, seen, after, place: drawn ? SpringPlace(picture, drawn) : { count: 0, x: NaN } });
    }
    const [left, right] = held;
    const steering = held.map((h) => `${h.seen.steer.toFixed(2)} with the finger at ${Percent(h.at)} (want ${SteerFor(h.at).toFixed(2)})`);
    checks.That(`${screen.name}: the game steers by the finger's place`, held.every((h) => Math.abs(h.seen.steer - SteerFor(h.at)) < 0.1),
        `steering ${steering.join(', ')}`);
    checks.That(`${screen.name}: the spring hops where the finger aims`,
        held.every((h) => h.seen.screen === 'playing' && h.seen.spring && Math.abs(h.seen.spring.x - h.seen.steer) < 0.01),
        held.map((h) => `at x ${h.seen.spring?.x?.toFixed(2)} aiming at ${h.seen.steer.toFixed(2)} (${h.seen.screen})`).join(', '));
    // Moved by the game's camera, and drawn there: its rings show in the
    // pictures where the game says they are, and their place moves with it.
    // (The rings' pixels are weighed by colour, its ends' orange and red not
    // among them, so their middle may stand a few hundredths off the column's.)
    const moved = (a, b) => b - a > 0.05;
    const where = (h) => (h.seen.spring?.screenX + h.after.spring?.screenX) / 2;
    const drawn = held.every((h) => h.place.count > 200);
    checks.That(`${screen.name}: the spring follows the finger across the screen`,
        drawn && moved(where(left), where(right)) && moved(left.place.x, right.place.x),
        `the game draws it at ${Percent(where(left))} with the finger at 30%, at ${Percent(where(right))} with it at 70%; ` +
            `the pictures show its rings there at ${Percent(left.place.x)} and ${Percent(right.place.x)} (${left.place.count} and ${right.place.count} pixels)`);
}

async function PlayAndPause(game, checks, figures, screen, outDir) {
    const { playing } = await StartLevel(game, checks, screen, /./, outDir);
    const songAtStart = playing.songTime;
    const { hops, rises } = await SteerAWhile(game, playing, 5);
    // The clock's samples before the screenshot, which stalls the page for a moment.
    const samples = await game.Evaluate(() => window.kelnoTest.clockSamples());
    const played = await game.State();
    const picture = DecodePng(await game.Screenshot(path.join(outDir, `play-${screen.name}.png`)));
    checks.That(`${screen.name}: play draws the scene`, ColourCount(picture) >= 8, `${ColourCount(picture)} colours`);
    checks.That(`${screen.name}: the song time advances in play`, played.songTime > songAtStart + 3,
        `${songAtStart.toFixed(2)} s -> ${played.songTime.toFixed(2)} s`);
    checks.That(`${screen.name}: platforms are passed`, played.platformsPassed > 0, `${played.platformsPassed} of ${played.platformsTotal}`);
    checks.That(`${screen.name}: points are scored`, rises > 0,
        `${played.points} points in all; ${rises} of ${hops} hops aimed at their platforms raised them`);
    figures.frameMs.push({ screen: screen.name, pixels: `${played.pixelWidth}x${played.pixelHeight}`, medianMs: played.frameMsMedian });
    const steady = SteadyPlay(samples);
    figures.jitter.push({ screen: screen.name, ...ClockJitter(steady), samples: steady });

    await CheckSteering(game, checks, screen, played, outDir);

    // A second finger must not take over the steering from the first.
    await game.Touch('touchStart', played.cssWidth * 0.5, played.cssHeight * 0.75);
    await game.TouchTwo({ x: played.cssWidth * 0.3, y: played.cssHeight * 0.75 }, { x: played.cssWidth * 0.9, y: played.cssHeight * 0.4 });
    await Sleep(300);
    await game.Touch('touchEnd');
    const afterTwo = await game.State();
    checks.That(`${screen.name}: a second finger leaves the game in play`, afterTwo.screen === 'playing', Describe(afterTwo));

    await game.Key('Escape');
    const paused = await game.WaitFor('the pause after Escape', (s) => s.screen === 'paused', 5_000);
    await Sleep(600);
    const stillPaused = await game.State();
    checks.That(`${screen.name}: Escape pauses and the song stops`, stillPaused.screen === 'paused' && Math.abs(stillPaused.songTime - paused.songTime) < 0.05,
        `song ${paused.songTime.toFixed(3)} s -> ${stillPaused.songTime.toFixed(3)} s over 0.6 s`);
    await game.Screenshot(path.join(outDir, `paused-${screen.name}.png`));
    const resume = FindButton(stillPaused, /resume/i);
    checks.Must(`${screen.name}: the pause shows a resume button`, resume !== undefined, stillPaused.buttons.map((b) => b.text).join(' | '));
    await game.Tap(resume);
    const resumed = await game.WaitFor('play after resuming', (s) => s.screen === 'playing' && s.songTime > stillPaused.songTime + 0.2, 10_000);
    checks.That(`${screen.name}: the resume button resumes the song`, true, `song ${resumed.songTime.toFixed(2)} s`);

    // A finger's way to pause, then back to the level list through the pause menu.
    const pauseButton = FindButton(resumed, /^II$/);
    checks.Must(`${screen.name}: play shows a pause button`, pauseButton !== undefined, resumed.buttons.map((b) => b.text).join(' | '));
    await game.Tap(pauseButton);
    const pausedByTap = await game.WaitFor('the pause after tapping the pause button', (s) => s.screen === 'paused', 5_000);
    const menu = FindButton(pausedByTap, /menu/i);
    checks.Must(`${screen.name}: the pause shows a menu button`, menu !== undefined, pausedByTap.buttons.map((b) => b.text).join(' | '));
    await game.Tap(menu);
    await game.WaitFor('the level list after the pause menu', (s) => s.screen === 'levels', 10_000);
    checks.That(`${screen.name}: the pause menu leads back to the level list`, true);
}

// From a run back to the level list, through Escape and the pause menu's MENU.
async function LeaveToMenu(game, checks, screen) {
    await game.Key('Escape');
    const paused = await game.WaitFor('the pause after Escape', (s) => s.screen === 'paused', 5_000);
    const menu = FindButton(paused, /menu/i);
    checks.Must(`${screen.name}: the pause shows a menu button`, menu !== undefined, paused.buttons.map((b) => b.text).join(' | '));
    await game.Tap(menu);
    return game.WaitFor('the level list after the pause menu', (s) => s.screen === 'levels', 10_000);
}

// The sideways list holds fewer levels than there are: upward strokes of a
// finger, each begun on a level button, scroll it until the short level (the
// last) shows whole, and none of them starts a level; a tap then plays that
// level. Back in the list, the mouse wheel turns it back to the top.
async function ScrollToShortLevel(game, checks, screen) {
    const pattern = new RegExp(c_shortLevelName);
    let state = await game.State();
    const before = FindButton(state, pattern);
    checks.Must(`${screen.name}: the short level is listed`, before !== undefined);
    checks.That(`${screen.name}: the list is longer than its area, the short level cut off`, !Whole(before) && state.listScrollMax > 0,
        `${(100 * before.shown).toFixed(0)}% of it shows, the list scrolls ${state.listScrollMax.toFixed(0)} units`);
    // An upward stroke begun on the lowest level button that shows whole.
    const stroke = async () => {
        const shownLevels = state.buttons.filter((b) => Whole(b) && /BEST:/.test(b.text));
        checks.Must(`${screen.name}: a level button shows whole to start the stroke on`, shownLevels.length > 0);
        const start = shownLevels[shownLevels.length - 1];
        const from = { x: start.x + start.w / 2, y: start.y + start.h / 2 };
        await game.Touch('touchStart', from.x, from.y);
        await game.DragAlong(from, { x: from.x, y: from.y - state.cssHeight * 0.35 }, 400);
        await game.Touch('touchEnd');
    };
    state = await CloseHelp(game, checks, screen, state, 'a stroke on the list', stroke);
    let strokes = 0;
    for (; strokes < 8 && !Whole(FindButton(state, pattern)); ++strokes) {
        await stroke();
        await Sleep(1500);  // a flick glides on for a moment
        state = await game.State();
        checks.Must(`${screen.name}: a stroke on a level button starts no level`, state.screen === 'levels', Describe(state));
    }
    const after = FindButton(state, pattern);
    checks.That(`${screen.name}: strokes scroll the list until the short level shows whole`, Whole(after),
        `${strokes} strokes, at ${state.listScroll.toFixed(0)} of ${state.listScrollMax.toFixed(0)}`);
    await StartLevel(game, checks, screen, pattern);
    const playing = await game.State();
    checks.That(`${screen.name}: the tap on the scrolled list plays the short level`, playing.screen === 'playing', Describe(playing));
    const list = await LeaveToMenu(game, checks, screen);
    checks.That(`${screen.name}: the list stays where it was scrolled`, list.listScroll > 0, `at ${list.listScroll.toFixed(0)}`);
    // Over a button the list shows whole: a part-shown one's middle can lie outside the list.
    const top = list.buttons.find((b) => /BEST:/.test(b.text) && Whole(b));
    await game.Wheel(top.x + top.w / 2, top.y + top.h / 2, -2000);
    const wheeled = await game.WaitFor('the list back at its top after the wheel', (s) => s.listScroll === 0, 5_000).catch((error) => error);
    checks.That(`${screen.name}: the mouse wheel scrolls the list back to its top`, !(wheeled instanceof Error),
        wheeled instanceof Error ? wheeled.message : '');
}

// Plays the short test level to its summary with the finger held and steering.
async function RotateAndWait(game, screen) {
    await game.Rotate(screen);
    await game.WaitFor(`the game to follow the turn to ${screen.name}`, (s) => s.cssWidth === screen.width && s.cssHeight === screen.height, 5_000);
    await Sleep(300);  // a frame or two to lay the screen out anew
    return game.State();
}

// With `tapIn`, the level is tapped with the phone held that way and the phone
// is turned to `screen` during the countdown: the game follows the rotation.
async function FinishShortLevel(game, checks, screen, outDir, tapIn = null) {
    if (tapIn) await RotateAndWait(game, tapIn);
    const { playing: started } = await StartLevel(game, checks, tapIn ?? screen, new RegExp(c_shortLevelName));
    let playing = started;
    if (tapIn) {
        playing = await RotateAndWait(game, screen);
        checks.That(`${screen.name}: the game follows the phone's rotation in play`, playing.screen === 'playing' || playing.screen === 'countdown',
            `${playing.cssWidth}x${playing.cssHeight} css, ${playing.pixelWidth}x${playing.pixelHeight} px, ${playing.screen}`);
    }
    await SteerAWhile(game, playing, 4);
    const summary = await game.WaitFor('the summary of the short level', (s) => s.screen === 'summary', 40_000);
    await Sleep(500);  // let the summary settle on screen for the picture
    await game.Screenshot(path.join(outDir, `summary-${screen.name}.png`));
    checks.That(`${screen.name}: the short level ends on its summary`, summary.screen === 'summary',
        `${summary.points} points, ${summary.platformsPassed} of ${summary.platformsTotal} platforms`);
    checks.That(`${screen.name}: every platform of the short level was passed`, summary.platformsPassed === summary.platformsTotal && summary.platformsTotal > 0,
        `${summary.platformsPassed} of ${summary.platformsTotal}`);
    const back = FindButton(summary, /back/i);
    checks.Must(`${screen.name}: the summary has a way back`, back !== undefined, summary.buttons.map((b) => b.text).join(' | '));
    await game.Tap(back);
    const list = await game.WaitFor('the level list after the summary', (s) => s.screen === 'levels', 10_000);
    return { summary, list };
}

// The level buttons show "BEST: N" as the desktop's do.
function BestShown(state, name, best) {
    const shown = /BEST:\s*(-?\d+)/.exec(FindButton(state, new RegExp(name))?.text ?? '');
    return shown !== null && Number(shown[1]) === best;
}

async function ReloadToLevels(game, url) {
    await StorageSettled(game);
    await game.Open(url);
    return game.WaitFor('the level list after loading', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
}

// A page of the game's origin on which the game does not run.
async function OpenBlank(game, levelsUrl) {
    await StorageSettled(game);
    await game.Open(`${new URL(levelsUrl).origin}/kelno-test-blank`);
}

// The page stores its files some moments after it writes them (a sync to the
// browser's database, in turn): a page left before that loses them, so the
// tests that leave a page to look at its storage wait for the sync first.
async function StorageSettled(game) {
    for (let tries = 0; tries < 200; ++tries) {
        const pending = await game.Evaluate(() => {
            const storage = window.Module && window.Module.kelnoStorage;
            return storage ? (storage.pending | 0) : 0;
        }).catch(() => 0);
        if (!pending) return;
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// A stored save file that is damaged costs the player the progress in it, but
// no crash, and the file is kept aside, as on the desktop.
// A damaged stored save is named on the page, and every cell that can still
// be read is kept: a file cut short in its text cells keeps the best score;
// bytes that are no save at all leave the list working with no best score.
async function DamageStoredSave(game, checks, levelsUrl, best) {
    const stored = Bytes(await game.Evaluate(() => window.kelnoTest.saveFile()));
    checks.Must('the page has a stored save file to damage', stored !== null && stored.length > 10);
    const damages = [
        { what: 'a save file cut short', bytes: stored.subarray(0, stored.length - 10), best },
        { what: 'a save file of garbage', bytes: Buffer.from('this is not a save file, just damaged bytes\n'), best: 0 },
    ];
    for (const damage of damages) {
        await OpenBlank(game, levelsUrl);
        const where = await ReplaceStoredFile(game, c_saveName, damage.bytes);
        checks.Must(`${damage.what}: the stored save file is there to damage`, where !== null);
        const list = await ReloadToLevels(game, levelsUrl);
        checks.That(`${damage.what}: the level list works and shows the best score that could be read`,
            BestShown(list, c_shortLevelName, damage.best), `${FindButton(list, new RegExp(c_shortLevelName))?.text} (want ${damage.best})`);
        const notice = (list.messages ?? []).find((m) => m.includes(`${c_saveName} is damaged`) && m.includes(`kept as ${c_saveName}.damaged`));
        checks.That(`${damage.what}: the page tells the player, naming the kept copy`, notice !== undefined, JSON.stringify(list.messages));
    }
    return damages.map((damage) => damage.bytes);
}

async function CheckDamagedKept(game, checks, damaged, levelsUrl) {
    await OpenBlank(game, levelsUrl);
    const files = await ListStoredFiles(game);
    const kept = files.filter((file) => file.key.includes(`${c_saveName}.damaged`)).map((file) => Buffer.from(file.base64, 'base64'));
    checks.That('every damaged save file is kept aside in the browser\'s storage',
        damaged.every((bytes) => kept.some((copy) => copy.equals(bytes))), files.map((file) => file.key).join(', '));
    await ReloadToLevels(game, levelsUrl);
}

async function CheckSaveFile(game, checks, desktop, summary, levelsUrl) {
    const stored = Bytes(await game.Evaluate(() => window.kelnoTest.saveFile()));
    checks.Must('the browser keeps a save file after a finished level', stored !== null && stored.length > 0);
    const read = desktop.Dump(stored, 'from-browser.save');
    process.stdout.write(`  the browser's save file as the desktop reads it (${stored.length} bytes):\n${read.text.replace(/^/gm, '    ')}`);
    const best = read.ints.find(([id]) => id === `${c_shortLevelName}_HIGHSCORE`);
    checks.That('the desktop reads the browser\'s best score', best !== undefined && best[1] === summary.points,
        best ? `${best[1]} stored, ${summary.points} scored` : 'no best score cell');
    const rewritten = desktop.Write(read, 'written-by-desktop.save');
    checks.That('the desktop writes the same cells into the same bytes', rewritten.equals(stored),
        `${rewritten.length} bytes from the desktop, ${stored.length} from the browser`);

    // The other way: a file the desktop wrote, with a better score, read by the page.
    const better = summary.points + 1234;
    const desktopCells = { ...read, ints: read.ints.map(([id, value]) => [id, id === `${c_shortLevelName}_HIGHSCORE` ? better : value]) };
    const desktopBytes = desktop.Write(desktopCells, 'desktop-better.save');
    await OpenBlank(game, levelsUrl);
    const where = await ReplaceStoredFile(game, c_saveName, desktopBytes);
    checks.Must('the save file is found in the browser\'s persistent storage', where !== null);
    const list = await ReloadToLevels(game, levelsUrl);
    checks.That('the browser reads a save file the desktop wrote', BestShown(list, c_shortLevelName, better),
        `${FindButton(list, new RegExp(c_shortLevelName))?.text} (want ${better}), stored at ${where}`);
    const after = Bytes(await game.Evaluate(() => window.kelnoTest.saveFile()));
    checks.That('the browser keeps the desktop\'s bytes as they are', after !== null && after.equals(desktopBytes));
    return better;
}

// What a shown text must not name on a touch screen: the mouse, keys, Escape.
const c_keyWords = /\bmouse\b|\bkeys?\b|\bescape\b|\besc\b|\bspace\b|\barrows?\b|[\u2190\u2192]|\bpress/i;
const c_leastTextCss = 14;
const c_leastTapCss = 44;

// Stand-ins for the phone's motor and the screen's wake lock, put into the
// page before its scripts: they record what the game asks of them.
function InstallDeviceStubs() {
    const record = { vibrations: [], wakeRequests: 0, wakeHeld: 0 };
    window.kelnoDevice = record;
    navigator.vibrate = (pattern) => {
        record.vibrations.push(pattern);
        return true;
    };
    Object.defineProperty(navigator, 'wakeLock', {
        configurable: true,
        value: {
            request: async (type) => {
                ++record.wakeRequests;
                ++record.wakeHeld;
                const listeners = [];
                let released = false;
                return {
                    type,
                    get released() { return released; },
                    addEventListener: (name, listener) => { if (name === 'release') listeners.push(listener); },
                    release: async () => {
                        if (released) return;
                        released = true;
                        --record.wakeHeld;
                        for (const listener of listeners) listener();
                    },
                };
            },
        },
    });
}

// On a touch screen, every text shown names no mouse, key or Escape, is at
// least 14 CSS pixels high, and every button whole on the screen is at least
// 44 × 44 CSS pixels.
function CheckTouchScreen(checks, screen, what, state) {
    const texts = (state.texts ?? []).filter((t) => t.visible);
    const naming = texts.filter((t) => c_keyWords.test(t.text));
    checks.That(`${screen.name}: ${what} names no mouse, key or Escape`, texts.length > 0 && naming.length === 0,
        naming.length ? naming.map((t) => JSON.stringify(t.text)).join(' | ') : `${texts.length} texts`);
    const small = texts.filter((t) => t.css < c_leastTextCss - 0.01);
    checks.That(`${screen.name}: ${what}: every text at least ${c_leastTextCss} CSS pixels high`, small.length === 0,
        small.map((t) => `${JSON.stringify(t.text.slice(0, 30))} ${t.css.toFixed(1)} px`).join(' | '));
    const buttons = (state.buttons ?? []).filter(Whole);
    const tiny = buttons.filter((b) => b.w < c_leastTapCss - 0.01 || b.h < c_leastTapCss - 0.01);
    checks.That(`${screen.name}: ${what}: every button at least ${c_leastTapCss}x${c_leastTapCss} CSS pixels`, tiny.length === 0,
        tiny.map((b) => `${b.text} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`).join(' | '));
}

// The PNG's own width and height (its IHDR chunk).
function PngSize(bytes) {
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature)) return null;
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

async function CheckManifest(game, checks, url) {
    const linked = await game.Evaluate(() => document.querySelector('link[rel="manifest"]')?.href ?? null);
    checks.That('the page links its web app manifest', linked !== null, linked ?? 'no <link rel="manifest">');
    const { url: manifestUrl, errors, data } = await game.Cdp('Page.getAppManifest');
    checks.That('the browser reads the manifest without errors', manifestUrl !== '' && errors.length === 0 && data,
        errors.map((e) => e.message).join('; ') || manifestUrl);
    let manifest = {};
    try {
        manifest = JSON.parse(data ?? '{}');
    } catch (error) {
        checks.That('the manifest is JSON', false, error.message);
    }
    checks.That('the manifest names the game and how it shows',
        manifest.name === 'kelno' && manifest.short_name === 'kelno' && ['fullscreen', 'standalone'].includes(manifest.display) &&
            manifest.orientation === 'any' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color ?? '') && /^#[0-9a-f]{6}$/i.test(manifest.background_color ?? ''),
        JSON.stringify({ name: manifest.name, short_name: manifest.short_name, display: manifest.display, orientation: manifest.orientation,
            theme_color: manifest.theme_color, background_color: manifest.background_color }));
    const icons = manifest.icons ?? [];
    const found = [];
    for (const icon of icons) {
        const response = await fetch(new URL(icon.src, manifestUrl || url));
        const size = response.ok ? PngSize(Buffer.from(await response.arrayBuffer())) : null;
        found.push({ ...icon, ok: size !== null && icon.type === 'image/png' && icon.sizes === `${size.width}x${size.height}`, size });
    }
    const sizes = new Set(found.filter((icon) => icon.ok).map((icon) => icon.sizes));
    checks.That('the manifest\'s icons exist, as PNGs of the sizes it says, 192 and 512 among them',
        found.length > 0 && found.every((icon) => icon.ok) && sizes.has('192x192') && sizes.has('512x512') &&
            found.some((icon) => icon.purpose === 'maskable' && icon.ok),
        found.map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose ?? ''} ${icon.ok ? 'ok' : `BAD ${JSON.stringify(icon.size)}`}`).join(', '));
}

// The offline copy once the service worker has it: the page controlled, the
// build's cache holding every file the worker names. Returns the cache's name.
async function WaitForOfflineCopy(game, files, timeoutMs) {
    return game.Evaluate(async ({ files, timeoutMs }) => {
        const deadline = Date.now() + timeoutMs;
        const registration = await navigator.serviceWorker.ready;
        for (;;) {
            const names = (await caches.keys()).filter((name) => name.startsWith('kelno-page-'));
            const held = names.length === 1
                ? (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname) : [];
            const missing = files.map((file) => new URL(file, registration.scope).pathname).filter((file) => !held.includes(file));
            if ((names.length === 1 && missing.length === 0 && navigator.serviceWorker.controller) || Date.now() > deadline) {
                return { names, missing, controlled: navigator.serviceWorker.controller !== null, scope: registration.scope };
            }
            await new Promise((resolve) => setTimeout(resolve, 200));
        }
    }, { files, timeoutMs });
}

function WorkerFiles(site) {
    const worker = readFileSync(path.join(site, 'service-worker.js'), 'utf8');
    return {
        build: /const c_build = "([^"]+)";/.exec(worker)?.[1] ?? null,
        files: JSON.parse(/const c_files = (\[.*\]);/.exec(worker)?.[1] ?? '[]'),
    };
}

async function DeviceRecord(game) {
    return game.Evaluate(() => ({ ...window.kelnoDevice, vibrations: [...window.kelnoDevice.vibrations] }));
}

// The settings' vibration toggle, tapped until it reads `wanted`. Returns the
// settings' state and what the toggle read when they opened; with outDir, their picture goes there.
async function SetVibration(game, checks, screen, wanted, outDir = null) {
    let state = await game.State();
    await game.Tap(FindButton(state, /^SETTINGS$/));
    state = await game.WaitFor('the settings', (s) => FindButton(s, /^VIBRATION/) !== undefined, 5_000);
    const opened = FindButton(state, /^VIBRATION/).text;
    CheckTouchScreen(checks, screen, 'the settings', state);
    if (outDir) await game.Screenshot(path.join(outDir, `settings-touch-${screen.name}.png`));
    for (let i = 0; i < 2 && FindButton(state, /^VIBRATION/).text !== `VIBRATION  ${wanted}`; ++i) {
        await game.Tap(FindButton(state, /^VIBRATION/));
        await Sleep(200);
        state = await game.State();
    }
    checks.That(`${screen.name}: the settings turn the vibration ${wanted.toLowerCase()}`, FindButton(state, /^VIBRATION/).text === `VIBRATION  ${wanted}`,
        FindButton(state, /^VIBRATION/).text);
    return { state, opened };
}

// The game as an app on a phone: installable, offline after one load, light,
// felt in the hand and awake in play, and written for a finger. On a profile
// and a server of its own (a new origin, so nothing of the runs before is
// cached), which is stopped to cut the network.
async function CheckApp(options, checks, figures, cleanup, site, workDir) {
    const screen = c_portraitPhone;
    let { server, url: urlPromise } = StartServer(site);
    cleanup.push(() => server.kill('SIGTERM'));
    const url = await urlPromise;
    const browser = new Browser(FindChromium(options.chromium), path.join(workDir, 'app-profile'));
    cleanup.push(() => browser.Close());
    const game = await browser.Launch(screen);
    await game.InitScript(InstallDeviceStubs);
    const network = await game.RecordNetwork();

    // The first load, as a new player's: what it transfers, and in which encodings.
    await game.Open(url);
    let state = await game.WaitFor('the level list on the first load', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const { build, files } = WorkerFiles(site);
    const copy = await WaitForOfflineCopy(game, files, 30_000);
    checks.That('the service worker registers, takes the page and keeps every file of the build',
        copy.controlled && copy.missing.length === 0 && copy.names.length === 1 && copy.names[0] === `kelno-page-${build}`,
        `caches ${copy.names.join(', ')}; missing ${copy.missing.join(', ') || 'none'}; controlled ${copy.controlled}`);
    const analyzer = ['import.js', 'import-worker.js', 'analyzer.js', 'analyzer.wasm'];
    checks.That('the service worker keeps the song analyzer offline', analyzer.every((file) => files.includes(file)),
        `kept: ${files.join(', ')}`);
    // What the service worker fetches for the offline copy is not the page's
    // own traffic: each file of its list the page did not load itself counts
    // at the size the page server sends it (its Brotli copy where there is
    // one), the song analyzer's files among them. A page request the worker
    // answered moved nothing of its own over the network: the worker's fetch did.
    const loaded = new Set(network.Requests().filter((r) => !r.fromServiceWorker).map((r) => new URL(r.url).pathname));
    const offlineOnly = files.map((file) => new URL(file, url).pathname).filter((file) => file !== '/' && !loaded.has(file));
    const requests = [...network.Requests(), ...offlineOnly.map((file) => {
        const local = path.join(site, file);
        const sent = existsSync(`${local}.br`) ? `${local}.br` : local;
        return { url: new URL(file, url).href, status: 200, encoding: sent === local ? null : 'br', bytes: statSync(sent).size, byServiceWorker: true };
    })];
    const total = requests.reduce((sum, r) => sum + r.bytes, 0);
    const wasm = requests.find((r) => r.url.endsWith('/kelno.wasm'));
    figures.firstLoad = { bytes: total, files: requests.map((r) => ({ url: new URL(r.url).pathname, bytes: r.bytes, encoding: r.encoding,
        byServiceWorker: r.byServiceWorker === true })) };
    checks.That('kelno.wasm is served compressed', wasm !== undefined && ['br', 'gzip'].includes(wasm.encoding),
        wasm ? `${wasm.encoding ?? 'no encoding'}, ${(wasm.bytes / 1e6).toFixed(2)} MB` : 'not requested');
    checks.That('a first load transfers under 2.5 MB', total < 2.5e6, `${(total / 1e6).toFixed(2)} MB in ${requests.length} requests`);
    // Every file of the page that shrinks comes compressed (pictures are compressed already).
    const plain = requests.filter((r) => /\/(|index\.html|kelno\.js|kelno\.wasm|kelno\.data|manifest\.webmanifest|import\.js|import-worker\.js|analyzer\.js|analyzer\.wasm)$/.test(new URL(r.url).pathname) &&
        r.status === 200 && r.encoding !== 'br');
    checks.That('a browser that takes Brotli gets every page file in it', requests.length >= 4 && plain.length === 0,
        plain.map((r) => `${new URL(r.url).pathname} ${r.encoding ?? 'as it is'}`).join(', ') ||
            `${(total / 1e6).toFixed(2)} MB in ${requests.length} requests`);
    await CheckManifest(game, checks, url);

    // Written for a finger: the first-run help, the list, the settings and the calibration.
    CheckTouchScreen(checks, screen, 'the first-run help', state);
    await game.Screenshot(path.join(options.out, `help-touch-${screen.name}.png`));
    const gotIt = FindButton(state, /^GOT IT$/);
    if (gotIt) await game.Tap(gotIt);
    state = await game.WaitFor('the help closed', (s) => FindButton(s, /^GOT IT$/) === undefined, 5_000);
    CheckTouchScreen(checks, screen, 'the level list', state);
    const first = await SetVibration(game, checks, screen, 'ON', options.out);
    state = first.state;
    checks.That(`${screen.name}: the vibration is on by default on a phone`, first.opened === 'VIBRATION  ON', first.opened);
    await game.Tap(FindButton(state, /^CALIBRATE$/));
    state = await game.WaitFor('the calibration', (s) => FindButton(s, /^START$/) !== undefined, 5_000);
    CheckTouchScreen(checks, screen, 'the calibration', state);
    await game.Screenshot(path.join(options.out, `calibration-touch-${screen.name}.png`));
    await game.Tap(FindButton(state, /^BACK$/));
    state = await game.WaitFor('the settings again', (s) => FindButton(s, /^VIBRATION/) !== undefined, 5_000);
    await game.Tap(FindButton(state, /^BACK$/));
    await game.WaitFor('the level list again', (s) => s.screen === 'levels' && FindButton(s, /^SETTINGS$/) !== undefined, 5_000);

    // Felt and awake: a vibration for every landing that scored, the screen kept on in play and let go in the pause.
    const before = await DeviceRecord(game);
    const { playing } = await StartLevel(game, checks, screen, /./);
    CheckTouchScreen(checks, screen, 'play', await game.State());
    const { rises } = await SteerAWhile(game, playing, 5);
    let device = await DeviceRecord(game);
    const felt = device.vibrations.length - before.vibrations.length;
    checks.That(`${screen.name}: every landing that scored vibrates, and only those`, rises > 0 && felt === rises,
        `${felt} vibrations (${[...new Set(device.vibrations)].join(', ')} ms) for ${rises} landings that scored`);
    checks.That(`${screen.name}: the screen is kept on during play`, device.wakeRequests > before.wakeRequests && device.wakeHeld === 1,
        `${device.wakeRequests} requests, ${device.wakeHeld} held`);
    await game.Key('Escape');
    state = await game.WaitFor('the pause', (s) => s.screen === 'paused', 5_000);
    await Sleep(300);
    device = await DeviceRecord(game);
    checks.That(`${screen.name}: the pause lets the screen sleep`, device.wakeHeld === 0, `${device.wakeHeld} held`);
    CheckTouchScreen(checks, screen, 'the pause menu', state);
    await game.Tap(FindButton(state, /menu/i));
    await game.WaitFor('the level list after the pause', (s) => s.screen === 'levels', 10_000);

    // Turned off, a run is not felt at all.
    ({ state } = await SetVibration(game, checks, screen, 'OFF'));
    await game.Tap(FindButton(state, /^BACK$/));
    await game.WaitFor('the level list', (s) => s.screen === 'levels' && FindButton(s, /^SETTINGS$/) !== undefined, 5_000);
    const off = await DeviceRecord(game);
    const second = await StartLevel(game, checks, screen, /./);
    const offRun = await SteerAWhile(game, second.playing, 4);
    device = await DeviceRecord(game);
    checks.That(`${screen.name}: with the vibration off, no landing vibrates`, offRun.rises > 0 && device.vibrations.length === off.vibrations.length,
        `${device.vibrations.length - off.vibrations.length} vibrations for ${offRun.rises} landings that scored`);
    await LeaveToMenu(game, checks, screen);
    const save = Bytes(await game.Evaluate(() => window.kelnoTest.saveFile()));

    // A new build takes over and its cache replaces the old one, and the player's save stays.
    const workerFile = path.join(site, 'service-worker.js');
    writeFileSync(workerFile, readFileSync(workerFile, 'utf8').replace(`const c_build = "${build}";`, `const c_build = "${build}-next";`));
    await game.Evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    const swapped = await game.Evaluate(async (wanted) => {
        const deadline = Date.now() + 20_000;
        let names = [];
        while (Date.now() < deadline) {
            names = (await caches.keys()).filter((name) => name.startsWith('kelno-page-'));
            if (names.length === 1 && names[0] === wanted) break;
            await new Promise((resolve) => setTimeout(resolve, 200));
        }
        return names;
    }, `kelno-page-${build}-next`);
    checks.That('a new build replaces the old cache with its own', swapped.length === 1 && swapped[0] === `kelno-page-${build}-next`, swapped.join(', '));
    await game.Open(url);
    await game.WaitFor('the level list under the new build', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const kept = Bytes(await game.Evaluate(() => window.kelnoTest.saveFile()));
    checks.That('the player\'s save outlives the old build\'s cache', save !== null && kept !== null && kept.equals(save),
        `${save?.length ?? 0} bytes before, ${kept?.length ?? 0} after`);

    // The network cut: the page server stopped, and the browser offline too.
    const stopped = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    await stopped;
    await browser.SetOffline(true);
    await game.Open(url);
    state = await game.WaitFor('the level list with the network cut', (s) => s.screen === 'levels' && (s.buttons ?? []).length > 0, 30_000);
    const cut = await game.Evaluate(() => fetch(`/kelno-test-offline-${Date.now()}`).then(() => 'reached', () => 'unreachable'));
    checks.That('with the network cut, a reload starts the game and lists the songs', cut === 'unreachable' && state.buttons.filter((b) => /BEST:/.test(b.text)).length >= 3,
        `the site is ${cut}; ${state.buttons.map((b) => b.text).join(' | ')}`);
    const offline = await StartLevel(game, checks, screen, /./);
    await Sleep(2000);
    const played = await game.State();
    checks.That('with the network cut, a song plays', played.screen === 'playing' && played.songTime > offline.playing.songTime + 1,
        `song ${offline.playing.songTime.toFixed(2)} s -> ${played.songTime.toFixed(2)} s`);
    await LeaveToMenu(game, checks, screen);
    await CheckImportFromCache({ game, checks, url, workDir });
    checks.That('the app run raised no uncaught error', browser.Problems().length === 0, browser.Problems().join('; '));
    await browser.Close();
}

async function Run(options, checks, figures, cleanup) {
    mkdirSync(options.out, { recursive: true });
    const workDir = mkdtempSync(path.join(os.tmpdir(), 'kelno-web-test-'));
    cleanup.push(() => rmSync(workDir, { recursive: true, force: true }));
    const site = StageSite(options, workDir);
    figures.download = DownloadSize(site, c_pageFiles);

    const { server, url: urlPromise } = StartServer(site);
    cleanup.push(() => server.kill('SIGTERM'));
    const url = await urlPromise;
    const levelsUrl = `${url}?levels=${c_shortLevel}`;
    process.stdout.write(`page at ${url} (copy of ${options.page})\n`);

    const chromium = FindChromium(options.chromium);
    const browser = new Browser(chromium, path.join(workDir, 'profile'));
    cleanup.push(() => browser.Close());
    const desktop = existsSync(options.kelno) ? new DesktopSave(options.kelno, workDir) : null;
    checks.Must(`the desktop build is there to read the save file (${options.kelno})`, desktop !== null);

    // Upright phone: first run, play and pause, the short level to its end, reload.
    let game = await browser.Launch(c_portraitPhone);
    process.stdout.write(`browser: ${chromium} ${browser.Version()}\n`);
    await CheckBadLevels(game, checks, url);
    checks.That('the bad levels raised no uncaught error', browser.Problems().length === 0, browser.Problems().join('; '));
    await game.Open(levelsUrl);
    await CheckLevelList(game, checks, figures, c_portraitPhone, options.out, true);
    await PlayAndPause(game, checks, figures, c_portraitPhone, options.out);
    const finished = await FinishShortLevel(game, checks, c_portraitPhone, options.out);
    const summary = finished.summary;
    checks.That('the level button shows the new best score at once', BestShown(finished.list, c_shortLevelName, summary.points),
        FindButton(finished.list, new RegExp(c_shortLevelName))?.text);
    let list = await ReloadToLevels(game, levelsUrl);
    checks.That('the best score is shown on the level button after a reload', BestShown(list, c_shortLevelName, summary.points),
        FindButton(list, new RegExp(c_shortLevelName))?.text);
    // The rest does not depend on the save file's round trip: a failure there is
    // counted and the run goes on with the score the browser showed.
    let best = summary.points;
    try {
        best = await CheckSaveFile(game, checks, desktop, summary, levelsUrl);
    } catch (error) {
        checks.That('the save file goes between the browser and the desktop', false, error.message);
        await ReloadToLevels(game, levelsUrl);
    }
    checks.That('the page raised no uncaught error', browser.Problems().length === 0, browser.Problems().join('; '));
    await browser.Close();

    // Sideways, after a browser restart on the same profile.
    game = await browser.Launch(c_landscapePhone);
    await game.Open(levelsUrl);
    list = await CheckLevelList(game, checks, figures, c_landscapePhone, options.out, false);
    checks.That('the best score survives a browser restart', BestShown(list, c_shortLevelName, best),
        FindButton(list, new RegExp(c_shortLevelName))?.text);
    await PlayAndPause(game, checks, figures, c_landscapePhone, options.out);
    const damaged = await DamageStoredSave(game, checks, levelsUrl, best);
    await ScrollToShortLevel(game, checks, c_landscapePhone);
    // Tapped upright and played sideways: the game follows the turn.
    await FinishShortLevel(game, checks, c_landscapePhone, options.out, c_portraitPhone);
    await CheckDamagedKept(game, checks, damaged, levelsUrl);
    checks.That('the page raised no uncaught error after the restart', browser.Problems().length === 0, browser.Problems().join('; '));
    await browser.Close();

    // A song of the player's own, imported in the page, upright with touch.
    await CheckSongImport({ browser, screen: c_portraitPhone, url, kelno: options.kelno, workDir, checks, figures });

    await CheckApp(options, checks, figures, cleanup, site, workDir);

    // The desktop's frame at the same sizes, on the same machine, once the browser is gone.
    const sizes = [...new Set(figures.frameMs.map((frame) => frame.pixels))];
    figures.desktopFrame = DesktopFrameMs(options.frameBench, sizes);
}

function Round(value, digits = 2) {
    return Number.isFinite(value) ? Number(value.toFixed(digits)) : value;
}

function PrintFigures(figures, outDir) {
    const lines = [];
    if (figures.download) {
        const parts = Object.entries(figures.download.files).map(([name, bytes]) => `${name} ${(bytes / 1e6).toFixed(2)} MB`);
        lines.push(`download: ${(figures.download.total / 1e6).toFixed(2)} MB (${parts.join(', ')}; goal under 8 MB)`);
    }
    if (figures.firstLoad) {
        const parts = figures.firstLoad.files.filter((f) => f.bytes > 20_000)
            .map((f) => `${f.url} ${(f.bytes / 1e6).toFixed(2)} MB${f.encoding ? ` ${f.encoding}` : ''}${f.byServiceWorker ? ' by the service worker' : ''}`);
        lines.push(`first load transferred: ${(figures.firstLoad.bytes / 1e6).toFixed(2)} MB in ${figures.firstLoad.files.length} requests (${parts.join(', ')}; goal under 2.5 MB)`);
    }
    for (const ms of figures.startupMs) lines.push(`start-up: level list drawn ${Round(ms, 0)} ms after navigation start (goal under 2000 ms)`);
    const desktop = figures.desktopFrame?.frames ?? {};
    if (figures.desktopFrame?.error) lines.push(`desktop frame not measured: ${figures.desktopFrame.error}`);
    for (const frame of figures.frameMs) {
        const native = desktop[frame.pixels];
        const against = native
            ? `; desktop ${Round(native.cpuMs)} ms (${Round(native.withFinishMs)} ms with llvmpipe's drawing), ratio ${Round(frame.medianMs / native.cpuMs)}`
            : '';
        lines.push(`frame (${frame.screen}, ${frame.pixels} px): browser median ${Round(frame.medianMs)} ms CPU${against}`);
    }
    for (const j of figures.jitter) {
        lines.push(`song clock (${j.screen}, ${j.frames} frames of play): step mean ${Round(j.stepMeanMs)} ms, sd ${Round(j.stepSdMs)} ms, ` +
            `p99 ${Round(j.stepP99Ms)} ms, max ${Round(j.stepMaxMs)} ms; against the wall clock sd ${Round(j.stepVsWallSdMs)} ms, ` +
            `p99 ${Round(j.stepVsWallP99Ms)} ms, max ${Round(j.stepVsWallMaxMs)} ms; ${j.backwardSteps} backward, ${j.zeroSteps} standing`);
    }
    if (figures.songImport) {
        const i = figures.songImport;
        lines.push(`song import (${Round(i.seconds, 0)} s song): browser ${Round(i.browserMs, 0)} ms (${Round(i.realTime, 0)}x real time, goal 50x), ` +
            `desktop \`kelno import\` ${Round(i.desktopMs, 0)} ms (${Round(i.desktopRealTime, 0)}x, with its Ogg encoding); analyzer heap ${Round(i.heapBytes / 1048576, 1)} MiB; ` +
            `worst frame interval during it ${Round(i.worstFrameMs, 1)} ms over ${i.frames} frames (goal 100 ms)`);
    }
    process.stdout.write(`\nfigures:\n${lines.map((l) => `  ${l}`).join('\n')}\n`);
    writeFileSync(path.join(outDir, 'figures.json'), `${JSON.stringify(figures, null, 1)}\n`);
}

async function Main() {
    let options;
    try {
        options = ParseArguments(process.argv.slice(2));
    } catch (error) {
        process.stderr.write(`browser test: ${error.message}\n`);
        process.exit(2);
    }
    const checks = new Checks();
    const figures = { download: null, firstLoad: null, startupMs: [], frameMs: [], jitter: [], desktopFrame: null };
    const cleanup = [];
    let finished = false;
    const CleanUp = async () => {
        for (const step of cleanup.reverse()) await Promise.resolve().then(step).catch(() => {});
        cleanup.length = 0;
    };
    // A hung browser must not hang the build: past the limit, stop everything.
    const watchdog = setTimeout(async () => {
        if (finished) return;
        process.stdout.write(`FAIL the browser test ran past its limit of ${options.timeLimit} s\n`);
        await CleanUp();
        process.exit(1);
    }, options.timeLimit * 1000);
    for (const signal of ['SIGINT', 'SIGTERM']) {
        process.on(signal, async () => {
            await CleanUp();
            process.exit(1);
        });
    }

    let error = null;
    try {
        await Run(options, checks, figures, cleanup);
    } catch (caught) {
        error = caught;
    }
    finished = true;
    clearTimeout(watchdog);
    await CleanUp();
    if (error) process.stdout.write(`FAIL ${error.message}\n`);
    if (options.out) {
        mkdirSync(options.out, { recursive: true });
        PrintFigures(figures, options.out);
    }
    // A check that stopped the run counts as failed, so the last line never reads as a pass.
    process.stdout.write(`\nbrowser test: ${checks.Summary()}${error ? ', and the run stopped at a failed step' : ''}\n`);
    process.exit(error || checks.Failed() > 0 ? 1 : 0);
}

Main();
