// A save that moves between phones, in headless Chromium through the DevTools protocol: on one
// browser the page's Settings change the game speed and Export downloads the save; on another,
// with storage of its own, Import takes the file the player picks (through the page's file
// chooser) and the game speed comes with it, while a file that is no save is refused. On the
// way, a touch screen's page offers the Vibration switch and a chain makes the phone vibrate.
// Usage: node tests/web/savefile.js SITE_DIR
// Environment: HEXFRAY_CHROMIUM (default: chromium on PATH); HEXFRAY_SMOKE_LOG=1 prints the
// page's console.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, openTab, serve, sleep } = require('./cdp');

const site = process.argv[2];
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: node tests/web/savefile.js SITE_DIR');
  process.exit(2);
}
const screen = { width: 412, height: 915 };

let passed = 0;
let failed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
}

// A phone of its own: a browser with its own storage, and its page open on the home page.
async function phone(url, logs) {
  const browser = new Browser({ ...screen });
  const tab = await openTab(browser, { ...screen, scale: 2, logs });
  // What the page hands on as a download, and how often the phone is asked to vibrate.
  await tab.page('Page.addScriptToEvaluateOnNewDocument', { source: `
    window.hexfrayTest = { downloads: [], pulses: [] };
    const made = URL.createObjectURL;
    URL.createObjectURL = (blob) => { const url = made(blob); window.hexfrayTest.blobs = { ...window.hexfrayTest.blobs, [url]: blob }; return url; };
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (this.download) window.hexfrayTest.downloads.push({ name: this.download, blob: window.hexfrayTest.blobs[this.href] });
      return click.call(this);
    };
    navigator.vibrate = (ms) => { window.hexfrayTest.pulses.push(ms); return true; };
  ` });
  await tab.page('Page.setInterceptFileChooserDialog', { enabled: true });
  await tab.page('Page.navigate', { url });
  await tab.waitFor('window.Module && Module.hexfrayFirstFrameMs', 60000, 'the first frame');
  tab.probe = async () => JSON.parse(await tab.evaluate('Module.UTF8ToString(Module._hexfray_probe())'));
  // Presses the button of that name where it is shown, as a finger does.
  tab.press = async (name) => {
    const shown = await tab.waitFor(`(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe()));
      return s.buttons[${JSON.stringify(name)}] && s;
    })()`, 10000, 'the button ' + name);
    const at = (await tab.toPage(shown.screen))({ x: shown.buttons[name][0], y: shown.buttons[name][1] });
    await tab.touch('touchStart', at);
    await sleep(30);
    await tab.touch('touchEnd');
    await sleep(300);
  };
  // The start's loading bar, then its advert, which a tap puts away, then the home page.
  await tab.waitFor(`(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe()));
    return s.state.scene === 'MenuAncient' && !!s.state.behaviours.HouseAdvert;
  })()`, 10000, 'the start\'s advert').catch(() => null);
  const screenOf = (await tab.probe()).screen;
  const middle = (await tab.toPage(screenOf))({ x: screenOf[0] / 2, y: screenOf[1] / 2 });
  await tab.touch('touchStart', middle);
  await tab.touch('touchEnd');
  await sleep(300);
  return { browser, tab };
}

async function main() {
  const server = await serve(site);
  const url = 'http://127.0.0.1:' + server.address().port + '/index.html';
  const logs = [];
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfray-savefile-'));
  const browsers = [];
  const timeout = setTimeout(() => {
    console.log('FAILED: the save file test ran out of time');
    console.log(logs.slice(-20).join('\n'));
    Promise.all(browsers.map((b) => b.close())).finally(() => process.exit(1));
  }, 240000);
  try {
    const one = await phone(url, logs);
    browsers.push(one.browser);
    await one.tab.press('Settings');
    let state = await one.tab.probe();
    check(state.state.behaviours.Vibration && state.state.behaviours.Vibration.VibrationSwitch.Offered,
      'a touch screen\'s page offers the Vibration switch');
    await one.tab.press('Speed4');
    await one.tab.press('Export');
    const download = await one.tab.waitFor(`(async () => {
      const d = window.hexfrayTest.downloads[0];
      if (!d || !d.blob) return null;
      const bytes = new Uint8Array(await d.blob.arrayBuffer());
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      return { name: d.name, base64: btoa(text) };
    })()`, 10000, 'the download');
    const saved = Buffer.from(download.base64, 'base64');
    check(download.name === 'hexfray-save.db' && saved.subarray(0, 15).toString() === 'SQLite format 3' &&
      saved.readUInt32BE(68) === 0x48584652, 'Export downloads the save as "hexfray-save.db" (' + saved.length + ' bytes)');
    const file = path.join(work, 'from-the-old-phone.db');
    fs.writeFileSync(file, saved);
    fs.writeFileSync(path.join(work, 'notes.txt'), 'not a save');

    // A chain released on a battle's board is felt.
    await one.tab.page('Page.navigate', { url: url + '?level=7' });
    await one.tab.waitFor('window.Module && Module.hexfrayFirstFrameMs', 60000, 'the battle');
    const chain = await one.tab.waitFor(`(() => {
      const f = JSON.parse(Module.UTF8ToString(Module._hexfray_finger()));
      return f.points.length >= 3 && f;
    })()`, 20000, 'a chain to draw');
    const css = await one.tab.toPage(chain.screen);
    const points = chain.points.map(([x, y]) => css({ x, y }));
    await one.tab.touch('touchStart', points[0]);
    for (const p of points.slice(1)) {
      await sleep(50);
      await one.tab.touch('touchMove', p);
    }
    await one.tab.touch('touchEnd');
    const pulses = await one.tab.waitFor('window.hexfrayTest.pulses.length && window.hexfrayTest.pulses', 5000, 'a pulse').catch(() => []);
    check(pulses.length === 1, 'a released chain makes the phone vibrate (' + JSON.stringify(pulses) + ')');

    // The other phone: its own storage, and the files the player brought.
    const two = await phone(url, logs);
    browsers.push(two.browser);
    const pick = async (chosen) => {
      const opened = new Promise((resolve) => two.tab.events.push((m) => {
        if (m.method === 'Page.fileChooserOpened') resolve(m.params);
      }));
      await two.tab.press('Import');
      const chooser = await Promise.race([opened, sleep(5000).then(() => null)]);
      check(!!chooser, 'Import opens the page\'s file chooser');
      if (chooser) await two.tab.page('DOM.setFileInputFiles', { files: [chosen], backendNodeId: chooser.backendNodeId });
    };
    await two.tab.press('Settings');
    await pick(path.join(work, 'notes.txt'));
    const refused = await two.tab.waitFor(`(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe()));
      return s.buttons.Ok && !s.buttons.Cancel && s;
    })()`, 10000, 'the refusal').catch(() => null);
    check(!!refused && (refused.state.prefs.GameSpeed || 1) === 1, 'a file that is no save is refused and changes nothing');
    await two.tab.press('Ok');
    await pick(file);
    await two.tab.waitFor(`JSON.parse(Module.UTF8ToString(Module._hexfray_probe())).buttons.Cancel`, 10000, 'the question');
    await two.tab.press('Import');
    const imported = await two.tab.waitFor(`(() => {
      const s = JSON.parse(Module.UTF8ToString(Module._hexfray_probe()));
      return s.state.prefs.GameSpeed === 4 && s;
    })()`, 10000, 'the imported save').catch(() => null);
    check(!!imported, 'the save picked on the other phone is imported, its game speed with it');
  } catch (error) {
    check(false, String(error && error.message || error));
  } finally {
    clearTimeout(timeout);
    if (failed || process.env.HEXFRAY_SMOKE_LOG === '1') console.log(logs.slice(-40).join('\n'));
    for (const browser of browsers) await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

main();
