// The web build's smoke test in headless Chromium, through the DevTools protocol on a pipe:
// the page opens at the start scene and its menu and installs as an app (manifest and worker);
// then, the host gone, a second visit starts from what the worker kept, a level's board takes a
// touch drag over three tiles as a move with the screen kept awake, a battle's save is copied
// out once per gap rather than every frame, a tab that crashes keeps the move and resumes its
// battle, a hidden or turned page pauses its battle and stores it, and a new build put up on the
// host replaces the kept one whole. Prints the figures (load to first frame, time per frame, the
// save's copies) and screenshots.
// Usage: node tests/web/smoke.js SITE_DIR [SCREENSHOT.png]
// Environment: HEXFRAY_CHROMIUM (default: chromium on PATH); HEXFRAY_SMOKE_LOG=1 prints the
// page's console; HEXFRAY_SMOKE_SCREEN=WxH sets the screen in CSS pixels.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, openTab: openPhoneTab, serve, sleep } = require('./cdp');

const site = process.argv[2];
// A phone's screen in CSS pixels; HEXFRAY_SMOKE_SCREEN=540x960 gives 1080 x 1920 device pixels,
// the native window's size at scale 1, for comparing the frames' cost.
const [screenWidth, screenHeight] = (process.env.HEXFRAY_SMOKE_SCREEN || '412x915').split('x').map(Number);
const screen = { width: screenWidth, height: screenHeight };
const screenshotPath = process.argv[3];
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node tests/web/smoke.js SITE_DIR [SCREENSHOT.png]');
  process.exit(2);
}

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log('ok: ' + what);
  } else {
    failed++;
    console.log('FAILED: ' + what);
  }
}

// A copy of the built site as the host would have it while the next build goes up: a new
// version in the worker, and in index.html too unless `pageToo` is false (half put up).
function nextBuild(from, pageToo) {
  const to = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfray-next-'));
  fs.cpSync(from, to, { recursive: true });
  const worker = fs.readFileSync(path.join(to, 'hexfray-worker.js'), 'utf8');
  const version = /"version": "([0-9a-f]+)"/.exec(worker)[1];
  const next = version === '000000000000' ? '111111111111' : '000000000000';
  fs.writeFileSync(path.join(to, 'hexfray-worker.js'), worker.replace(version, next));
  if (pageToo) {
    const page = fs.readFileSync(path.join(to, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(to, 'index.html'), page.replace(version, next));
  }
  for (const name of fs.readdirSync(to)) if (name.endsWith('.gz')) fs.rmSync(path.join(to, name));
  return { folder: to, version: next, was: version };
}

async function main() {
  const served = [];
  let server = await serve(site, { log: served });
  const port = server.address().port;
  const origin = 'http://127.0.0.1:' + port;
  const url = origin + '/index.html';
  // WebGL on the browser's software GL: the page draws as it does on a phone.
  const browser = new Browser({ ...screen, webgl: true });
  // A phone grants a visible page its wake lock without asking; this browser is told to.
  await browser.send('Browser.grantPermissions', { origin, permissions: ['wakeLockScreen'] });
  let offline = false;
  const builds = [];
  const logs = [];
  const timeout = setTimeout(() => {
    console.log('FAILED: the smoke test ran out of time');
    console.log(logs.slice(-20).join('\n'));
    browser.close().finally(() => process.exit(1));
  }, 180000);
  try {
    // A tab of its own: a phone's screen in CSS pixels, two device pixels to each, and touch.
    const openTab = async () => {
      const tab = await openPhoneTab(browser, { ...screen, scale: 2, logs });
      const { evaluate, waitFor } = tab;
      await tab.page('Network.enable');
      tab.goOffline = () => tab.page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      if (offline) await tab.goOffline();
      // The page's copies of the save to its storage are counted from the first frame: when
      // each was asked for, the bytes it moves (every commit rewrites the save file, so each
      // copy moves all of it) and how long it takes to be stored.
      const watchCopies = `(() => {
        const FS = Module.FS;
        const copies = FS.hexfrayCopies = { count: 0, bytes: 0, ms: 0, lastMs: -Infinity };
        const syncfs = FS.syncfs;
        FS.syncfs = function (populate, done) {
          if (populate) return syncfs.call(FS, populate, done);
          copies.count++;
          copies.lastMs = performance.now();
          for (const name of FS.readdir('/save')) {
            const stat = FS.stat('/save/' + name);
            if (FS.isFile(stat.mode)) copies.bytes += stat.size;
          }
          return syncfs.call(FS, populate, (error) => { copies.ms += performance.now() - copies.lastMs; done(error); });
        };
      })()`;
      const load = async (query = '') => {
        await tab.page('Page.navigate', { url: url + query });
        const firstFrameMs = await waitFor('window.Module && Module.hexfrayFirstFrameMs', 60000, 'the first frame');
        await evaluate(watchCopies);
        return firstFrameMs;
      };
      tab.load = load;
      return tab;
    };
    let tab = await openTab();
    const probe = async () => JSON.parse(await tab.evaluate('Module.UTF8ToString(Module._hexfray_probe())'));
    const probeIn = (expression) => `(() => { const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe())); return ${expression}; })()`;

    // The first frame, and what the page looks like then: the start scene, which moves on to
    // the menu at once while its loading bar fills.
    const firstFrameMs = await tab.load();
    console.log('figure: page load to first frame ' + Math.round(firstFrameMs) + ' ms');
    await sleep(1500);
    const opened = (await probe()).state.scene;
    check(opened === 'MenuAncient', 'the page opens at the start scene and its menu (' + opened + ')');
    // The canvas's pixels as the screen shows them (a WebGL canvas keeps none to read back).
    const shown = await tab.page('Page.captureScreenshot', { format: 'png' });
    const colours = await tab.evaluate(`new Promise((resolve) => {
      const c = document.getElementById('canvas');
      const picture = new Image();
      picture.onload = () => {
        const copy = document.createElement('canvas');
        copy.width = picture.width;
        copy.height = picture.height;
        const g = copy.getContext('2d');
        g.drawImage(picture, 0, 0);
        const d = g.getImageData(0, 0, copy.width, copy.height).data;
        const seen = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        resolve({ count: seen.size, width: c.width, height: c.height, cssWidth: c.clientWidth });
      };
      picture.src = 'data:image/png;base64,${shown.data}';
    })`);
    check(colours.width === 2 * colours.cssWidth, 'the canvas has the device pixel ratio (' + colours.width + ' pixels for ' + colours.cssWidth + ' CSS pixels)');
    check(colours.count > 200, 'the first frame shows a picture (' + colours.count + ' colours sampled)');
    const renderer = await tab.evaluate('Module.hexfrayRenderer');
    check(/^opengles2/.test(renderer), 'the page draws through WebGL (' + renderer + ')');
    // The mixer opened the page's audio; the browser lets it run once the player has touched
    // the page (this browser is told to allow it at once).
    const audio = await tab.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    check(audio === 'running', 'the sound is open (' + audio + ')');
    if (screenshotPath) fs.writeFileSync(screenshotPath, Buffer.from(shown.data, 'base64'));
    const home = await probe();
    check(!home.buttons.Exit && !!home.buttons.FreeCoins,
      'the home page offers no Exit, whose Yes would only stop the page (' + Object.keys(home.buttons).sort().join(', ') + ')');
    check(!(await tab.evaluate('!!Module.hexfrayWakeLock')), 'the menu lets the screen sleep');

    // The app: its manifest, and the worker that keeps the whole build once the game is here.
    const kept = await tab.waitFor(`navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'`, 60000, 'the worker').catch(() => false);
    check(kept, 'the worker keeps the game and serves the page');
    const app = await tab.page('Page.getAppManifest');
    const manifest = app.data ? JSON.parse(app.data) : {};
    const sizes = (manifest.icons || []).map((icon) => icon.sizes + ' ' + icon.purpose);
    check(app.errors.length === 0 && manifest.display === 'standalone' && manifest.orientation === 'portrait' &&
      sizes.includes('192x192 any') && sizes.includes('512x512 any') && sizes.includes('512x512 maskable'),
      'the manifest makes a standalone portrait app (' + manifest.display + ', ' + manifest.orientation + '; icons ' + sizes.join(', ') + ')');
    const installable = (await tab.page('Page.getInstallabilityErrors')).installabilityErrors;
    check(installable.length === 0, 'the page can be added to the home screen (' + (installable.map((e) => e.errorId).join(', ') || 'no errors') + ')');
    const loaded = [...new Set(served.map((r) => r.path))].filter((p) => p !== '/hexfray-worker.js');
    const notKept = await tab.evaluate(`(async () => {
      const names = (await caches.keys()).filter((name) => name.startsWith('hexfray-'));
      if (names.length !== 1) return ['one cache, not ' + names.length];
      const cache = await caches.open(names[0]);
      const missing = [];
      for (const file of ${JSON.stringify(loaded)}) if (!(await cache.match(file))) missing.push(file);
      return missing;
    })()`);
    check(loaded.length > 10 && notKept.length === 0, 'the worker\'s cache holds every file the page loaded (' + loaded.length + ' files' + (notKept.length ? '; not ' + notKept.join(', ') : '') + ')');

    // From here on the host is gone: a second visit starts and plays from what the worker kept.
    server.stop();
    offline = true;
    await tab.goOffline();
    const servedOnline = served.length;

    const toPage = (state) => tab.toPage(state.screen);
    const touch = (type, p) => tab.touch(type, p);

    // Time per frame on the page's one thread, against the wall time of the frames, and what
    // copying the save to the page's storage costs.
    const measure = async (what) => {
      const sample = async () => {
        const metrics = (await tab.page('Performance.getMetrics')).metrics;
        const taskMs = 1000 * metrics.find((m) => m.name === 'TaskDuration').value;
        return { taskMs, ...await tab.evaluate('({ f: Module.hexfrayFrames, b: Module.hexfrayBusyMs, t: performance.now(), c: { ...Module.FS.hexfrayCopies } })') };
      };
      const a = await sample();
      await sleep(3000);
      const b = await sample();
      const frames = b.f - a.f;
      const perFrame = (x) => (x / Math.max(1, frames)).toFixed(2);
      const copies = b.c.count - a.c.count;
      console.log('figure: ' + what + ': ' + frames + ' frames in ' + Math.round(b.t - a.t) + ' ms, ' +
        perFrame(b.b - a.b) + ' ms of the game per frame, ' + perFrame(b.taskMs - a.taskMs) +
        ' ms of the page thread per frame; ' + copies + ' copies of the save, ' +
        Math.round((b.c.bytes - a.c.bytes) / Math.max(1, frames)) + ' bytes per frame, ' +
        (copies ? ((b.c.ms - a.c.ms) / copies).toFixed(1) : '-') + ' ms to store each');
      return { frames, copies, ms: b.t - a.t };
    };
    // A battle's journal commits every frame; the page copies it out about once per gap.
    const checkBattleCopies = async (figures, what) => {
      const gap = await tab.evaluate('Module.hexfrayJournalCopyGapMs');
      check(figures.frames > 10, 'the page keeps running frames ' + what);
      check(gap > 0 && figures.copies <= Math.ceil(figures.ms / gap) + 1,
        'the save is copied out once per ' + gap + ' ms of battle, not every frame (' + figures.copies + ' copies in ' + figures.frames + ' frames ' + what + ')');
    };

    // The battle checks fight level 1, as the map opens it.
    await tab.load('?level=1');
    check(served.length === servedOnline && await tab.evaluate('!!navigator.serviceWorker.controller'),
      'a second visit with the network off starts the game from what the worker kept');
    await sleep(1500);  // the battle's start: enemies walk in, the board settles
    let state = await probe();
    const columns = state.state.board ? state.state.board.columns : null;
    check(!!columns && columns.length > 0 && Object.keys(state.tiles).length > 0, 'the board is drawn with its tiles');
    const awake = await tab.waitFor('Module.hexfrayWakeLock && !Module.hexfrayWakeLock.released', 5000, 'the wake lock').catch(() => false);
    check(awake, 'the battle keeps the screen awake');

    // The chain a player would draw once the board has settled and takes a finger.
    const path = await tab.waitFor(`(() => {
      const f = JSON.parse(Module.UTF8ToString(Module._hexfray_finger()));
      return f.points.length >= 3 && f.points;
    })()`, 20000, 'the board to take a chain').catch(() => null);
    check(!!path, 'the board opens with a chain to draw');
    const chain = (path || []).map(([x, y]) => ({ x, y }));
    state = await probe();

    const movesBefore = state.state.behaviours.GameManager.GameManager.DoneTurns;
    const savedBefore = state.state.prefs.Moves || 0;
    const css = await toPage(state);
    // A finger moves in small steps, as a real one reports it.
    let at = css(chain[0]);
    await touch('touchStart', at);
    for (const next of chain.slice(1).map(css)) {
      for (let i = 1; i <= 8; i++) {
        await touch('touchMove', { x: at.x + (next.x - at.x) * i / 8, y: at.y + (next.y - at.y) * i / 8 });
        await sleep(16);
      }
      at = next;
    }
    // The finger lifts a little after one of the battle's own copies, so that a move held back
    // with the battle's frames would wait most of a gap for its copy.
    await tab.evaluate(`new Promise((resolve) => {
      const copies = Module.FS.hexfrayCopies;
      const before = copies.count;
      const poll = setInterval(() => {
        if (copies.count === before) return;
        clearInterval(poll);
        setTimeout(resolve, 100);
      }, 5);
      setTimeout(resolve, 3000);
    })`);
    const liftedMs = await tab.evaluate('performance.now()');
    await touch('touchEnd');
    // The move is copied out in the frame that committed it, not held back as a battle's frames
    // are: when the page sees the move, its last copy was asked for after the finger lifted.
    const copiedMs = await tab.evaluate(`new Promise((resolve) => {
      const until = performance.now() + 10000;
      const watch = () => {
        const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe()));
        if ((s.state.prefs.Moves || 0) > ${savedBefore}) resolve(Module.FS.hexfrayCopies.lastMs);
        else if (performance.now() > until) resolve(null);
        else requestAnimationFrame(watch);
      };
      watch();
    })`);
    check(copiedMs !== null && copiedMs > liftedMs,
      'the move is copied out at once (asked for ' + Math.round(copiedMs - liftedMs) + ' ms after the finger lifted)');
    const counted = await tab.waitFor(probeIn(`s.state.behaviours.GameManager.GameManager.DoneTurns > ${movesBefore} && s`), 10000, 'the move to count').catch(() => null);
    check(!!counted, 'a touch drag over three tiles counts a move, offline');
    const full = await tab.waitFor('!!document.fullscreenElement', 3000, 'full screen').catch(() => false);
    check(full, 'the first touch puts the page in full screen');
    state = await probe();
    const savedAfter = state.state.prefs.Moves || 0;
    check(savedAfter === savedBefore + 1, 'the move is in the save (Moves ' + savedBefore + ' -> ' + savedAfter + ')');

    // The tab crashes soon after the move, with no chance to store anything: the move reached
    // the page's storage at once, and the battle comes back from its last copy, short of at most
    // about one gap of frames, with the move in it.
    await sleep(200);
    const before = await probe();
    const playsBefore = before.state.prefs.PlayCount || 0;
    const frameAtCrash = before.state.journal.frame;
    const crashing = tab;
    crashing.page('Page.crash').catch(() => {});
    for (let waited = 0; !crashing.crashed && waited < 5000; waited += 100) await sleep(100);
    check(crashing.crashed, 'the tab crashed');
    tab = await openTab();
    await tab.load('?level=1');
    state = await probe();
    const playsAfter = state.state.prefs.PlayCount || 0;
    const movesAfter = state.state.prefs.Moves || 0;
    check(playsBefore >= 1 && playsAfter === playsBefore && movesAfter === savedAfter,
      'a crashed tab keeps the save (PlayCount ' + playsBefore + ' -> ' + playsAfter + ', Moves ' +
      savedAfter + ' -> ' + movesAfter + ')');
    const offer = await tab.waitFor(probeIn('s.buttons.Resume'), 10000, 'the resume offer').catch(() => null);
    check(!!offer, 'the reloaded page offers to resume the battle');
    if (offer) {
      const point = (await toPage(state))({ x: offer[0], y: offer[1] });
      await touch('touchStart', point);
      await touch('touchEnd');
    }
    const resumed = await tab.waitFor(probeIn(`s.state.journal.state === 'recording' && s.state.behaviours.GameManager && s`), 10000, 'the battle to resume').catch(() => null);
    const turns = resumed ? resumed.state.behaviours.GameManager.GameManager.DoneTurns : -1;
    const lost = resumed ? frameAtCrash - resumed.state.journal.frame : NaN;
    const playing = await measure('a battle resumed');
    await checkBattleCopies(playing, 'in the resumed battle');
    const framesPerMs = playing.frames / playing.ms;
    const gap = await tab.evaluate('Module.hexfrayJournalCopyGapMs');
    check(turns === movesBefore + 1 && lost <= framesPerMs * (gap + 500),
      'the resumed battle has the move (' + turns + ' turns) and lost ' + lost + ' frames (' + Math.round(lost / framesPerMs) + ' ms)');

    // A second tab must not overwrite the first one's save: it plays without storing, and says so.
    const second = await openTab();
    await second.load();
    const told = await second.waitFor(`document.getElementById('notice').classList.contains('shown') && document.getElementById('notice').textContent`, 5000, 'the second tab\'s notice').catch(() => '');
    check(/another tab/.test(told), 'a second tab plays without saving and says so (' + told + ')');
    await second.close();
    await browser.send('Target.activateTarget', { targetId: tab.targetId });

    // The worst case: every frame drawn whether it changed or not, in a battle whose pause
    // button takes a press at once (no lesson, no opening dialog). The battle resumed above is
    // given up first: a page left in the middle of one offers it again instead of the level
    // asked for.
    await tab.load('?level=7&redraw=1');
    const giveUp = await tab.waitFor(probeIn('s.buttons.GiveUp'), 10000, 'the resume offer').catch(() => null);
    if (giveUp) {
      const point = (await toPage(await probe()))({ x: giveUp[0], y: giveUp[1] });
      await touch('touchStart', point);
      await touch('touchEnd');
      await tab.waitFor(probeIn('!s.buttons.GiveUp'), 5000, 'the offer to go').catch(() => null);
    }
    await tab.load('?level=7&redraw=1');
    await sleep(1500);
    check((await probe()).state.level.ActiveLevel.Index === 7, 'the page opens the level its address asks for');
    check((await measure('every frame drawn')).frames > 10, 'the page runs frames drawing every one');

    // Another app in front: the battle pauses, the save is copied out at once, the sound stops
    // and the screen may sleep; back in front the pause panel waits, and Resume plays on.
    const paused = probeIn('s.state.timeScale === 0 && s.buttons.Resume');
    const copiesBefore = await tab.evaluate('Module.FS.hexfrayCopies.count');
    const inFront = await openPhoneTab(browser, { ...screen, scale: 2, logs });
    await browser.send('Target.activateTarget', { targetId: inFront.targetId });
    const away = await tab.waitFor(`document.visibilityState === 'hidden' && {
      copies: Module.FS.hexfrayCopies.count, sound: Module.SDL2.audioContext.state, lock: !!Module.hexfrayWakeLock }`, 5000, 'the page to be hidden').catch(() => null);
    check(!!away && away.copies > copiesBefore, 'a hidden page copies its save out at once (' + (away ? away.copies - copiesBefore : 0) + ' copies)');
    check(!!away && away.sound === 'suspended' && !away.lock, 'a hidden page stops its sound and lets the screen sleep (' + (away && away.sound) + ')');
    await browser.send('Target.activateTarget', { targetId: tab.targetId });
    await inFront.close();
    const resume = await tab.waitFor(paused, 5000, 'the pause panel').catch(() => null);
    check(!!resume, 'back in front, the battle waits paused');
    check(await tab.waitFor(`Module.SDL2.audioContext.state === 'running'`, 5000, 'the sound').catch(() => false), 'the sound plays on');
    const pressResume = async (at) => {
      const point = (await toPage(await probe()))({ x: at[0], y: at[1] });
      await touch('touchStart', point);
      await touch('touchEnd');
    };
    if (resume) await pressResume(resume);
    check(await tab.waitFor('Module.hexfrayWakeLock && !Module.hexfrayWakeLock.released', 5000, 'the wake lock').catch(() => false),
      'Resume plays on with the screen kept awake');

    // Turned sideways where the browser does not keep the page upright: a notice asks to turn
    // the phone back, and the battle waits meanwhile.
    const sideways = { width: screen.height, height: screen.width, deviceScaleFactor: 2, mobile: true, screenOrientation: { type: 'landscapePrimary', angle: 90 } };
    await tab.page('Emulation.setDeviceMetricsOverride', sideways);
    const turned = await tab.waitFor(`getComputedStyle(document.getElementById('turn')).display !== 'none'`, 3000, 'the turn notice').catch(() => false);
    const turnedPause = await tab.waitFor(paused, 5000, 'the pause').catch(() => null);
    check(turned && !!turnedPause && !(await tab.evaluate('!!Module.hexfrayWakeLock')), 'a phone turned sideways is asked to turn back, and the battle waits');
    if (screenshotPath) {
      const picture = await tab.page('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(screenshotPath.replace(/\.png$/, '') + '-turned.png', Buffer.from(picture.data, 'base64'));
    }
    await tab.page('Emulation.setDeviceMetricsOverride', { ...screen, deviceScaleFactor: 2, mobile: true, screenOrientation: { type: 'portraitPrimary', angle: 0 } });
    check(await tab.waitFor(`getComputedStyle(document.getElementById('turn')).display === 'none'`, 3000, 'the notice to go').catch(() => false),
      'turned upright, the game shows again');
    if (screenshotPath) {
      const picture = await tab.page('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(screenshotPath.replace(/\.png$/, '') + '-paused.png', Buffer.from(picture.data, 'base64'));
    }

    // The next build put up on the host. The open page keeps its own; a worker half put up (its
    // page still the old one) is refused; a whole one is kept beside the old and takes over
    // once no page of the old one is open, and the old one's files go.
    await tab.close();
    const updated = async (folder) => {
      server = await serve(folder, { port });
      const t = await openTab();
      await t.load();
      // The browser may have begun the check on its own as the page opened.
      const outcome = await t.evaluate(`new Promise((resolve) => {
        const follow = (worker) => {
          const look = () => {
            if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
          };
          worker.addEventListener('statechange', look);
          look();
        };
        navigator.serviceWorker.getRegistration().then((registration) => {
          if (registration.waiting) return follow(registration.waiting);
          if (registration.installing) return follow(registration.installing);
          registration.addEventListener('updatefound', () => follow(registration.installing));
          registration.update().catch((error) => resolve('update failed: ' + error.message));
        });
        setTimeout(() => resolve('nothing new'), 20000);
      })`);
      const caches = await t.evaluate(`caches.keys()`);
      const page = await t.evaluate(`document.querySelector('meta[name="hexfray-build"]').content`);
      return { tab: t, outcome, caches, page };
    };
    offline = false;
    const half = nextBuild(site, false);
    builds.push(half.folder);
    let next = await updated(half.folder);
    check(next.outcome === 'redundant' && next.caches.length === 1 && next.caches[0] === 'hexfray-' + half.was,
      'a build half put up on the host is not kept (' + next.outcome + '; ' + next.caches.join(', ') + ')');
    await next.tab.close();
    server.stop();
    const whole = nextBuild(site, true);
    builds.push(whole.folder);
    next = await updated(whole.folder);
    check(next.outcome === 'installed' && next.page === half.was && next.caches.length === 2,
      'the next build is kept whole beside the one the open page plays (' + next.outcome + '; page ' + next.page + '; ' + next.caches.join(', ') + ')');
    await next.tab.close();
    await sleep(500);  // the old build's last page is gone: the new one takes over
    tab = await openTab();
    await tab.load();
    const after = await tab.evaluate(`caches.keys().then((names) => ({ names, page: document.querySelector('meta[name="hexfray-build"]').content }))`);
    check(after.page === whole.version && after.names.length === 1 && after.names[0] === 'hexfray-' + whole.version,
      'the next visit plays the new build alone (page ' + after.page + '; ' + after.names.join(', ') + ')');
  } catch (error) {
    check(false, String(error && error.message || error));
  } finally {
    clearTimeout(timeout);
    if (failed || process.env.HEXFRAY_SMOKE_LOG === '1') console.log(logs.slice(-40).join('\n'));
    await browser.close();
    server.stop();
    for (const folder of builds) fs.rmSync(folder, { recursive: true, force: true });
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main();
