#!/usr/bin/env node
// Serves a built web page (build/web/) to a browser on this machine, with no
// dependency beyond Node itself so a fresh checkout can run it at once.
//
//   node tools/web-server.mjs DIR [--port N] [--host ADDR] [--tls-cert FILE --tls-key FILE] [--verbose]
//
// It listens on 127.0.0.1 unless told otherwise: reaching it from a phone is a
// deliberate choice (--host 0.0.0.0), never a default. --port 0 picks a free
// port, which is what tests use so two runs never clash. The first line on
// stdout is the page's address and nothing else, so a caller can read it.
// With a certificate and its key it serves HTTPS, the secure origin a phone's
// browser needs for the offline copy and the screen's wake lock.
// Files are sent with the MIME type the browser insists on (application/wasm
// for streaming compilation). Where the build wrote a Brotli (FILE.br) or gzip
// (FILE.gz) copy no older than the file, a browser that takes that encoding
// gets the copy, with Content-Encoding and Vary: Accept-Encoding. Every answer
// says no-cache with an ETag: the browser asks each time, and a file it has
// costs a 304 of a few bytes, so a rebuild shows on reload.
// Nothing outside DIR is ever served: not through "..", not through a symlink.
import { createServer } from 'node:http';
import { createServer as createSecureServer } from 'node:https';
import { createReadStream, promises as fs, readFileSync } from 'node:fs';
import path from 'node:path';
import process from 'node:process';

const c_usage = `usage: node tools/web-server.mjs DIR [--port N] [--host ADDR] [--tls-cert FILE --tls-key FILE] [--verbose]

Serves the files under DIR over HTTP and prints the address on the first line.
  --port N         port to listen on (default 8000; 0 picks a free one)
  --host ADDR      address to listen on (default 127.0.0.1, this machine only;
                   0.0.0.0 lets a phone on the same network open the page)
  --tls-cert FILE  serve HTTPS with this certificate (PEM) ...
  --tls-key FILE   ... and its private key (PEM); both or neither
  --verbose        log every request on stderr
Stops on Ctrl-C (SIGINT) or SIGTERM.`;

const c_mimeTypes = {
    '.html': 'text/html; charset=utf-8',
    '.htm': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json; charset=utf-8',
    '.webmanifest': 'application/manifest+json; charset=utf-8',
    '.crt': 'application/x-x509-ca-cert',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.bin': 'application/octet-stream',
    '.ogg': 'audio/ogg',
    '.wav': 'audio/wav',
    '.mp3': 'audio/mpeg',
    '.png': 'image/png',
    '.jpg': 'image/jpeg',
    '.jpeg': 'image/jpeg',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.ttf': 'font/ttf',
    '.txt': 'text/plain; charset=utf-8',
    '.map': 'application/json; charset=utf-8',
};

function Fail(message) {
    process.stderr.write(`web-server: ${message}\n`);
    process.exit(2);
}

function ParseArguments(argv) {
    const options = { dir: null, port: 8000, host: '127.0.0.1', verbose: false, tlsCert: null, tlsKey: null };
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) Fail(`${arg} needs a value\n${c_usage}`);
            return argv[++i];
        };
        if (arg === '--help' || arg === '-h') {
            process.stdout.write(`${c_usage}\n`);
            process.exit(0);
        } else if (arg === '--port') {
            const text = value();
            const port = Number(text);
            if (!/^\d+$/.test(text) || port > 65535) Fail(`--port ${text}: not a port number (0-65535)`);
            options.port = port;
        } else if (arg === '--host') {
            options.host = value();
        } else if (arg === '--tls-cert') {
            options.tlsCert = value();
        } else if (arg === '--tls-key') {
            options.tlsKey = value();
        } else if (arg === '--verbose') {
            options.verbose = true;
        } else if (arg.startsWith('-')) {
            Fail(`unknown option ${arg}\n${c_usage}`);
        } else if (options.dir === null) {
            options.dir = arg;
        } else {
            Fail(`only one DIR, got ${options.dir} and ${arg}`);
        }
    }
    if (options.dir === null) Fail(`no DIR given\n${c_usage}`);
    if ((options.tlsCert === null) !== (options.tlsKey === null)) Fail('--tls-cert and --tls-key go together');
    return options;
}

function IsInside(root, candidate) {
    return candidate === root || candidate.startsWith(root + path.sep);
}

// Maps a request path onto a file under root, or null when it names nothing
// servable. Both the lexical path and the resolved one (after symlinks) must
// stay under root.
async function Resolve(root, urlPath) {
    let decoded;
    try {
        decoded = decodeURIComponent(urlPath);
    } catch {
        return null;
    }
    if (decoded.includes('\0') || decoded.includes('\\')) return null;
    const lexical = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
    if (!IsInside(root, lexical)) return null;
    let real;
    try {
        real = await fs.realpath(lexical);
    } catch {
        return null;
    }
    if (!IsInside(root, real)) return null;
    let stat = await fs.stat(real);
    if (stat.isDirectory()) {
        real = path.join(real, 'index.html');
        try {
            stat = await fs.stat(real);
        } catch {
            return null;
        }
    }
    return stat.isFile() ? { file: real, size: stat.size } : null;
}

function SendText(response, status, text, extraHeaders = {}) {
    response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...extraHeaders });
    response.end(`${text}\n`);
}

async function Handle(root, request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
        SendText(response, 405, 'method not allowed', { Allow: 'GET, HEAD' });
        return;
    }
    const urlPath = (request.url ?? '/').split(/[?#]/, 1)[0];
    let found = null;
    try {
        found = await Resolve(root, urlPath);
    } catch {
        found = null;
    }
    if (found === null) {
        SendText(response, 404, `not found: ${urlPath}`);
        return;
    }
    const type = c_mimeTypes[path.extname(found.file).toLowerCase()] ?? 'application/octet-stream';
    const sent = await PickEncoding(root, found, request.headers['accept-encoding']);
    const tag = `"${sent.size.toString(16)}-${Math.floor(sent.mtimeMs).toString(16)}${sent.encoding ? `-${sent.encoding}` : ''}"`;
    const headers = {
        'Content-Type': type,
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
    };
    if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
    if (IsFresh(request.headers['if-none-match'], tag)) {
        response.writeHead(304, headers);
        response.end();
        return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': sent.size });
    if (request.method === 'HEAD') {
        response.end();
        return;
    }
    const stream = createReadStream(sent.file);
    stream.on('error', () => response.destroy());
    stream.pipe(response);
}

// The encodings the browser takes, by their q values: "br;q=0" refuses Brotli.
function Accepted(header) {
    const accepted = new Set();
    for (const part of (header ?? '').split(',')) {
        const [name, ...parameters] = part.trim().toLowerCase().split(';');
        const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
        if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
    }
    return accepted;
}

// The smallest copy of the file the browser takes: Brotli, then gzip, then
// the file itself. A copy older than its file is stale (a rebuild that has
// not written it yet) and is passed over, and so is one whose real place is
// outside the root (a symlink), as any other file there would be.
async function PickEncoding(root, found, acceptEncoding) {
    const stat = await fs.stat(found.file);
    const accepted = Accepted(acceptEncoding);
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!accepted.has(encoding) && !accepted.has('*')) continue;
        try {
            const real = await fs.realpath(found.file + suffix);
            const copy = await fs.stat(real);
            if (IsInside(root, real) && copy.isFile() && copy.mtimeMs >= stat.mtimeMs) {
                return { file: real, size: copy.size, mtimeMs: copy.mtimeMs, encoding };
            }
        } catch {
            // no copy in this encoding
        }
    }
    return { file: found.file, size: stat.size, mtimeMs: stat.mtimeMs, encoding: null };
}

function IsFresh(ifNoneMatch, tag) {
    if (!ifNoneMatch) return false;
    return ifNoneMatch.split(',').some((candidate) => {
        const trimmed = candidate.trim();
        return trimmed === '*' || trimmed === tag || trimmed === `W/${tag}`;
    });
}

async function Main() {
    const options = ParseArguments(process.argv.slice(2));
    let root;
    try {
        root = await fs.realpath(path.resolve(options.dir));
        if (!(await fs.stat(root)).isDirectory()) Fail(`${options.dir}: not a folder`);
    } catch (error) {
        Fail(`${options.dir}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
    }

    let tls = null;
    if (options.tlsCert !== null) {
        try {
            tls = { cert: readFileSync(options.tlsCert), key: readFileSync(options.tlsKey) };
        } catch (error) {
            Fail(`cannot read the certificate or its key: ${error.message}`);
        }
    }
    const sockets = new Set();
    const listener = (request, response) => {
        if (options.verbose) {
            response.on('finish', () =>
                process.stderr.write(`${request.method} ${request.url} ${response.statusCode}\n`));
        }
        Handle(root, request, response).catch(() => {
            if (!response.headersSent) SendText(response, 500, 'internal error');
            else response.destroy();
        });
    };
    const server = tls ? createSecureServer(tls, listener) : createServer(listener);
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    server.on('error', (error) => {
        Fail(error.code === 'EADDRINUSE'
            ? `port ${options.port} on ${options.host} is taken; pick another with --port N (0 picks a free one)`
            : `cannot listen on ${options.host}:${options.port}: ${error.message}`);
    });

    // A browser keeps connections open; without closing them the process
    // would linger after the signal.
    const Stop = () => {
        server.close(() => process.exit(0));
        for (const socket of sockets) socket.destroy();
        setTimeout(() => process.exit(0), 2000).unref();
    };
    process.on('SIGTERM', Stop);
    process.on('SIGINT', Stop);

    server.listen(options.port, options.host, () => {
        const { port } = server.address();
        const shown = options.host.includes(':') ? `[${options.host}]` : options.host;
        process.stdout.write(`${tls ? 'https' : 'http'}://${shown}:${port}/\n`);
        process.stderr.write(`web-server: serving ${root}; stop with Ctrl-C\n`);
    });
}

Main();
