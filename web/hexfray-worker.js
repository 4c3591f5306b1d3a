// The page's service worker. It keeps every file of one build, so that after the first visit
// the game starts with the network off and can be played from the home screen. A new build is
// kept whole under its own version before it takes over, and takes over only once no page of
// the old one is open: a page is always served one build's files, never two builds' mixed.
'use strict';

// Written by tools/web-site.py: this build's version, the parts' index (the packed files and
// which copy of each this browser takes), the page's own files, and which of those keep their
// name from build to build.
var build = {};
importScripts(build.parts);
var cacheName = 'hexfray-' + build.version;

function everyFile() {
  var index = self.hexfrayParts;
  var packed = [index.wasm, index.script].concat(index.parts).map(index.copyOf);
  return build.files.concat(packed);
}

// The page names its build in index.html: one fetched from a host still half way through
// putting up another build is refused, and the install is tried again at a later visit.
function checkedPage(response) {
  return response.text().then(function (html) {
    if (html.indexOf('<meta name="hexfray-build" content="' + build.version + '">') < 0) {
      throw new Error('index.html is not of build ' + build.version);
    }
    return new Response(html, { headers: { 'Content-Type': 'text/html; charset=utf-8' } });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return Promise.all(everyFile().map(function (file) {
      // A name with a digest in it never changes its bytes, so the browser's copy will do; a
      // fixed name is asked of the host itself, lest an older build's copy join this one.
      var fixed = build.fixed.indexOf(file) >= 0;
      return fetch(new Request(file, { cache: fixed ? 'no-cache' : 'default' })).then(function (response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return file === 'index.html' ? checkedPage(response) : response;
      }).then(function (response) {
        return cache.put(file, response);
      });
    }));
  }).catch(function (error) {
    // Nothing half kept stays behind.
    return caches.delete(cacheName).then(function () { throw error; });
  }));
});

// Taking over means no page of an older build is open any more: their files can go.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('hexfray-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Every file of the build from what is kept; anything else (nothing the game needs) from the
// network. The page under any query is index.html, as is the site's folder.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  var scope = new URL(self.registration.scope).pathname;
  if (url.pathname.indexOf(scope) !== 0) return;
  var file = url.pathname.slice(scope.length);
  if (request.mode === 'navigate' && file === '') file = 'index.html';
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(file);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
