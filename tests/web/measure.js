// The browser version's frame figures in headless Chromium, one browser, one run: the floor
// page (bench/web-floor.*: one full-screen opaque copy and 60 unscaled 224 px alpha sprites)
// and the game's 15-against-15 fight (?bench=fight&measure), each at 540x960 CSS pixels at
// DPR 2 and DPR 1, taken in turns so both see the same machine. Per page: the interval
// between animation frames and the frame's GPU work (a one-pixel read-back after the
// frame), mean and 95th percentile in ms; then the load of a new player's page to the
// first lobby frame on localhost and the bytes downloaded before it.
// Usage: node tests/web/measure.js SITE_DIR [OUT.json] [SECONDS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, evaluate, waitFor, emulate, sleep } = require('./cdp.js');
const { serve } = require('./server.js');

const site = path.resolve(process.argv[2] || 'build/web');
const out = process.argv[3];
const seconds = Number(process.argv[4] || 8);

const mean = (a) => a.reduce((x, y) => x + y, 0) / Math.max(a.length, 1);
const p95 = (a) => {
  const s = a.slice().sort((x, y) => x - y);
  return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] : 0;
};
const figures = (a) => ({ mean: +mean(a).toFixed(2), p95: +p95(a).toFixed(2), n: a.length });

async function floor(b, server, dpr) {
  const s = await b.newPage();
  await emulate(s, 540, 960, dpr, true);
  await s.send('Page.navigate', { url: server.url + 'bench/web-floor.html' });
  await waitFor(s, 'typeof MF_FLOOR != "undefined" && MF_FLOOR.samples.length > 120', 30000, 'the floor page');
  await evaluate(s, 'MF_FLOOR.samples.length = 0');
  await sleep(seconds * 1000);
  const samples = await evaluate(s, 'MF_FLOOR.samples');
  await b.closePage(s);
  return {
    canvas: `${samples[0].w}x${samples[0].h}`,
    interval: figures(samples.slice(1).map((x) => x.interval)),
    gpu: figures(samples.map((x) => x.gpu)),
  };
}

async function fight(b, server, dpr) {
  const s = await b.newPage();
  await emulate(s, 540, 960, dpr, true);
  await s.send('Page.navigate', { url: server.url + 'index.html?bench=fight&measure&nosw' });
  await waitFor(s, 'typeof MF != "undefined" && (() => { const r = MF.dump("bench"); return r && (r.phase === "fight" || r.phase === "failed"); })()', 90000, 'the fight');
  const report = await evaluate(s, 'MF.dump("bench")');
  if (report.phase !== 'fight') throw new Error('the fight did not start: ' + JSON.stringify(report));
  // Half a second in, both armies are on the move.
  await sleep(500);
  await evaluate(s, 'MF.gpu.length = 0; MF.rafTimes.length = 0');
  await sleep(seconds * 1000);
  const samples = await evaluate(s, 'MF.gpu.slice()');
  const gpu = samples.map((x) => x.gpu);
  const raf = await evaluate(s, 'MF.rafTimes.slice()');
  const end = await evaluate(s, 'MF.dump("bench")');
  const page = await evaluate(s, 'MF.dump("page")');
  await b.closePage(s);
  const intervals = raf.slice(1).map((t, i) => t - raf[i]);
  return {
    canvas: page.canvas.join('x'), interval: figures(intervals), gpu: figures(gpu),
    callback: figures(samples.map((x) => x.cpu)), drawCalls: figures(samples.map((x) => x.calls)),
    textureBinds: figures(samples.map((x) => x.binds)), fightAtEnd: end,
  };
}

async function firstLobby(b, server) {
  const s = await b.newPage();
  await emulate(s, 390, 844, 2, true);
  await s.send('Page.navigate', { url: server.url + 'index.html?nosw' });
  await waitFor(s, 'typeof MF != "undefined" && MF.marks.lobby', 30000, 'the lobby');
  const r = await evaluate(s, `(() => {
    const first = MF.marks.firstFrame;
    let bytes = 0;
    for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')))
      if (e.responseEnd <= first) bytes += e.transferSize;
    return { firstFrameMs: +first.toFixed(1), lobbyMs: +MF.marks.lobby.toFixed(1), runtimeMs: +MF.marks.runtime.toFixed(1), bytes };
  })()`);
  await b.closePage(s);
  return r;
}

async function main() {
  const server = await serve(site);
  const result = { seconds, runs: [] };
  for (let round = 0; round < 2; round++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mf-web-measure-'));
    const b = await Browser.launch(profile);
    try {
      if (round === 0) result.load = await firstLobby(b, server);
      for (const dpr of [2, 1]) {
        const f = await floor(b, server, dpr);
        const g = await fight(b, server, dpr);
        const run = { round, dpr, floor: f, fight: g, gpuRatio: +(g.gpu.mean / f.gpu.mean).toFixed(2) };
        result.runs.push(run);
        console.log(`DPR ${dpr}: floor ${f.canvas} interval ${f.interval.mean}/${f.interval.p95} gpu ${f.gpu.mean}/${f.gpu.p95}; ` +
          `fight ${g.canvas} interval ${g.interval.mean}/${g.interval.p95} gpu ${g.gpu.mean}/${g.gpu.p95} ` +
          `callback ${g.callback.mean} draw calls ${g.drawCalls.mean} binds ${g.textureBinds.mean}; gpu ratio ${run.gpuRatio}`);
      }
    } finally {
      await b.close();
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    }
  }
  console.log(`first frame ${result.load.firstFrameMs} ms (runtime ${result.load.runtimeMs} ms), ${(result.load.bytes / 1e6).toFixed(2)} MB before it; ` +
    `first lobby frame ${result.load.lobbyMs} ms`);
  server.close();
  if (out) fs.writeFileSync(out, JSON.stringify(result, null, 2) + '\n');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
