// The game's offline copy. tools/web-pack.mjs writes the two lines above this
// one: the build's content hash and the files of the page. On its first load
// the page's files go into a cache named after the build; from then on they are
// served from it, with or without a network. A new build is a new cache: it is
// filled beside the old one, and the old one goes only once the new one has
// taken over, so a page never mixes the files of two builds.
//
// Only caches of its own (named c_cachePrefix + a build) are ever deleted. The
// player's save and imported songs live in the page's IndexedDB, which this
// never touches.
const c_cachePrefix = 'kelno-page-';
const c_cache = c_cachePrefix + c_build;
const c_scope = new URL(self.registration.scope);
const c_precached = new Set(c_files.map((file) => new URL(file, c_scope).pathname));
const c_page = new URL('index.html', c_scope).href;

self.addEventListener('install', (event) => {
    // Revalidated rather than taken from the browser's HTTP cache blindly: a
    // copy from an older build must not land in this build's cache.
    event.waitUntil(caches.open(c_cache).then((cache) =>
        cache.addAll(c_files.map((file) => new Request(new URL(file, c_scope), { cache: 'no-cache' })))));
});

// The page asks for the new build to take over once it has loaded all of its
// own files (see the page's registration): the page that runs keeps what it
// loaded, and the next start is the new build's, whole.
self.addEventListener('message', (event) => {
    if (event.data === 'kelno-activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(c_cachePrefix) && name !== c_cache) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const url = new URL(request.url);
    if (url.origin !== c_scope.origin || !url.pathname.startsWith(c_scope.pathname)) return;
    event.respondWith(Respond(request, url));
});

async function Respond(request, url) {
    const cache = await caches.open(c_cache);
    // The page, whatever its query (?levels=…): this build's copy of it.
    if (request.mode === 'navigate' && (url.pathname === c_scope.pathname || url.pathname === new URL(c_page).pathname)) {
        const page = await cache.match(c_page);
        if (page) return page;
    }
    if (c_precached.has(url.pathname)) {
        const hit = await cache.match(url.href, { ignoreSearch: true });
        if (hit) return hit;
    }
    // Anything else of the site (levels named in the address): the network
    // first, a copy kept for when there is none.
    try {
        const response = await fetch(request);
        if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
        return response;
    } catch (error) {
        const kept = await cache.match(request);
        if (kept) return kept;
        throw error;
    }
}
