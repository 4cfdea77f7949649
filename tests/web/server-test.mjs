#!/usr/bin/env node
// The page server (tools/web-server.mjs) and the packer (tools/web-pack.mjs)
// on a small folder made here: which copy of a file each browser gets and
// with which headers, the 304 of a file the browser has, stale and escaping
// copies passed over, and HTTPS with a certificate of tools/web-certificate.sh,
// whose authority vouches for private addresses only.
//   node --test tests/web/server-test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, symlinkSync, utimesSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import https from 'node:https';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const c_repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const c_work = mkdtempSync(path.join(os.tmpdir(), 'kelno-server-test-'));
const c_site = path.join(c_work, 'site');
const c_text = 'kelno '.repeat(4000);

function Start(args) {
    const server = spawn(process.execPath, [path.join(c_repo, 'tools/web-server.mjs'), c_site, '--port', '0', ...args],
        { stdio: ['ignore', 'pipe', 'ignore'] });
    const url = new Promise((resolve, reject) => {
        let text = '';
        server.stdout.on('data', (chunk) => {
            text += chunk;
            if (text.includes('\n')) resolve(text.split('\n')[0].trim());
        });
        server.on('exit', (code) => reject(new Error(`the server stopped (exit ${code})`)));
    });
    return { server, url };
}

// One GET with the given headers: status, headers and the body as sent.
function Get(url, headers = {}, options = {}) {
    const client = url.startsWith('https') ? https : http;
    return new Promise((resolve, reject) => {
        client.get(url, { headers, ...options }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

let s_plain;
before(async () => {
    mkdirSync(c_site);
    writeFileSync(path.join(c_site, 'page.js'), c_text);
    writeFileSync(path.join(c_site, 'page.js.br'), zlib.brotliCompressSync(c_text));
    writeFileSync(path.join(c_site, 'page.js.gz'), zlib.gzipSync(c_text));
    // A Brotli copy older than its file: a rebuild that has not written it yet.
    writeFileSync(path.join(c_site, 'stale.js'), c_text);
    writeFileSync(path.join(c_site, 'stale.js.br'), zlib.brotliCompressSync('an older build'));
    const past = new Date(Date.now() - 3600_000);
    utimesSync(path.join(c_site, 'stale.js.br'), past, past);
    // A copy that is a symlink out of the served folder.
    writeFileSync(path.join(c_work, 'secret.br'), zlib.brotliCompressSync('not for the network'));
    writeFileSync(path.join(c_site, 'linked.js'), c_text);
    symlinkSync(path.join(c_work, 'secret.br'), path.join(c_site, 'linked.js.br'));
    s_plain = Start([]);
});

after(() => {
    s_plain?.server.kill('SIGTERM');
    rmSync(c_work, { recursive: true, force: true });
});

function Decoded(response) {
    const encoding = response.headers['content-encoding'];
    if (encoding === 'br') return zlib.brotliDecompressSync(response.body).toString();
    if (encoding === 'gzip') return zlib.gunzipSync(response.body).toString();
    return response.body.toString();
}

test('each browser gets the smallest copy it takes, and the same text', async () => {
    const base = await s_plain.url;
    const cases = [
        { file: 'page.js', accept: 'gzip, deflate, br', encoding: 'br' },
        { file: 'page.js', accept: 'gzip', encoding: 'gzip' },
        { file: 'page.js', accept: 'br;q=0, gzip;q=0.8', encoding: 'gzip' },
        { file: 'page.js', accept: '*', encoding: 'br' },
        { file: 'page.js', accept: undefined, encoding: undefined },
        { file: 'page.js', accept: 'identity', encoding: undefined },
        { file: 'stale.js', accept: 'br', encoding: undefined },
        { file: 'linked.js', accept: 'br', encoding: undefined },
    ];
    for (const c of cases) {
        const response = await Get(`${base}${c.file}`, c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
        const what = `${c.file} with Accept-Encoding ${c.accept}`;
        assert.equal(response.status, 200, what);
        assert.equal(response.headers['content-encoding'], c.encoding, what);
        assert.equal(Decoded(response), c_text, what);
        assert.equal(Number(response.headers['content-length']), response.body.length, what);
        assert.equal(response.headers.vary, 'Accept-Encoding', what);
        assert.equal(response.headers['content-type'], 'text/javascript; charset=utf-8', what);
        assert.equal(response.headers['cache-control'], 'no-cache', what);
    }
});

test('a file the browser has costs a 304; another encoding of it does not', async () => {
    const base = await s_plain.url;
    const first = await Get(`${base}page.js`, { 'Accept-Encoding': 'br' });
    const again = await Get(`${base}page.js`, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await Get(`${base}page.js`, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(other.status, 200);
    assert.equal(other.headers['content-encoding'], 'gzip');
});

test('HTTPS with the certificate made here, trusted through its authority alone', async (t) => {
    if (spawnSync('openssl', ['version']).status !== 0) {
        t.skip('no openssl here');
        return;
    }
    const certs = path.join(c_work, 'https');
    // A public address among the machine's is left out: one name outside the authority's reach fails the whole certificate.
    execFileSync(path.join(c_repo, 'tools/web-certificate.sh'), ['192.168.7.9', '192.0.2.9'], { env: { ...process.env, KELNO_CERT_DIR: certs }, stdio: 'ignore' });
    const names = execFileSync('openssl', ['x509', '-in', path.join(certs, 'server.crt'), '-noout', '-ext', 'subjectAltName'], { encoding: 'utf8' });
    assert.match(names, /IP Address:192\.168\.7\.9/);
    assert.doesNotMatch(names, /192\.0\.2\.9/);
    const ca = readFileSync(path.join(certs, 'kelno-ca.crt'));
    const secure = Start(['--tls-cert', path.join(certs, 'server.crt'), '--tls-key', path.join(certs, 'server.key')]);
    try {
        const base = await secure.url;
        assert.match(base, /^https:\/\/127\.0\.0\.1:\d+\/$/);
        const response = await Get(`${base}page.js`, { 'Accept-Encoding': 'br' }, { ca });
        assert.equal(response.status, 200);
        assert.equal(Decoded(response), c_text);
        await assert.rejects(Get(`${base}page.js`, {}, {}), /self.signed|unable to (get|verify)/i, 'untrusted without the authority');
    } finally {
        secure.server.kill('SIGTERM');
    }
    // The authority vouches for private addresses only: a certificate it signs for a public one fails.
    const cnf = path.join(certs, 'public.cnf');
    writeFileSync(cnf, '[req]\ndistinguished_name=n\nprompt=no\n[n]\nCN=public\n[x]\nsubjectAltName=IP:8.8.8.8\n');
    execFileSync('openssl', ['req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-config', cnf,
        '-keyout', path.join(certs, 'public.key'), '-out', path.join(certs, 'public.csr')], { stdio: 'ignore' });
    execFileSync('openssl', ['x509', '-req', '-in', path.join(certs, 'public.csr'), '-CA', path.join(certs, 'kelno-ca.crt'),
        '-CAkey', path.join(certs, 'kelno-ca.key'), '-days', '30', '-extfile', cnf, '-extensions', 'x',
        '-out', path.join(certs, 'public.crt')], { stdio: 'ignore' });
    const verify = spawnSync('openssl', ['verify', '-CAfile', path.join(certs, 'kelno-ca.crt'), path.join(certs, 'public.crt')], { encoding: 'utf8' });
    assert.notEqual(verify.status, 0, verify.stdout);
    assert.match(verify.stdout + verify.stderr, /subtree violation/);
    const made = spawnSync('openssl', ['verify', '-CAfile', path.join(certs, 'kelno-ca.crt'), path.join(certs, 'server.crt')], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stdout + made.stderr);
});

test('the packer writes the service worker with the build\'s hash, and copies that shrink', async () => {
    const page = path.join(c_work, 'page');
    mkdirSync(page);
    for (const name of ['index.html', 'kelno.js', 'kelno.data']) writeFileSync(path.join(page, name), `${name} ${c_text}`);
    writeFileSync(path.join(page, 'kelno.wasm'), Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919) % 251)));
    const pack = () => execFileSync(process.execPath, [path.join(c_repo, 'tools/web-pack.mjs'), page], { stdio: 'pipe' });
    const build = () => /const c_build = "([0-9a-f]{16})";/.exec(readFileSync(path.join(page, 'service-worker.js'), 'utf8'))?.[1];
    pack();
    const first = build();
    assert.ok(first, 'the worker names its build');
    const worker = readFileSync(path.join(page, 'service-worker.js'), 'utf8');
    const files = JSON.parse(/const c_files = (\[.*\]);/.exec(worker)[1]);
    for (const name of ['./', 'index.html', 'kelno.js', 'kelno.wasm', 'kelno.data', 'manifest.webmanifest']) assert.ok(files.includes(name), name);
    for (const file of files.filter((f) => f !== './')) assert.ok(existsSync(path.join(page, file)), `${file} is there to cache`);
    assert.equal(zlib.brotliDecompressSync(readFileSync(path.join(page, 'kelno.js.br'))).toString(), `kelno.js ${c_text}`);
    assert.equal(zlib.gunzipSync(readFileSync(path.join(page, 'index.html.gz'))).toString(), `index.html ${c_text}`);
    pack();
    assert.equal(build(), first, 'the same files, the same build');
    writeFileSync(path.join(page, 'kelno.data'), `kelno.data changed ${c_text}`);
    pack();
    assert.notEqual(build(), first, 'a changed file, a new build');
    assert.equal(zlib.brotliDecompressSync(readFileSync(path.join(page, 'kelno.data.br'))).toString(), `kelno.data changed ${c_text}`,
        'the copy follows its file');
});
