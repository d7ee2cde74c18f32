// Service worker of the web build: keeps this build's files so the game starts offline once
// visited, and brings a new build in whole. web/stamp_worker.py writes the build's id and its files
// (each with the SHA-256 of its bytes) into it, so a new build is a new worker with a new cache.
//
// A new build installs in the background while the old one goes on serving its own cache: every
// file is fetched past the browser's HTTP cache and checked against its digest before any goes
// into the new cache, so a host caught half way through a deployment (a new sw.js beside an old
// tarnfold.wasm) fails the install, which the browser tries again at its next update check, and
// no page is ever handed files of two builds. The installed worker waits until the page asks it
// to take over (the player's yes to "A new version is ready"); only the very first one, with no
// page to disturb, takes over at once.
'use strict';

const BUILD = '@BUILD_ID@';
const FILES = {@FILES@};
const CACHE = 'tarnfold-' + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this build, fresh from the network and checked; rejects when it is not this build's.
async function fetchChecked(path, digest) {
  const response = await fetch(new Request(path, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
  const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  if (got !== digest) throw new Error(`${path} is not the file of build ${BUILD} (SHA-256 ${got})`);
  return response;
}

// A font an earlier build fetched because the player's language needed it (fonts/) comes along,
// fetched anew for this build, so that player still starts offline after the update. A font that
// cannot be fetched now is left to be fetched when a text needs it.
async function carryFetchedFonts(cache) {
  const wanted = new Set();
  for (const key of await caches.keys()) {
    if (!key.startsWith('tarnfold-') || key === CACHE) continue;
    for (const request of await (await caches.open(key)).keys()) {
      const url = new URL(request.url);
      if (url.pathname.includes('/fonts/')) wanted.add(url.pathname);
    }
  }
  await Promise.all([...wanted].map(async (path) => {
    try {
      const response = await fetch(new Request(path, { cache: 'reload' }));
      if (response.ok) await cache.put(path, response);
    } catch (e) {
      // Offline or gone: fetched again on first need.
    }
  }));
}

async function install() {
  try {
    const responses = await Promise.all(Object.entries(FILES).map(
      async ([path, digest]) => [path, await fetchChecked(path, digest)]));
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map(([path, response]) => cache.put(path, response)));
    await carryFetchedFonts(cache);
  } catch (e) {
    console.warn('tarnfold: build ' + BUILD + ' not installed, the running build stays:', e.message || e);
    await caches.delete(CACHE);
    throw e;
  }
  if (!self.registration.active) await self.skipWaiting();
}

self.addEventListener('install', (event) => event.waitUntil(install()));

self.addEventListener('message', (event) => {
  if (event.data && event.data.tarnfold === 'take-over') event.waitUntil(self.skipWaiting());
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
