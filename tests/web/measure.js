// What the page costs a phone: headless Chromium as a mid-range phone (a 412 x 915 CSS-pixel
// screen at 2.625 device pixels, touch, the CPU slowed 4 x, a fast-4G link) plays the game as a
// player does, and the figures are printed: a measurement, not a test. Each run is a first
// visit in a fresh browser: navigation to the first frame and what was fetched before it, how
// soon a touch is answered from then on, then a session of real play (the menu at rest, the map
// scrolled by a finger, battles fought with touch chains where the game's bot would draw them,
// level after level through the end panels and the map), the frames of each and the tab's
// memory over the session; last the same page visited again with a warm cache. One more first
// visit then plays for --memory-seconds (ten minutes; 0 leaves it out), for the tab's memory over
// a long session.
// Usage: node tests/web/measure.js SITE_DIR [--runs N] [--seconds S] [--memory-seconds S]
//        [--files plain|gzip] [--renderer default|software|gpu] [--cpu RATE] [--net fast4g|none]
//        [--shots DIR]
'use strict';

const fs = require('fs');
const path = require('path');
const { Browser, openTab, serve, sleep } = require('./cdp');

const options = { runs: 3, seconds: 180, 'memory-seconds': 600, files: 'plain', renderer: 'default', cpu: 4, net: 'fast4g', shots: '' };
const site = process.argv[2];
for (let i = 3; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || process.argv[i + 1] === undefined) {
    console.error('measure: unknown option ' + process.argv[i]);
    process.exit(2);
  }
  options[key] = typeof options[key] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node tests/web/measure.js SITE_DIR [--runs N] [--seconds S] ...');
  process.exit(2);
}

const phone = { width: 412, height: 915, scale: 2.625 };
// A fast-4G link as the browser's own presets give it.
const links = {
  fast4g: { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 },
  none: null,
};
// The targets every figure is read against.
const targets = { firstFrameMs: 3000, answerMs: 100, p95Ms: 16.7, longestMs: 50, memoryMb: 100 };
// Animation frames come at the display's beat, give or take the browser's clock: a frame within
// this much of the target was on time.
const frameClockMs = 1;

// Installed before the page's own scripts: every animation frame's time with the scene the game
// last drew and the frames it has presented, the long tasks, and when the game answers a touch.
const recorder = `(() => {
  const hx = window.hexfrayMeasure = { frames: [], longTasks: [], phase: '', touches: [] };
  const tick = (t) => {
    const m = window.Module || {};
    hx.frames.push([t, hx.phase, m.hexfrayScene || '', m.hexfrayPresented || 0, m.hexfrayFrames || 0, m.hexfrayBusyMs || 0]);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) hx.longTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  // A touch is answered by the end of the game's first frame that began after it: that frame
  // reads it, and what it draws shows the answer.
  window.addEventListener('touchstart', (e) => {
    const m = window.Module || {};
    const touch = { at: performance.now(), frames: m.hexfrayFrames || 0, answered: null };
    hx.touches.push(touch);
    const look = () => {
      if ((window.Module.hexfrayFrames || 0) > touch.frames + 1) touch.answered = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, true);
})()`;

const mb = (bytes) => (bytes / 1048576).toFixed(1);
const percentile = (sorted, p) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;

// The frames of one phase: the gaps between animation frames, leaving out each scene's load (from
// the frame that shows a new scene's name until the game has presented it) and what follows a
// touch the script itself waited on.
function frameFigures(frames, phase) {
  const gaps = [];
  let busy = 0;
  let gameFrames = 0;
  let loadingUntil = -1;
  for (let i = 1; i < frames.length; i++) {
    const [t, p, scene, presented, count, busyMs] = frames[i];
    const before = frames[i - 1];
    if (scene !== before[2]) loadingUntil = presented + 1;
    if (p !== phase || before[1] !== phase) continue;
    if (presented <= loadingUntil) continue;
    gaps.push(t - before[0]);
    busy += busyMs - before[5];
    gameFrames += count - before[4];
  }
  const sorted = gaps.slice().sort((a, b) => a - b);
  const over = (ms) => sorted.length ? Math.round(100 * sorted.filter((g) => g > ms + 0.5).length / sorted.length) : NaN;
  return {
    frames: gaps.length,
    median: percentile(sorted, 0.5),
    p95: percentile(sorted, 0.95),
    longest: sorted.length ? sorted[sorted.length - 1] : NaN,
    over16: over(16.7),
    over33: over(33.3),
    busy: busy / Math.max(1, gameFrames),
  };
}

function describeFrames(what, f) {
  return what + ': ' + f.frames + ' frames, median ' + f.median.toFixed(1) + ' ms, 95th percentile ' +
    f.p95.toFixed(1) + ' ms, longest ' + f.longest.toFixed(0) + ' ms, ' + f.over16 + ' % over 16.7 ms, ' +
    f.over33 + ' % over 33 ms, the game ' + f.busy.toFixed(1) + ' ms a frame';
}

async function measureRun(run, seconds) {
  const served = [];
  const server = await serve(site, { precompressed: options.files === 'gzip', log: served });
  const url = 'http://127.0.0.1:' + server.address().port + '/index.html' + (options.renderer === 'default' ? '' : '?renderer=' + options.renderer);
  const browser = new Browser({ width: phone.width, height: phone.height, webgl: options.renderer !== 'software' });
  const logs = [];
  const result = { run };
  try {
    const tab = await openTab(browser, { ...phone, logs });
    // What came over the link, and when, on the browser's clock.
    const requests = new Map();
    tab.events.push((m) => {
      if (m.method === 'Network.requestWillBeSent') requests.set(m.params.requestId, { url: m.params.request.url, start: m.params.timestamp, type: m.params.type });
      if (m.method === 'Network.loadingFinished' && requests.has(m.params.requestId))
        Object.assign(requests.get(m.params.requestId), { end: m.params.timestamp, bytes: m.params.encodedDataLength });
    });
    await tab.page('Network.enable');
    if (links[options.net]) await tab.page('Network.emulateNetworkConditions', links[options.net]);
    await tab.page('Emulation.setCPUThrottlingRate', { rate: options.cpu });
    await tab.page('Page.addScriptToEvaluateOnNewDocument', { source: recorder });
    const finger = async () => JSON.parse(await tab.evaluate('Module._hexfray_finger ? Module.UTF8ToString(Module._hexfray_finger()) : "{}"'));
    const phase = (name) => tab.evaluate(`window.hexfrayMeasure.phase = ${JSON.stringify(name)}`);
    const shot = async (name) => {
      if (!options.shots) return;
      const picture = await tab.page('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(options.shots, 'run' + run + '-' + name + '.png'), Buffer.from(picture.data, 'base64'));
    };

    // The first visit: navigation to the first frame, and a touch sent the moment it is shown.
    await tab.page('Page.navigate', { url });
    const firstFrameMs = await tab.evaluate(`new Promise((resolve) => {
      const look = () => window.Module && Module.hexfrayFirstFrameMs ? resolve(Module.hexfrayFirstFrameMs) : requestAnimationFrame(look);
      look();
    })`);
    await tab.touch('touchStart', { x: phone.width / 2, y: 60 });
    await tab.touch('touchEnd');
    result.firstFrameMs = firstFrameMs;
    const documentStart = Math.min(...[...requests.values()].map((r) => r.start));
    let before = 0;
    for (const r of requests.values()) if (r.end !== undefined && (r.end - documentStart) * 1000 <= firstFrameMs) before += r.bytes;
    result.bytesBeforeFirstFrame = before;
    console.log(`figure: run ${run}: first frame ${Math.round(firstFrameMs)} ms after navigation, ${mb(before)} MB fetched before it`);
    await shot('first-frame');

    // Play as soon as the menu shows it; the first touch's answer is read meanwhile.
    const css = await tab.toPage((await finger()).screen);
    let menu;
    for (;;) {
      menu = await finger();
      if (menu.buttons && menu.buttons.Play && menu.scene.startsWith('Menu')) break;
      await sleep(50);
    }
    const playShownMs = await tab.evaluate('performance.now()');
    await tab.touch('touchStart', css({ x: menu.buttons.Play[0], y: menu.buttons.Play[1] }));
    await tab.touch('touchEnd');
    const firstScene = menu.scene;
    await tab.waitFor(`window.Module.hexfrayScene && window.Module.hexfrayScene !== ${JSON.stringify(firstScene)}`, 60000, 'Play to open the first battle');
    const answers = await tab.evaluate('window.hexfrayMeasure.touches');
    result.firstTouchAnswerMs = answers[0] && answers[0].answered ? answers[0].answered - answers[0].at : NaN;
    const playAnswerMs = answers[1] && answers[1].answered ? answers[1].answered : NaN;
    const battleShownMs = await tab.evaluate('performance.now()');
    result.playAnswerMs = playAnswerMs - answers[1].at;
    const longAfter = (await tab.evaluate('window.hexfrayMeasure.longTasks')).filter(([start]) => start >= firstFrameMs);
    result.longTasksAfterFirstFrame = longAfter;
    console.log(`figure: run ${run}: a touch at the first frame answered in ${result.firstTouchAnswerMs.toFixed(0)} ms; ` +
      `Play shown at ${Math.round(playShownMs)} ms, its touch answered in ${result.playAnswerMs.toFixed(0)} ms, ` +
      `the first battle shown at ${Math.round(battleShownMs)} ms; ` +
      `${longAfter.length} long tasks from the first frame on, the longest ${Math.round(Math.max(0, ...longAfter.map((l) => l[1])))} ms`);

    // The session: the player's route, level after level, for the time asked.
    const memory = [];
    const sampleMemory = async () => {
      const heap = await tab.page('Runtime.getHeapUsage');
      const wasm = await tab.evaluate('Module.HEAP8 ? Module.HEAP8.length : (typeof wasmMemory !== "undefined" ? wasmMemory.buffer.byteLength : 0)');
      memory.push({ at: Date.now(), js: heap.usedSize, wasm });
    };
    const sessionStart = Date.now();
    const sessionEnd = sessionStart + seconds * 1000;
    let lastSample = 0;
    let lastProgress = Date.now();
    let battles = 0;
    let wins = 0;
    let mapVisits = 0;
    let menuRested = false;
    const tap = async (at) => {
      const p = css({ x: at[0], y: at[1] });
      await tab.touch('touchStart', p);
      await tab.touch('touchEnd');
      lastProgress = Date.now();
    };
    const drag = async (from, to, steps) => {
      await tab.touch('touchStart', from);
      for (let i = 1; i <= steps; i++) {
        await tab.touch('touchMove', { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
        await sleep(16);
      }
      await tab.touch('touchEnd');
    };
    let inBattle = false;
    while (Date.now() < sessionEnd) {
      if (Date.now() - lastSample > 5000) {
        lastSample = Date.now();
        await sampleMemory();
      }
      const now = await finger();
      const b = now.buttons || {};
      if (now.points && now.points.length) {
        // A chain, or one tap on a lesson's control or a direction bomb, where the bot would.
        if (!inBattle) {
          inBattle = true;
          ++battles;
          await shot('battle-' + battles);
        }
        await phase('battle');
        const points = now.points.map((p) => css({ x: p[0], y: p[1] }));
        if (points.length === 1) {
          await tab.touch('touchStart', points[0]);
          await tab.touch('touchEnd');
        } else {
          await tab.touch('touchStart', points[0]);
          for (let k = 1; k < points.length; k++) {
            const [a, c] = [points[k - 1], points[k]];
            for (let i = 1; i <= 6; i++) {
              await tab.touch('touchMove', { x: a.x + (c.x - a.x) * i / 6, y: a.y + (c.y - a.y) * i / 6 });
              await sleep(16);
            }
          }
          await tab.touch('touchEnd');
        }
        lastProgress = Date.now();
        await sleep(300);
        continue;
      }
      if (b.MapButton || b.NextButton || b.ReplayButton) {
        await phase('');
        if (inBattle) {
          inBattle = false;
          if (b.NextButton) ++wins;
          await shot('end-' + battles);
        }
        // Every other win goes on through the map, so the map is scrolled on the way.
        await tap(b.NextButton && battles % 2 === 1 ? b.NextButton : b.MapButton || b.ReplayButton);
        await sleep(500);
        continue;
      }
      if (now.scene.startsWith('Menu') && b.Play && b.Tournament && !menuRested) {
        // The home page at rest, then on to the map.
        await sleep(1000);
        await phase('menu');
        await sleep(5000);
        await phase('');
        menuRested = true;
        await tap(b.Play);
        await sleep(1000);
        continue;
      }
      const levels = Object.keys(b).filter((name) => /^Level\d+$/.test(name));
      if (now.scene.startsWith('Menu') && levels.length && !b.Close && !menuRested && b.Home) {
        await tap(b.Home);  // the home page, once, to be measured at rest
        await sleep(1000);
        continue;
      }
      if (now.scene.startsWith('Menu') && levels.length && !b.Close) {
        // The map: it scrolls to its anchor at every opening; a finger then scrolls it both ways.
        ++mapVisits;
        await sleep(2500);
        await phase('map');
        const middle = { x: phone.width / 2, y: phone.height / 2 };
        for (let k = 0; k < 2; k++) {
          await drag({ x: middle.x, y: middle.y - 250 }, { x: middle.x, y: middle.y + 250 }, 12);
          await sleep(600);
          await drag({ x: middle.x, y: middle.y + 250 }, { x: middle.x, y: middle.y - 250 }, 12);
          await sleep(600);
        }
        await phase('');
        await shot('map-' + mapVisits);
        // The level to play next: the anchor the map keeps, one past the last won.
        const state = JSON.parse(await tab.evaluate('Module.UTF8ToString(Module._hexfray_probe())')).state;
        const next = Math.max(1, Math.min(120, (state.prefs.LastLevel || 0) + 1));
        const button = (await finger()).buttons['Level' + next];
        if (button) await tap(button);
        await sleep(800);
        continue;
      }
      if (b.Play && b.Close) {
        await tap(b.Play);  // the level's panel
        await sleep(500);
        continue;
      }
      for (const name of ['OkButton', 'ContinueButton', 'Ok', 'Resume']) {
        if (b[name]) {
          await tap(b[name]);
          break;
        }
      }
      if (Date.now() - lastProgress > 30000) {
        console.log('note: run ' + run + ': the session is stuck in ' + now.scene + ' with ' + Object.keys(b).join(', '));
        await shot('stuck');
        break;
      }
      await sleep(150);
    }
    await phase('');
    await sampleMemory();
    const recorded = await tab.evaluate('window.hexfrayMeasure.frames');
    result.frames = {};
    for (const p of ['menu', 'map', 'battle']) {
      result.frames[p] = frameFigures(recorded, p);
      console.log(`figure: run ${run}: ${describeFrames(p === 'menu' ? 'the menu at rest' : p === 'map' ? 'the map scrolled by a finger' : 'battles with touch chains', result.frames[p])}`);
    }
    const total = memory.map((m) => m.js + m.wasm);
    const minute = memory.filter((m) => m.at - sessionStart <= 60000);
    const late = memory.filter((m) => m.at - sessionStart >= (seconds - 60) * 1000);
    const top = (list) => Math.max(...list.map((m) => m.js + m.wasm));
    result.memoryMaxMb = Math.max(...total) / 1048576;
    result.memoryFirstMinuteMb = top(minute) / 1048576;
    result.memoryLastMinuteMb = top(late.length ? late : memory) / 1048576;
    const last = memory[memory.length - 1];
    console.log(`figure: run ${run}: ${battles} battles (${wins} won), the map opened ${mapVisits} times in ${Math.round((Date.now() - sessionStart) / 1000)} s; ` +
      `the tab's memory at most ${mb(Math.max(...total))} MB (at the end JS heap ${mb(last.js)} MB + wasm ${mb(last.wasm)} MB), ` +
      `at most ${result.memoryFirstMinuteMb.toFixed(1)} MB in the first minute and ${result.memoryLastMinuteMb.toFixed(1)} MB in the last`);
    result.battles = battles;

    // A second visit: the same page with the browser's cache warm.
    await tab.page('Page.navigate', { url });
    result.warmFirstFrameMs = await tab.evaluate(`new Promise((resolve) => {
      const look = () => window.Module && Module.hexfrayFirstFrameMs ? resolve(Module.hexfrayFirstFrameMs) : requestAnimationFrame(look);
      look();
    })`);
    console.log(`figure: run ${run}: a second visit draws its first frame at ${Math.round(result.warmFirstFrameMs)} ms`);
    const renderer = await tab.evaluate('window.Module && Module.hexfrayRenderer || "unknown"');
    result.renderer = renderer;
  } catch (error) {
    console.log('note: run ' + run + ' failed: ' + (error && error.stack || error));
    console.log(logs.slice(-30).join('\n'));
    result.failed = true;
  } finally {
    await browser.close();
    server.close();
  }
  return result;
}

async function main() {
  if (options.shots) fs.mkdirSync(options.shots, { recursive: true });
  console.log(`measure: ${options.runs} runs, ${options.files} files, CPU slowed ${options.cpu} x, link ${options.net}, ` +
    `${phone.width} x ${phone.height} CSS pixels at ${phone.scale}, touch, ${options.renderer} asked for, ${options.seconds} s of play each` +
    (options['memory-seconds'] > 0 ? `, then one session of ${options['memory-seconds']} s for the memory` : ''));
  const results = [];
  for (let run = 1; run <= options.runs; run++) results.push(await measureRun(run, options.seconds));
  const long = options['memory-seconds'] > 0 ? await measureRun(options.runs + 1, options['memory-seconds']) : null;
  // One line per figure: each run's value against its target.
  const rows = [
    ['navigation to the first frame (ms)', (r) => r.firstFrameMs, targets.firstFrameMs],
    ['a touch at the first frame answered in (ms)', (r) => r.firstTouchAnswerMs, targets.answerMs],
    ['Play answered in (ms)', (r) => r.playAnswerMs, targets.answerMs],
    ['battle frames, 95th percentile (ms)', (r) => r.frames.battle.p95, targets.p95Ms],
    ['battle frames, longest outside a scene load (ms)', (r) => r.frames.battle.longest, targets.longestMs],
    ['map scrolling frames, 95th percentile (ms)', (r) => r.frames.map.p95, targets.p95Ms],
    ['map scrolling frames, longest (ms)', (r) => r.frames.map.longest, targets.longestMs],
    ['menu at rest frames, 95th percentile (ms)', (r) => r.frames.menu.p95, targets.p95Ms],
    ['menu at rest frames, longest (ms)', (r) => r.frames.menu.longest, targets.longestMs],
    ['the tab\'s memory, most (MB)', (r) => r.memoryMaxMb, targets.memoryMb],
    // Flat: the last minute's most within a twentieth of the first minute's.
    ['the tab\'s memory, last minute over first (%)', (r) => 100 * (r.memoryLastMinuteMb / r.memoryFirstMinuteMb - 1), 5],
    ['MB fetched before the first frame', (r) => r.bytesBeforeFirstFrame / 1048576, null],
    ['a second visit\'s first frame (ms)', (r) => r.warmFirstFrameMs, null],
  ];
  // The long session's memory, read the same way.
  const longRows = long ? [
    [`the tab's memory over ${options['memory-seconds']} s of play, most (MB)`, (r) => r.memoryMaxMb, targets.memoryMb],
    [`the tab's memory over ${options['memory-seconds']} s of play, last minute over first (%)`, (r) => 100 * (r.memoryLastMinuteMb / r.memoryFirstMinuteMb - 1), 5],
  ] : [];
  console.log('summary (' + options.files + ' files, renderer ' + results.map((r) => r.renderer).join('/') + '):');
  for (const [what, value, target, of] of rows.concat(longRows.map((row) => row.concat([[long]])))) {
    const values = (of || results).map((r) => {
      try { return value(r); } catch (e) { return NaN; }
    });
    const shown = values.map((v) => Number.isFinite(v) ? (Math.abs(v) >= 100 ? Math.round(v) : v.toFixed(1)) : '-').join(', ');
    const slack = target === targets.p95Ms ? frameClockMs : 0;
    const verdict = target === null ? '' : values.every((v) => Number.isFinite(v) && v <= target + slack + 1e-9) ? '  (target ' + target + ': met)' : '  (target ' + target + ': NOT met)';
    console.log('  ' + what + ': ' + shown + verdict);
  }
  process.exit(results.concat(long ? [long] : []).some((r) => r.failed) ? 1 : 0);
}

main();
