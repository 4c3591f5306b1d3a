// The page around the game: the game's files, the loading bar, the save's storage, full screen
// and sound on the first touch, the worker that keeps the game for playing offline, the screen
// kept awake in battle, and a battle paused and stored when the player cannot see it. It runs
// before the game's code, which reads Module.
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

  // The game's files come in parts (the parts' index, hexfray-parts.*.js, lists them;
  // tools/web-parts.py makes them): what the game reads as it starts comes with the code, the
  // first screens' art while it starts, the others while those screens are shown. A part is
  // gzip where that makes it smaller, inflated here, so any static host sends it small; a
  // browser that cannot inflate takes the plain copy (the index says which, for the page and its
  // worker alike). A host that inflated it on its way is taken at its word: only bytes that
  // start as gzip are inflated.
  var listed = window.hexfrayParts;
  var urlOf = listed.copyOf;
  function sizeOf(entry) {
    return urlOf(entry) === entry.gzip ? entry.gzipBytes : entry.plainBytes;
  }
  // The body's bytes as they come, counted; the first chunk decides whether it is gzip.
  function inflating(response, counted) {
    var reader = response.body.getReader();
    var first = true;
    var body = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (r) {
          if (r.done) return controller.close();
          counted(r.value.length);
          controller.enqueue(r.value);
        });
      },
    });
    return new Promise(function (resolve, reject) {
      var peek = body.getReader();
      peek.read().then(function (r) {
        var gzip = !r.done && r.value.length > 1 && r.value[0] === 0x1f && r.value[1] === 0x8b;
        var whole = new ReadableStream({
          start: function (controller) {
            if (!r.done) controller.enqueue(r.value);
          },
          pull: function (controller) {
            return peek.read().then(function (next) {
              if (next.done) controller.close();
              else controller.enqueue(next.value);
            });
          },
        });
        resolve(gzip ? whole.pipeThrough(new DecompressionStream('gzip')) : whole);
      }, reject);
    });
  }
  function fetchStream(entry, counted) {
    return fetch(urlOf(entry)).then(function (response) {
      if (!response.ok) throw new Error(urlOf(entry) + ': ' + response.status);
      return inflating(response, counted);
    });
  }
  function fetchBytes(entry, counted) {
    return fetchStream(entry, counted).then(function (stream) {
      return new Response(stream).arrayBuffer();
    }).then(function (buffer) { return new Uint8Array(buffer); });
  }

  // The loading bar follows the bytes the first frame waits for: the code, the part the game
  // starts with and the first screens' art.
  var startPart = listed.parts[0];
  var waitedFor = sizeOf(listed.wasm) + sizeOf(listed.script);
  listed.parts.slice(0, 2).forEach(function (part) { waitedFor += sizeOf(part); });
  var received = 0;
  function counted(bytes) {
    received += bytes;
    progress(0.05 + 0.9 * Math.min(1, received / Math.max(1, waitedFor)), 'Loading…');
  }

  // The first screens' art is asked for once the code has about this long left to come at the
  // rate it comes: sooner, it would share the link with the code, which the game's start-up
  // waits for, while the start-up itself needs no art.
  var artLeadMs = 300;
  var codeAskedAt = performance.now();
  var codeBytes = 0;
  var artAsked = false;
  function askForArt() {
    if (artAsked) return;
    artAsked = true;
    fetchRest(1, 0);
  }
  function countedCode(bytes) {
    counted(bytes);
    codeBytes += bytes;
    var perMs = codeBytes / Math.max(1, performance.now() - codeAskedAt);
    if (sizeOf(listed.wasm) - codeBytes <= perMs * artLeadMs) askForArt();
  }

  // The first screens' photographs are decoded by the browser as their part comes, off the
  // page's thread and while the game starts, and handed to the game's picture loader whenever
  // it asks (SDL_image takes a picture from Module.preloadedImages before decoding the file
  // itself; the game reads a big one again for each size it composes) until every part has
  // come. Only JPEGs: they are opaque, so the browser's pixels are the file's, where a PNG's
  // would pass through premultiplied alpha.
  function decodeAhead(part, bytes) {
    if (typeof createImageBitmap !== 'function') return Promise.resolve();
    return Promise.all(part.files.filter(function (file) {
      return /\.jpe?g$/i.test(file[0]);
    }).map(function (file) {
      var blob = new Blob([bytes.subarray(file[1], file[2])], { type: 'image/jpeg' });
      return createImageBitmap(blob, { colorSpaceConversion: 'none' }).then(function (bitmap) {
        var canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        var context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        return [file[0], context.getImageData(0, 0, canvas.width, canvas.height)];
      }).catch(function () { return null; /* the game decodes it itself */ });
    }));
  }
  var handedOver = [];
  function handOver(decoded) {
    (decoded || []).forEach(function (picture) {
      if (!picture) return;
      var pixels = picture[1];
      handedOver.push(picture[0]);
      Module.preloadedImages[picture[0]] = {
        width: pixels.width,
        height: pixels.height,
        getContext: function () {
          return { getImageData: function () { return pixels; } };
        },
      };
    });
  }
  function dropHandedOver() {
    handedOver.forEach(function (path) { delete Module.preloadedImages[path]; });
    handedOver = [];
  }

  var fsReady;
  var whenFs = new Promise(function (resolve) { fsReady = resolve; });
  function writePart(part, bytes) {
    var FS = Module.FS;
    part.files.forEach(function (file) {
      var at = file[0].lastIndexOf('/');
      if (at > 0) FS.mkdirTree(file[0].slice(0, at));
      FS.writeFile(file[0], bytes.subarray(file[1], file[2]), { canOwn: true });
    });
  }

  // All are asked for at once (the page's head asks the browser for them even before this
  // runs); the code compiles while it comes. The script that starts the code is run once it is
  // here: it comes as gzip too.
  var wasmCame = fetchStream(listed.wasm, countedCode).then(function (stream) {
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  });
  var startCame = startPart ? fetchBytes(startPart, counted) : Promise.resolve(null);
  fetchBytes(listed.script, counted).then(function (bytes) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }).catch(function (error) {
    fail('The game could not be loaded: check the connection and reload the page.');
    console.warn('hexfray: the code could not be loaded:', error);
  });

  // The other parts, one after the other from the first screens' art on, each tried a few
  // times; one that never comes is given up, and its pictures are drawn as missing.
  function fetchRest(index, tries) {
    var part = listed.parts[index];
    if (!part) {
      dropHandedOver();
      keepForOffline();
      return;
    }
    fetchBytes(part, index === 1 ? counted : function () {}).then(function (bytes) {
      return Promise.all([index === 1 ? decodeAhead(part, bytes) : null, whenFs]).then(function (done) {
        handOver(done[0]);
        writePart(part, bytes);
        Module.hexfrayPartsArrived++;
        Module.hexfrayPartsLeft--;
        fetchRest(index + 1, 0);
      });
    }).catch(function (error) {
      if (tries < 3) {
        setTimeout(function () { fetchRest(index, tries + 1); }, 2000 << tries);
        return;
      }
      console.warn('hexfray: a part of the game could not be loaded:', error);
      notice('Part of the game could not be loaded: check the connection and reload the page.');
      Module.hexfrayPartsLeft--;
      fetchRest(index + 1, 0);
    });
  }

  // Once the whole game is here the worker keeps it (hexfray-worker.js), so that the next
  // visit starts with the network off; asked for no sooner, it takes the files from the
  // browser's copies instead of the network the first screens wait for.
  function keepForOffline() {
    if (!navigator.serviceWorker || !window.isSecureContext) return;
    navigator.serviceWorker.register('hexfray-worker.js').catch(function (error) {
      console.warn('hexfray: the game cannot be kept for playing offline:', error);
    });
  }

  var Module = {
    canvas: canvas,
    hexfrayPartsLeft: Math.max(0, listed.parts.length - 1),
    hexfrayPartsArrived: 0,
    instantiateWasm: function (imports, receive) {
      wasmCame.then(function (response) {
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(response, imports);
        return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
      }).then(function (result) {
        askForArt();  // the whole code is in
        receive(result.instance, result.module);
      }).catch(function (error) {
        fail('The game could not be loaded: check the connection and reload the page.');
        console.warn('hexfray: the code could not be loaded:', error);
      });
      return {};
    },
    // Before the code has come: the save is read from the page's storage meanwhile.
    preInit: [function () {
      // "?redraw=1" draws every frame, changed or not: the worst case, for measuring.
      var query = new URLSearchParams(location.search);
      if (query.get('redraw') === '1') {
        Module.ENV.HEXFRAY_FORCE_REDRAW = '1';
      }
      // "?renderer=software" draws without WebGL, as a browser that has none does.
      if (query.get('renderer')) {
        Module.ENV.HEXFRAY_RENDERER = query.get('renderer');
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
    // Once the code is in: files are written into its memory's file system from now on, those
    // the game starts with before it starts.
    preRun: [function () {
      Module.addRunDependency('hexfray-start');
      startCame.then(function (bytes) {
        if (bytes) writePart(startPart, bytes);
        fsReady();
        Module.removeRunDependency('hexfray-start');
      }, function (error) {
        fail('The game could not be loaded: check the connection and reload the page.');
        console.warn('hexfray: the first files could not be loaded:', error);
      });
    }],
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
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

  // A save for another device: the game writes it among its memory files and the page hands
  // it on as a download. A save from another device is a file the player picks, which the page
  // puts among the game's memory files for it to read (frontend/Browser.cpp). A file larger
  // than any save is refused unread.
  Module.hexfrayDownload = function (file, name) {
    var url = URL.createObjectURL(new Blob([Module.FS.readFile(file)], { type: 'application/octet-stream' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  };
  Module.hexfrayPick = function (file) {
    Module.hexfrayPicked = null;
    var input = document.createElement('input');
    input.type = 'file';
    input.style.display = 'none';
    document.body.appendChild(input);
    input.addEventListener('change', function () {
      var picked = input.files && input.files[0];
      input.remove();
      if (!picked) return;
      if (picked.size > Module.hexfraySaveLimitBytes) {
        Module.hexfrayPicked = { name: picked.name, bytes: picked.size, brought: false };
        return;
      }
      picked.arrayBuffer().then(function (bytes) {
        Module.FS.writeFile(file, new Uint8Array(bytes));
        Module.hexfrayPicked = { name: picked.name, bytes: picked.size, brought: true };
      }, function (error) {
        notice('The file "' + picked.name + '" could not be read: ' + error);
      });
    });
    input.click();
  };

  // The canvas's size in device pixels, kept here as the page's layout changes: the game reads it
  // at every frame (frontend/Window.cpp), and asking the browser would lay the page out each time.
  function measureCanvas() {
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    Module.hexfrayCanvasW = Math.round(box.width * ratio);
    Module.hexfrayCanvasH = Math.round(box.height * ratio);
  }
  measureCanvas();
  if (typeof ResizeObserver === 'function') new ResizeObserver(measureCanvas).observe(canvas);
  window.addEventListener('resize', measureCanvas);

  // The browser takes long to make a page's first WebGL context: it is made now, while the code
  // is still coming, with the settings the game's renderer asks for (no depth, no alpha), and the
  // game's own request gets it. A page asked to draw in software makes none.
  if (new URLSearchParams(location.search).get('renderer') !== 'software') {
    try {
      canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false,
                                   premultipliedAlpha: true, preserveDrawingBuffer: false });
    } catch (e) { /* no WebGL here: the game draws in software */ }
  }

  // The screen stays awake while a battle is played in sight, as a phone's game keeps it; the
  // browser lets the lock go itself when the page is hidden, and it is asked for again on return.
  var battleInPlay = false;
  var asking = false;
  function holdScreen() {
    var want = battleInPlay && document.visibilityState === 'visible' && !turned();
    var held = Module.hexfrayWakeLock;
    if (!want && held) {
      Module.hexfrayWakeLock = null;
      held.release().catch(function () {});
    }
    if (!want || held || asking || !navigator.wakeLock) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      asking = false;
      Module.hexfrayWakeLock = lock;
      lock.addEventListener('release', function () {
        if (Module.hexfrayWakeLock === lock) Module.hexfrayWakeLock = null;
      });
      holdScreen();  // the battle may have stopped while the lock was asked for
    }, function () { asking = false; });
  }
  Module.hexfrayBattleInPlay = function (now) {
    battleInPlay = now;
    holdScreen();
  };

  // Out of the player's sight (another app in front, the page left, the phone turned the way
  // it is not played) a battle pauses and what was played is stored now: a phone may end a
  // hidden page without warning. The sound stops until the page is back.
  function outOfSight() {
    if (Module._hexfray_page_hidden) Module._hexfray_page_hidden();
  }
  function audio() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  document.addEventListener('visibilitychange', function () {
    var context = audio();
    if (document.visibilityState === 'hidden') {
      outOfSight();
      if (context && context.state === 'running') context.suspend().catch(function () {});
    } else if (context && context.state === 'suspended') {
      context.resume().catch(function () {});
    }
    holdScreen();
  });
  window.addEventListener('pagehide', outOfSight);

  // A phone held sideways shows the game as a narrow strip: where the browser does not keep the
  // page upright, it asks for the phone to be turned (hexfray.css decides when), and the battle
  // waits meanwhile.
  var turnNotice = document.getElementById('turn');
  function turned() {
    return getComputedStyle(turnNotice).display !== 'none';
  }
  var wasTurned = false;
  function followTurn() {
    var now = turned();
    if (now && !wasTurned) outOfSight();
    wasTurned = now;
    holdScreen();
  }
  window.addEventListener('resize', followTurn);

  // Full screen on the first tap: a browser allows it only in answer to the player. There the
  // page is also kept upright where the browser allows that; elsewhere the turned phone's
  // notice stands in.
  function keepUpright() {
    if (screen.orientation && screen.orientation.lock) {
      screen.orientation.lock('portrait').catch(function () {});
    }
  }
  function firstTap() {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      try {
        var result = request.call(root, { navigationUI: 'hide' });
        if (result && result.then) result.then(keepUpright, function () {});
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
