// The service worker: the site's files are kept in a cache named after the
// build, so that the game opens and plays offline once it has been loaded.
// The page puts in the files it fetched (the module, the asset list and the
// assets of its screen's density) and registers this worker once they are
// in; the worker adds the page's shell (checking with the server only what
// is not kept yet, so nothing is downloaded twice) and keeps any other asset
// of the site as it is first fetched. The page then fetches the how-to
// pages of its density in the background, so that they are here offline
// too. Files are answered from the cache first; one not kept is asked of
// the server, not taken from the browser's own copy, which may be an
// older version's.
//
// A new build (another version below) is taken at the next launch: its
// worker keeps the new shell in a cache of its own and waits; the page,
// before it starts the game, asks it to take over and loads again from it,
// so that no page runs one version's script with another's module. Then
// the old cache is dropped; the saved files, in IndexedDB, stay as they are.
// Each file is fetched once across versions: the new worker first copies
// from the older caches every file whose content (CONTENTS: the site's
// files by the hash of what they hold) is the same in both versions, and
// fetches only the rest as it is needed.
'use strict';
var VERSION = '@VERSION@';
var SHELL = @FILES@;
var CONTENTS = @CONTENTS@;
var CACHE = 'brindlepop-' + VERSION;
// Where a cache keeps its version's CONTENTS, so that the next one can compare.
var LIST = 'contents.json';
var SCOPE = new URL('./', self.location).href;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.put(LIST, new Response(JSON.stringify(CONTENTS), {headers: {'Content-Type': 'application/json'}}))
      .then(function () { return carryOver(cache); })
      .then(function () {
        return Promise.all(SHELL.map(function (f) {
          return cache.match(f).then(function (hit) {
            // 'no-cache': the server says whether the browser's copy is this build's.
            return hit || cache.add(new Request(f, {cache: 'no-cache'}));
          });
        }));
      });
  }));
});

// Copies into `cache` what an older version's cache holds that this
// version holds unchanged.
function carryOver(cache) {
  return caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('brindlepop-') === 0 && k !== CACHE; })
      .map(function (k) {
        return caches.open(k).then(function (old) {
          return old.match(LIST).then(function (r) { return r ? r.json() : {}; }).then(function (was) {
            return old.keys().then(function (requests) {
              return Promise.all(requests.map(function (req) {
                var name = req.url.indexOf(SCOPE) === 0 ? req.url.substring(SCOPE.length) || './' : null;
                if (!name || name === LIST || !CONTENTS[name] || was[name] !== CONTENTS[name]) return null;
                return cache.match(req).then(function (have) {
                  return have || old.match(req).then(function (answer) { return answer && cache.put(req, answer); });
                });
              }));
            });
          });
        });
      }));
  }).catch(function (e) { console.warn('Brindlepop: nothing kept from the last version: ' + e); });
}

// The page asks, before it starts the game (see page.js).
self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('brindlepop-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

var ASSETS = new URL('assets/', self.location).href;

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin || req.cache === 'no-store') return;
  // The page's address may carry options (?arg=...): it is still index.html.
  var navigate = req.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigate ? './' : req, {ignoreSearch: navigate}).then(function (hit) {
      if (hit) return hit;
      // Asked of the server ('no-cache'): the browser's own copy may be an
      // older version's, where the server gave no lifetime.
      return fetch(navigate ? req : new Request(req, {cache: 'no-cache'})).then(function (answer) {
        if (answer.ok && req.url.indexOf(ASSETS) === 0) cache.put(req, answer.clone());
        return answer;
      });
    });
  }));
});
