// Keeps the whole game for offline play: everything is taken into a cache named after this
// build when the worker installs, served from it first, and older builds' caches are dropped.
const CACHE = 'quorvel-@VERSION@';
const FILES = ['./', 'index.html', 'quorvel.js', 'quorvel.wasm', 'quorvel.data', 'quorvel-pictures.data',
               'quorvel-data.js',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorvel-') && n !== CACHE)
                                       .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((answer) => {
      if (answer.ok) cache.put(request, answer.clone());
      return answer;
    }))));
});
