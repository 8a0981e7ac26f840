// Keeps the game playable offline once it has loaded: the page and its files come from the cache
// first (their names change with their contents, so a cached one is never stale); the backend is
// always asked over the network, and without one the game waits as it does without a server.
'use strict';
const CACHE = 'kelvo-@VERSION@';
const FILES = ['@FILES@'];

self.addEventListener('install', (event) => {
  event.waitUntil(
      caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then(
              (names) => Promise.all(names.filter((n) => n.startsWith('kelvo-') && n !== CACHE)
                                         .map((n) => caches.delete(n))))
          .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const path = url.pathname.replace(/^.*\//, './');
  // The files fetched only when needed (the tutorial's clips) carry a hash too: kept once seen.
  const hashed = /\.[0-9a-f]{16}\.[a-z]+$/.test(path);
  if (path !== './' && !FILES.includes(path) && !hashed) return;
  // The page itself: the network's newest when there is one, the cached one offline.
  if (path === './' || path === './index.html') {
    event.respondWith(fetch(event.request)
                          .then((reply) => {
                            const copy = reply.clone();
                            caches.open(CACHE).then((cache) => cache.put('./', copy));
                            return reply;
                          })
                          .catch(() => caches.match('./')));
    return;
  }
  event.respondWith(caches.match(path).then((hit) => hit || fetch(event.request).then((reply) => {
    if (reply.ok && !FILES.includes(path)) {
      const copy = reply.clone();
      caches.open(CACHE).then((cache) => cache.put(path, copy));
    }
    return reply;
  })));
});
