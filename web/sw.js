// Service worker of the web build: keeps this build's files so the game starts offline once
// visited. scripts/build-web writes the build's id and file list into it, so a new build gets a
// new cache and the old one is dropped when it takes over.
'use strict';

const BUILD = '@BUILD_ID@';
const FILES = [@FILES@];
const CACHE = 'tarnfold-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tarnfold-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The files of one build belong together (script, wasm and data), so they come from the cache
// of that build first; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetchKept(cache, request))));
});

// A font the game fetches only when a text needs it (fonts/, the CJK font) is not among the
// files cached at install, so a Latin player never downloads it; once fetched it is kept in
// this build's cache, so the game shows those texts offline too.
function fetchKept(cache, request) {
  if (!new URL(request.url).pathname.includes('/fonts/')) return fetch(request);
  return fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone());
    return response;
  });
}
