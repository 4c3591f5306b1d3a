// What the browser tests share: a static server for the built page, headless Chromium driven
// through the DevTools protocol on a pipe, and a tab set up as a phone.
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain',
  '.json': 'application/json', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves the page's folder as a plain static host does: each file as it is, with a validator
// and ten minutes of freshness. `precompressed` also sends FILE.gz in place of FILE to a browser
// that takes gzip, as a host set up for precompressed files does. `log` (an array) gets one row
// per response: the path and the bytes sent. `port` 0 takes any free one. `stop()` takes the
// host off the network at once, open connections and all.
function serve(site, { precompressed = false, log = null, port = 0 } = {}) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const relative = path.normalize(decodeURIComponent(url.pathname)).replace(/^[/\\.]+/, '') || 'index.html';
    const file = path.join(root, relative);
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const gzip = precompressed && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz');
    fs.readFile(gzip ? file + '.gz' : file, (error, body) => {
      if (error) {
        res.writeHead(404).end();
        return;
      }
      const tag = '"' + crypto.createHash('sha1').update(body).digest('hex').slice(0, 16) + '"';
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'max-age=600', ETag: tag, Vary: 'Accept-Encoding',
      };
      if (gzip) headers['Content-Encoding'] = 'gzip';
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, headers).end();
        if (log) log.push({ path: url.pathname, bytes: 0 });
        return;
      }
      res.writeHead(200, headers);
      res.end(body);
      if (log) log.push({ path: url.pathname, bytes: body.length });
    });
  });
  server.stop = () => {
    server.close();
    server.closeAllConnections();
  };
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// Headless Chromium on --remote-debugging-pipe: JSON messages ended by a zero byte.
class Browser {
  // `webgl`: the page's WebGL runs on the browser's software GL (this machine has no graphics
  // processor); without it the canvas gets no WebGL and the game draws in software.
  constructor({ width, height, webgl = false } = {}) {
    const binary = process.env.HEXFRAY_CHROMIUM || 'chromium';
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfray-web-'));
    const args = [
      '--headless', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--user-data-dir=' + this.profile, '--remote-debugging-pipe', '--window-size=' + width + ',' + height,
      '--autoplay-policy=no-user-gesture-required', 'about:blank',
    ];
    if (webgl) args.unshift('--use-angle=swiftshader', '--enable-unsafe-swiftshader');
    else args.unshift('--disable-gpu');
    // Chromium's sandbox refuses to start as root; nowhere else is it switched off.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.child = childProcess.spawn(binary, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    this.child.stderr.on('data', () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffered = Buffer.alloc(0);
    this.child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const listen of this.listeners) listen(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async close() {
    const gone = new Promise((resolve) => {
      if (this.child.exitCode !== null || this.child.signalCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    // Asked first; its helper processes end with it. Killed when it does not answer.
    this.send('Browser.close').catch(() => {});
    const killer = setTimeout(() => {
      try { process.kill(-this.child.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
    }, 5000);
    await gone;
    clearTimeout(killer);
    for (let attempt = 0; attempt < 10; attempt++) {
      try {
        fs.rmSync(this.profile, { recursive: true, force: true });
        return;
      } catch (e) {
        await sleep(200);  // a helper process may still be writing its last file
      }
    }
    console.log('note: the browser profile ' + this.profile + ' could not be removed');
  }
}

// A tab of its own, as a phone: a screen of `width` x `height` CSS pixels at `scale` device
// pixels to each, and touch. `logs` gets the page's console and exceptions.
async function openTab(browser, { width, height, scale, logs = [] }) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => browser.send(method, params, sessionId);
  const tab = { page, targetId, crashed: false, events: [] };
  browser.listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.consoleAPICalled')
      logs.push('console: ' + m.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
    if (m.method === 'Runtime.exceptionThrown') logs.push('exception: ' + JSON.stringify(m.params.exceptionDetails).slice(0, 400));
    if (m.method === 'Inspector.targetCrashed') tab.crashed = true;
    for (const listen of tab.events) listen(m);
  });
  await page('Runtime.enable');
  await page('Page.enable');
  await page('Performance.enable');
  await page('Inspector.enable');
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  tab.evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(expression.slice(0, 200) + ': ' + JSON.stringify(r.exceptionDetails).slice(0, 300));
    return r.result.value;
  };
  tab.waitFor = async (expression, ms, what) => {
    const until = Date.now() + ms;
    for (;;) {
      const value = await tab.evaluate(expression).catch(() => undefined);
      if (value) return value;
      if (Date.now() > until) throw new Error('waited ' + ms + ' ms for ' + what);
      await sleep(100);
    }
  };
  tab.close = () => browser.send('Target.closeTarget', { targetId });
  // Where a logical point of the game (origin bottom-left) is on the page, in CSS pixels.
  tab.toPage = async (logical) => {
    const box = await tab.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
    const [lw, lh] = logical;
    const fit = Math.min(box.w / lw, box.h / lh);
    return (p) => ({ x: box.x + (box.w - lw * fit) / 2 + p.x * fit, y: box.y + (box.h - lh * fit) / 2 + (lh - p.y) * fit });
  };
  tab.touch = (type, p) => page('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  return tab;
}

module.exports = { Browser, openTab, serve, sleep };
