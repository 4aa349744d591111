'use strict';
// The game's service worker: it keeps every file of the page in a cache named after the build, so that after
// one visit the game starts and rides with no network. A new build has a new name (the build writes it
// below): it is fetched into its own cache while the old one goes on serving, and takes over when the page
// next starts (the page asks it to, before the game loads); then the old caches are removed.
const BUILD = '@FW_BUILD@';
const CACHE = 'freewheel-' + BUILD;
// The page's texts: one catalogue a language (lang/CODE.json), the codes written by the build.
const LANGUAGES = '@FW_LANGUAGES@'.split(' ');
const FILES = ['index.html', 'freewheel.js', 'freewheel.wasm', 'freewheel.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png'].concat(LANGUAGES.map((code) => 'lang/' + code + '.json'));

self.addEventListener('install', (event) => {
  // Checked with the server, so the set is the build's own; a file the page has just loaded comes from the
  // browser's own cache after a "not modified".
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('freewheel-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const address = new URL(request.url);
  if (address.origin !== self.location.origin) return;
  // Every address of the page is the one page: its query only carries the game's arguments.
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});
