// Keeps the site for offline starts. Every file of this build is fetched into its own cache when the
// worker installs; the page itself is asked of the network first (so a new build is seen at the next
// start) and taken from the cache when there is no network. The game's files carry the build in their
// URL, so the cache answers them. The saved game is in IndexedDB, which none of this touches.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'gymfloor-' + BUILD;
const FILES = @FILES@;
// A network that does not answer in this time counts as none, so a poor connection still starts the game.
const PAGE_WAIT_MS = 4000;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, {cache: 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('gymfloor-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function fromCache(request) {
  return caches.open(CACHE).then(cache => cache.match(request)).then(hit => {
    if (hit) return hit;
    // Files of a build this worker does not keep (a newer page) come from the network as they are.
    return caches.match(request);
  });
}

function page(request) {
  const network = fetch(request, {cache: 'no-cache'});
  const late = new Promise(resolve => setTimeout(resolve, PAGE_WAIT_MS));
  const cached = () => caches.open(CACHE).then(cache => cache.match('index.html'));
  return Promise.race([network.then(r => r.ok ? r : cached().then(c => c || r)), late.then(cached)])
    .then(r => r || network)
    .catch(() => cached().then(c => c || Response.error()));
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  event.respondWith(fromCache(request).then(hit => hit || fetch(request)));
});
