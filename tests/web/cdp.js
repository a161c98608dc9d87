// A small client of Chromium's DevTools protocol: starts Debian's headless chromium with a
// profile folder, opens pages, sends commands and waits for events. Uses Debian's node-ws.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
let WebSocket;
try {
  WebSocket = require('ws');
} catch (e) {
  WebSocket = require('/usr/share/nodejs/ws');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Session {
  constructor(ws) {
    this.ws = ws;
    this.id = 0;
    this.pending = new Map();
    this.listeners = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id !== undefined) {
        const p = this.pending.get(msg.id);
        if (!p) return;
        this.pending.delete(msg.id);
        if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
        else p.resolve(msg.result);
      } else {
        for (const l of this.listeners.slice()) l(msg);
      }
    });
  }
  send(method, params = {}) {
    const id = ++this.id;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }
  on(fn) {
    this.listeners.push(fn);
    return () => (this.listeners = this.listeners.filter((l) => l !== fn));
  }
  // Waits for an event whose method is `method` and that `pred` accepts.
  waitEvent(method, pred = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const t = setTimeout(() => {
        off();
        reject(new Error(`timed out waiting for ${method}`));
      }, timeoutMs);
      const off = this.on((m) => {
        if (m.method === method && pred(m.params)) {
          clearTimeout(t);
          off();
          resolve(m.params);
        }
      });
    });
  }
  close() {
    try {
      this.ws.close();
    } catch (e) {}
  }
}

function getJson(port, p, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: p, method }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => {
        try {
          resolve(JSON.parse(body));
        } catch (e) {
          reject(new Error(`bad answer from ${p}: ${body}`));
        }
      });
    });
    req.on('error', reject);
    req.end();
  });
}

function connect(url) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
    ws.on('open', () => resolve(new Session(ws)));
    ws.on('error', reject);
  });
}

class Browser {
  // profile: a folder kept between launches (IndexedDB, the service worker's cache).
  static async launch(profile, extraArgs = []) {
    const bin = process.env.CHROMIUM || 'chromium';
    const args = [
      '--headless=new', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
      '--disable-backgrounding-occluded-windows', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--autoplay-policy=document-user-activation-required', `--user-data-dir=${profile}`, '--remote-debugging-port=0',
      ...extraArgs, 'about:blank',
    ];
    // Its own process group, so closing it ends its helper processes too.
    const proc = spawn(bin, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    const port = await new Promise((resolve, reject) => {
      let err = '';
      const t = setTimeout(() => reject(new Error(`chromium did not start: ${err}`)), 30000);
      proc.stderr.on('data', (d) => {
        err += d;
        const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(err);
        if (m) {
          clearTimeout(t);
          resolve(Number(m[1]));
        }
      });
      proc.on('exit', (code) => reject(new Error(`chromium exited (${code}): ${err}`)));
    });
    const b = new Browser();
    b.proc = proc;
    b.port = port;
    return b;
  }
  // A new tab with its own session; events of Page, Runtime and Network are on.
  async newPage(url = 'about:blank') {
    const t = await getJson(this.port, `/json/new?${encodeURIComponent(url)}`, 'PUT');
    const s = await connect(t.webSocketDebuggerUrl);
    s.targetId = t.id;
    s.console = [];
    s.on((m) => {
      if (m.method === 'Runtime.consoleAPICalled')
        s.console.push(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
      if (m.method === 'Runtime.exceptionThrown') s.console.push('exception: ' + JSON.stringify(m.params.exceptionDetails.exception && m.params.exceptionDetails.exception.description || m.params.exceptionDetails.text));
    });
    await s.send('Page.enable');
    await s.send('Runtime.enable');
    return s;
  }
  async closePage(s) {
    await getJson(this.port, `/json/close/${s.targetId}`).catch(() => {});
    s.close();
  }
  async close() {
    if (!this.proc || this.proc.exitCode !== null) return;
    const done = new Promise((r) => this.proc.on('exit', r));
    const group = (sig) => {
      try {
        process.kill(-this.proc.pid, sig);
      } catch (e) {}
    };
    group('SIGTERM');
    await Promise.race([done, sleep(5000)]);
    if (this.proc.exitCode === null) group('SIGKILL');
    await sleep(200);
    group('SIGKILL');  // helpers that outlived the browser
  }
}

// Evaluates an expression in the page; its value (awaited when it is a promise).
async function evaluate(s, expr) {
  const r = await s.send('Runtime.evaluate', { expression: expr, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expr}: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
  return r.result.value;
}

// Polls `expr` until it is truthy; its value.
async function waitFor(s, expr, timeoutMs = 30000, what = expr) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    let v;
    try {
      v = await evaluate(s, expr);
    } catch (e) {
      v = undefined;
    }
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}\n  console: ${s.console.slice(-15).join('\n  ')}`);
    await sleep(50);
  }
}

// Emulates a phone (or any screen): CSS size, device pixel ratio, touch.
async function emulate(s, width, height, dpr, mobile = true) {
  await s.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile });
  await s.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
}

module.exports = { Browser, Session, evaluate, waitFor, emulate, sleep };
