// The page around the game: the loading bar, the save's storage, full screen and sound on the
// first touch. It runs before the data package and the game's code, which both read Module.
'use strict';

(function () {
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var text = document.getElementById('loading-text');
  var canvas = document.getElementById('canvas');
  var saveDir = '/save';

  function progress(fraction, label) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    if (label) text.textContent = label;
  }

  function notice(message) {
    var box = document.getElementById('notice');
    box.textContent = message;
    box.classList.add('shown');
    box.addEventListener('click', function () { box.classList.remove('shown'); });
  }

  function fail(message) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    text.textContent = message;
  }

  // The copy of the save into the page's storage: one at a time; a request while one runs
  // makes one more run after it, so the last commit always reaches the storage.
  var syncing = false;
  var syncAgain = false;
  // Only the page holding the save's lock stores: two tabs would otherwise overwrite each
  // other's progress. A second tab plays from what was stored, as a second copy of the native
  // game does, and says so.
  var ownsSave = true;
  function saveSync() {
    if (!Module.FS || !ownsSave) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('hexfray: the save could not be stored:', error);
      if (syncAgain) {
        syncAgain = false;
        saveSync();
      }
    });
  }

  var Module = {
    canvas: canvas,
    preRun: [function () {
      // "?redraw=1" draws every frame, changed or not: the worst case, for measuring.
      var query = new URLSearchParams(location.search);
      if (query.get('redraw') === '1') {
        Module.ENV.HEXFRAY_FORCE_REDRAW = '1';
      }
      // "?level=N" opens level N instead of the start scene (the smoke test fights one).
      if (query.get('level')) {
        Module.ENV.HEXFRAY_LEVEL = query.get('level');
      }
      // The save folder comes back from the page's storage before the game opens its save.
      var FS = Module.FS;
      FS.mkdir(saveDir);
      FS.mount(FS.filesystems.IDBFS, {}, saveDir);
      Module.addRunDependency('hexfray-save');
      function restore() {
        FS.syncfs(true, function (error) {
          if (error) console.warn('hexfray: the stored save could not be read:', error);
          Module.removeRunDependency('hexfray-save');
        });
      }
      if (navigator.locks && navigator.locks.request) {
        navigator.locks.request('hexfray-save', { ifAvailable: true }, function (lock) {
          if (!lock) {
            ownsSave = false;
            notice('The game is open in another tab: progress in this one is not saved.');
            restore();
            return undefined;
          }
          restore();
          return new Promise(function () {});  // held for the page's whole life
        }).catch(function () { restore(); });
      } else {
        restore();
      }
      // Without this a browser may clear the storage when it runs short of space.
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().catch(function () {});
      }
    }],
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // The data package reports "Downloading data... (done/total)".
    setStatus: function (status) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status || '');
      if (m && Number(m[2]) > 0) progress(0.1 + 0.85 * Number(m[1]) / Number(m[2]), 'Loading…');
      else if (status) text.textContent = status.replace(/\.\.\.$/, '…');
    },
    monitorRunDependencies: function (left) {
      if (left === 0) progress(0.97, 'Starting…');
    },
    onAbort: function () { fail('The game stopped. Reload the page to start again.'); },
    hexfraySaveSync: saveSync,
    hexfrayFirstFrame: function () {
      Module.hexfrayFirstFrameMs = performance.now();
      progress(1);
      loading.classList.add('done');
      document.body.classList.add('playing');
    },
  };
  window.Module = Module;
  progress(0.05, 'Loading…');

  // A hidden page may be ended without warning: what was played is stored now.
  function hidden() {
    if (Module._hexfray_page_hidden) Module._hexfray_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // Full screen on the first tap: a browser allows it only in answer to the player.
  function firstTap() {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      try {
        var result = request.call(root, { navigationUI: 'hide' });
        if (result && result.catch) result.catch(function () {});
      } catch (e) { /* not allowed here: the game goes on in the page */ }
    }
    canvas.removeEventListener('touchend', firstTap);
    canvas.removeEventListener('click', firstTap);
  }
  canvas.addEventListener('touchend', firstTap);
  canvas.addEventListener('click', firstTap);

  window.addEventListener('error', function (event) {
    if (!Module.hexfrayFirstFrameMs) fail('The game could not start: ' + event.message);
  });
})();
