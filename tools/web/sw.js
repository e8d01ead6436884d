// The page's service worker: keeps this build's files so the game starts without a network, and
// makes way for a new build. tools/web/publish.py fills in the build and its files; a new build
// changes this file, so the browser installs the new worker, which fetches the new files, takes
// over and drops the old ones.
const SALVO = /*salvo-build*/null;
const CACHE = 'salvo-' + SALVO.build;

self.addEventListener('install', (event) => {
  // The program files carry their content in their names: the browser's HTTP cache usually has
  // them already from the visit that registered this worker.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SALVO.files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('salvo-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  if (request.mode === 'navigate' || name === 'salvo.html' || name === '') {
    // The page from the network when there is one (a new build shows at once), else the kept one.
    event.respondWith(fetch(request).catch(() => caches.match('salvo.html', { cacheName: CACHE })
      .then((kept) => kept || Response.error())));
    return;
  }
  // A level's scene, fetched when the level first opens, is kept once it has come.
  const later = /\.[0-9a-f]{12}\.json$/.test(name);
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true })
    .then((kept) => kept || fetch(request).then((answer) => {
      if (later && answer.ok) {
        const copy = answer.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return answer;
    })));
});
