#!/usr/bin/env node
// Finishes a built web page folder for serving as an app that installs and
// works offline:
//   - copies the web app manifest and the icons (apps/web/) beside the page;
//   - writes service-worker.js: apps/web/service-worker.js headed by the
//     build's content hash (of every file it serves, icons included) and the
//     list of files it keeps offline;
//   - writes Brotli (.br) and gzip (.gz) copies of every file that shrinks,
//     which tools/web-server.mjs sends to browsers that take them.
// A copy is rewritten only when its file changed, so a second run is quick.
// Prints the sizes a first load transfers, uncompressed and compressed.
//
//   node tools/web-pack.mjs DIR      (DIR: the built page, build/web)
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const c_repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const c_source = path.join(c_repo, 'apps/web');
const c_usage = 'usage: node tools/web-pack.mjs DIR   (DIR: the built page, e.g. build/web)';
// The page's own files, as the page names them; the icons are added from apps/web/icons/.
const c_pageFiles = ['index.html', 'kelno.js', 'kelno.wasm', 'kelno.data', 'manifest.webmanifest'];
// The icon the page links to (the tab's and the offline page's).
const c_pageIcon = 'icon-192.png';
// Types worth compressing; pictures and sounds are compressed already.
const c_compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.json', '.svg', '.txt', '.css']);
// Below this a compressed copy saves less than its headers cost.
const c_smallest = 256;

function Fail(message) {
    process.stderr.write(`web-pack: ${message}\n`);
    process.exit(1);
}

function Newer(copy, source) {
    return existsSync(copy) && statSync(copy).mtimeMs >= statSync(source).mtimeMs;
}

// Copies the file when the copy is missing or older.
function CopyIfChanged(from, to) {
    if (!Newer(to, from)) copyFileSync(from, to);
}

// Writes or removes the .br and .gz copies of one file; returns their sizes.
function Compress(file) {
    const sizes = { raw: statSync(file).size, br: null, gzip: null };
    if (!c_compressible.has(path.extname(file)) || sizes.raw < c_smallest) return sizes;
    const encoders = {
        br: (bytes) => zlib.brotliCompressSync(bytes, {
            params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
        }),
        gzip: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
    };
    let bytes = null;
    for (const [encoding, encode] of Object.entries(encoders)) {
        const copy = `${file}.${encoding === 'br' ? 'br' : 'gz'}`;
        if (!Newer(copy, file)) {
            bytes ??= readFileSync(file);
            const packed = encode(bytes);
            // A copy no smaller than the file would only cost the server a choice.
            if (packed.length >= bytes.length) {
                if (existsSync(copy)) unlinkSync(copy);
                continue;
            }
            writeFileSync(copy, packed);
        }
        sizes[encoding] = statSync(copy).size;
    }
    return sizes;
}

function Main() {
    const args = process.argv.slice(2);
    if (args[0] === '--help' || args[0] === '-h') {
        process.stdout.write(`${c_usage}\n`);
        return;
    }
    if (args.length !== 1) Fail(c_usage);
    const dir = path.resolve(args[0]);
    for (const name of ['index.html', 'kelno.js', 'kelno.wasm', 'kelno.data']) {
        if (!existsSync(path.join(dir, name))) Fail(`${path.join(dir, name)} is missing: build the page first`);
    }

    CopyIfChanged(path.join(c_source, 'manifest.webmanifest'), path.join(dir, 'manifest.webmanifest'));
    mkdirSync(path.join(dir, 'icons'), { recursive: true });
    const icons = readdirSync(path.join(c_source, 'icons')).filter((name) => name.endsWith('.png')).sort();
    if (icons.length === 0) Fail(`no icons in ${path.join(c_source, 'icons')} (tools/web-icons.sh draws them)`);
    for (const icon of icons) CopyIfChanged(path.join(c_source, 'icons', icon), path.join(dir, 'icons', icon));
    // The page keeps offline what it shows (its own icon); the manifest's other
    // icons are fetched by the browser when it installs the app, online.
    const files = [...c_pageFiles, `icons/${c_pageIcon}`];
    if (!icons.includes(c_pageIcon)) Fail(`apps/web/icons/${c_pageIcon} is missing (tools/web-icons.sh draws it)`);

    // The build's name is its content: any changed byte makes a new cache.
    const hash = createHash('sha256');
    for (const file of [...c_pageFiles, ...icons.map((icon) => `icons/${icon}`)]) {
        hash.update(`${file}\0`);
        hash.update(readFileSync(path.join(dir, file)));
    }
    hash.update(readFileSync(path.join(c_source, 'service-worker.js')));
    const build = hash.digest('hex').slice(0, 16);
    const worker = `const c_build = ${JSON.stringify(build)};\nconst c_files = ${JSON.stringify(['./', ...files])};\n` +
        readFileSync(path.join(c_source, 'service-worker.js'), 'utf8');
    const workerFile = path.join(dir, 'service-worker.js');
    if (!existsSync(workerFile) || readFileSync(workerFile, 'utf8') !== worker) writeFileSync(workerFile, worker);

    let raw = 0;
    let br = 0;
    let gzip = 0;
    for (const file of [...files, 'service-worker.js']) {
        const sizes = Compress(path.join(dir, file));
        raw += sizes.raw;
        br += sizes.br ?? sizes.raw;
        gzip += sizes.gzip ?? sizes.raw;
    }
    const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
    process.stderr.write(`web-pack: build ${build}: ${files.length + 1} files, ${mb(raw)} as they are, ` +
        `${mb(br)} with Brotli, ${mb(gzip)} with gzip\n`);
}

Main();
