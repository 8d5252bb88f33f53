// The service worker: every file of the site is kept in a cache named after
// the build, so that the game opens and plays offline once it has been
// loaded. Files are answered from the cache first; a new build (another
// version below) fetches its files afresh and drops the old cache.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'brindlepop-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('brindlepop-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's address may carry options (?arg=...): it is still index.html.
  var navigate = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigate ? './' : req, {ignoreSearch: navigate}).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
