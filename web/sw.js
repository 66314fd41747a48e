// Offline play: the build's files are kept in a cache named after the build's
// content hash (the build writes it below), fetched first from there. A new
// build installs its own cache beside the old one and waits; the page tells
// it to take over before the game starts loading, and the old caches go then,
// so a page never mixes one build's script with another's wasm or data.
const BUILD = '@SPINBLADE_BUILD@';
const CACHE = 'spinblade-' + BUILD;
// Checked with the server, not taken from the browser's cache unasked: a file
// the page has just fetched costs a "not modified", and a stale one from an
// older build cannot slip into this build's cache.
const FILES = ['spinblade.html', 'spinblade.js', 'spinblade.wasm', 'spinblade.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('spinblade-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The folder's address is the page too.
  const url = new URL(request.url);
  const key = url.pathname.endsWith('/') ? new Request(url.pathname + 'spinblade.html') : request;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(request))),
  );
});
