// The page's service worker: keeps the page, the program and its list of art for offline
// play (the art itself is kept by the page as it streams in, in the same caches). The page
// and the program come from the network when it answers, else from the cache; the art is
// versioned by its bake and comes from the cache first.
'use strict';
var BUILD = '@MF_WEB_BUILD@';
var SHELL = 'mergefight-shell-' + BUILD;
var FILES = ['./', 'index.html', 'main.js', 'style.css', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
             'assets.json', 'mergefight.js?v=' + BUILD, 'mergefight.wasm'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(SHELL).then(function (c) { return c.addAll(FILES); }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return fetch('assets.json', { cache: 'no-store' }).then(function (r) { return r.json(); }).catch(function () { return null; })
      .then(function (list) {
        // Old builds' pages go; old art only once the current art's version is known.
        return Promise.all(keys.filter(function (k) {
          if (k.indexOf('mergefight-shell-') === 0) return k !== SHELL;
          if (k.indexOf('mergefight-art-') === 0) return list && k !== 'mergefight-art-' + list.art;
          return false;
        }).map(function (k) { return caches.delete(k); }));
      });
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== location.origin) return;
  if (url.pathname.indexOf('/assets/') >= 0) {
    e.respondWith(caches.match(req).then(function (hit) { return hit || fetch(req); }));
    return;
  }
  e.respondWith(fetch(req).catch(function () {
    return caches.match(req, { ignoreSearch: true }).then(function (hit) {
      return hit || caches.match(req.mode === 'navigate' ? 'index.html' : req, { ignoreSearch: true });
    }).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
