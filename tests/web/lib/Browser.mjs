// Debian's Chromium, headless, driven through playwright-core: one persistent
// profile per test run (so IndexedDB survives the test's own reloads and
// restarts), a phone's screen and real touch input through the DevTools
// protocol. Nothing here downloads a browser: the executable is Debian's.
import { chromium } from 'playwright-core';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import process from 'node:process';

// WebGL2 through SwiftShader works headless without a GPU; the rest keeps the
// browser off the network and quiet, so a run depends on nothing outside.
const c_chromiumArgs = [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--no-default-browser-check',
];

// The browser to drive: --chromium, else $KELNO_CHROMIUM, else the first of
// Debian's names on PATH.
export function FindChromium(explicit) {
    const wanted = explicit || process.env.KELNO_CHROMIUM;
    if (wanted) return wanted;
    for (const name of ['chromium', 'chromium-browser']) {
        for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
            if (!dir) continue;
            const candidate = path.join(dir, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {
                // not in this folder
            }
        }
    }
    throw new Error('no Chromium found: install Debian\'s chromium package, or name one with --chromium PATH or KELNO_CHROMIUM');
}

// A screen the test plays on: a phone held upright or sideways.
export const c_portraitPhone = { name: 'portrait', width: 390, height: 844, scale: 3, mobile: true };
export const c_landscapePhone = { name: 'landscape', width: 844, height: 390, scale: 3, mobile: true };

export class Browser {
    constructor(executable, profileDir) {
        this.m_executable = executable;
        this.m_profileDir = profileDir;
        this.m_context = null;
        this.m_problems = [];
    }

    // Starts the browser on the profile with one page of the given screen.
    async Launch(screen) {
        this.m_context = await chromium.launchPersistentContext(this.m_profileDir, {
            executablePath: this.m_executable,
            headless: true,
            args: c_chromiumArgs,
            chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
            viewport: { width: screen.width, height: screen.height },
            deviceScaleFactor: screen.scale,
            isMobile: screen.mobile,
            hasTouch: true,
            timeout: 60_000,
        });
        const page = this.m_context.pages()[0] ?? (await this.m_context.newPage());
        page.on('pageerror', (error) => this.m_problems.push(`uncaught error in the page: ${error.message}`));
        page.on('console', (message) => {
            if (message.type() === 'error') process.stderr.write(`  [page console] ${message.text()}\n`);
        });
        page.on('crash', () => this.m_problems.push('the page crashed'));
        const cdp = await this.m_context.newCDPSession(page);
        return new GamePage(page, cdp);
    }

    Problems() {
        return this.m_problems;
    }

    // Cuts the pages off the network, or lets them back on.
    async SetOffline(offline) {
        await this.m_context.setOffline(offline);
    }

    Version() {
        return this.m_context?.browser()?.version() ?? 'unknown';
    }

    async Close() {
        if (!this.m_context) return;
        const context = this.m_context;
        this.m_context = null;
        await context.close().catch(() => {});
    }
}

// One page of the game, read through its test hook and played with real input.
export class GamePage {
    constructor(page, cdp) {
        this.m_page = page;
        this.m_cdp = cdp;
    }

    Page() {
        return this.m_page;
    }

    async Open(url) {
        await this.m_page.goto(url, { waitUntil: 'load', timeout: 60_000 });
    }

    // fn runs in every page this one loads from now on, before the page's own scripts.
    async InitScript(fn) {
        await this.m_page.addInitScript(fn);
    }

    async Cdp(method, params = {}) {
        return this.m_cdp.send(method, params);
    }

    // Records what the page's own requests transfer (headers and bodies as
    // sent, so compressed sizes), from now on.
    async RecordNetwork() {
        const requests = new Map();
        this.m_cdp.on('Network.responseReceived', ({ requestId, response }) => {
            const headers = Object.fromEntries(Object.entries(response.headers).map(([k, v]) => [k.toLowerCase(), v]));
            requests.set(requestId, { url: response.url, status: response.status, encoding: headers['content-encoding'] ?? null,
                bytes: 0, fromServiceWorker: response.fromServiceWorker === true });
        });
        this.m_cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
            const request = requests.get(requestId);
            if (request) request.bytes = encodedDataLength;
        });
        await this.m_cdp.send('Network.enable');
        return {
            Requests: () => [...requests.values()],
            Total: () => [...requests.values()].reduce((sum, r) => sum + r.bytes, 0),
        };
    }

    // The hook's state, or null while the game has not drawn its first frame.
    async State() {
        return this.Evaluate(() => (window.kelnoTest ? window.kelnoTest.state() : null));
    }

    // Runs fn(arg) in the page and returns its (awaited) value. Through the
    // DevTools protocol without a user gesture: playwright's own evaluate
    // counts as one, which would let the page start its sound with no tap.
    async Evaluate(fn, arg) {
        const { result, exceptionDetails } = await this.m_cdp.send('Runtime.evaluate', {
            expression: `(${fn.toString()})(${arg === undefined ? '' : JSON.stringify(arg)})`,
            awaitPromise: true,
            returnByValue: true,
            userGesture: false,
        });
        if (exceptionDetails) {
            throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
        }
        return result.value;
    }

    // Polls the state until test(state) holds; the error names what was awaited
    // and shows the last state seen, so a failure says where the game stood.
    async WaitFor(what, test, timeoutMs) {
        const deadline = Date.now() + timeoutMs;
        let last = null;
        for (;;) {
            last = await this.State().catch(() => null);
            if (last && test(last)) return last;
            if (Date.now() > deadline) {
                throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}; last state: ${Describe(last)}`);
            }
            await Sleep(100);
        }
    }

    // A tap where a finger would: touch down and up at the button's centre.
    async Tap(button) {
        const x = button.x + button.w / 2;
        const y = button.y + button.h / 2;
        await this.Touch('touchStart', x, y);
        await Sleep(60);
        await this.Touch('touchEnd');
    }

    // One touch event of the first finger, through the input pipeline the
    // browser uses for a real touch screen.
    async Touch(type, x, y) {
        const touchPoints = type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
        await this.m_cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    }

    // A second finger down while the first is held: the game must keep following the first.
    async TouchTwo(first, second) {
        await this.m_cdp.send('Input.dispatchTouchEvent', {
            type: 'touchMove',
            touchPoints: [
                { x: first.x, y: first.y, id: 1 },
                { x: second.x, y: second.y, id: 2 },
            ],
        });
    }

    // Drags the held finger from one x to another at a fixed height over
    // durationMs, in small steps as a finger moves.
    async Drag(fromX, toX, y, durationMs) {
        await this.DragAlong({ x: fromX, y }, { x: toX, y }, durationMs);
    }

    // The same along any line, from one {x, y} to another.
    async DragAlong(from, to, durationMs) {
        const steps = Math.max(2, Math.round(durationMs / 40));
        for (let i = 1; i <= steps; ++i) {
            await this.Touch('touchMove', from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
            await Sleep(durationMs / steps);
        }
    }

    // Mouse wheel turns over a point: positive dy shows what lies further down.
    async Wheel(x, y, dy) {
        await this.m_page.mouse.move(x, y);
        await this.m_page.mouse.wheel(0, dy);
    }

    async Key(key) {
        await this.m_page.keyboard.press(key);
    }

    // Turns the phone: the page gets the new size as a phone's browser gives it.
    async Rotate(screen) {
        await this.m_page.setViewportSize({ width: screen.width, height: screen.height });
    }

    // Writes the picture to `file` and returns its PNG bytes.
    async Screenshot(file) {
        return this.m_page.screenshot({ path: file, timeout: 30_000 });
    }
}

export function Sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

export function Describe(state) {
    if (!state) return 'no test hook yet (the game has not drawn a frame)';
    const buttons = (state.buttons ?? []).map((b) => JSON.stringify(b.text)).join(', ');
    return `screen=${state.screen} frame=${state.frame} song=${Number(state.songTime).toFixed(2)}s audio=${state.audioUnlocked} ` +
        `platforms=${state.platformsPassed}/${state.platformsTotal} points=${state.points} countdownSeen=${state.countdownSeen} ` +
        `buttons=[${buttons}] messages=${JSON.stringify(state.messages ?? [])}`;
}
