// The browser version played in Debian's headless Chromium, driven through the DevTools
// protocol:
//   1. a phone (390x844 CSS px, DPR 2, touch): the first lobby frame (load time, bytes
//      downloaded before it), the tutorial played with touch events (buy, merge, the new
//      card, the fight), the page closed 200 ms after a kill and that kill's coins found
//      after the browser is started again;
//   2. a reload finds the same coins and board;
//   3. a second tab says "the game is already open in another tab" and starts no game;
//   4. with the server gone, the page still loads (service worker) and plays;
//   5. 360x640, 390x844 and 412x915 at DPR 1, 2 and 3: the canvas has every device pixel
//      and the picture fills it; a landscape desktop page letterboxes it and a mouse works.
// Usage: node tests/web/web-test.js SITE_DIR OUT_DIR   (writes OUT_DIR/web.png, results.json)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser, evaluate, waitFor, emulate, sleep } = require('./cdp.js');
const { serve } = require('./server.js');
const png = require('./png.js');

const site = path.resolve(process.argv[2] || 'build/web');
const outDir = path.resolve(process.argv[3] || path.join(site, 'test'));
fs.mkdirSync(outDir, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mf-web-profile-'));
const results = { checks: [] };
let failures = 0;

function check(ok, what, detail = '') {
  results.checks.push({ ok: !!ok, what, detail });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

const state = (s, what = 'state') => evaluate(s, `JSON.stringify(MF.dump(${JSON.stringify(what)}))`).then((t) => JSON.parse(t));
const boardText = (st) => st.board.map((b) => (b ? b.type + b.level : '-')).join(',');

async function waitState(s, pred, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await state(s).catch(() => null);
    if (last && pred(last)) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state: ${last ? JSON.stringify({ gameState: last.gameState, tutorialStep: last.tutorialStep, board: boardText(last), visible: last.visible }) : 'none'}\n  ${s.console.slice(-12).join('\n  ')}`);
    await sleep(50);
  }
}

// Screen points (bottom-left origin, the game's screen) to the page's CSS pixels.
async function toCss(s, x, y) {
  const page = await state(s, 'page');
  const ratio = await evaluate(s, 'document.getElementById("canvas").width / document.getElementById("canvas").clientWidth');
  const [bx, by, , bh] = page.screen;
  return { x: (bx + x) / ratio, y: (by + (bh - y)) / ratio };
}

async function controlCentre(s, name) {
  const ui = await state(s, 'ui');
  const c = ui.controls.find((k) => k.name === name && k.tappable && k.interactable);
  if (!c) return null;
  return toCss(s, c.rect[0] + c.rect[2] / 2, c.rect[1] + c.rect[3] / 2);
}

// A tap: the finger goes down and up at once (inside one frame: the quick tap).
async function tap(s, name, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  let p = null;
  while (!(p = await controlCentre(s, name))) {
    if (Date.now() > end) throw new Error(`${name} is not there to tap`);
    await sleep(50);
  }
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function click(s, name) {
  const p = await controlCentre(s, name);
  if (!p) throw new Error(`${name} is not there to click`);
  await s.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y });
  await s.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: p.x, y: p.y, button: 'left', clickCount: 1 });
  await sleep(50);
  await s.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: p.x, y: p.y, button: 'left', clickCount: 1 });
}

// Drags the unit on board slot a onto slot b, finger down, moving over a few frames, up.
async function drag(s, a, b) {
  const board = await state(s, 'board');
  const from = await toCss(s, ...board.slots[a].unit.screen);
  const to = await toCss(s, ...board.slots[b].screen);
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
  await sleep(60);
  for (let i = 1; i <= 8; i++) {
    const k = i / 8;
    await s.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: from.x + (to.x - from.x) * k, y: from.y + (to.y - from.y) * k, id: 1 }] });
    await sleep(35);
  }
  await sleep(60);
  await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function openGame(b, url, w = 390, h = 844, dpr = 2, mobile = true) {
  const s = await b.newPage();
  await emulate(s, w, h, dpr, mobile);
  await s.send('Page.navigate', { url });
  return s;
}

const lobbyShown = (s, ms = 30000) => waitFor(s, 'typeof MF != "undefined" && MF.marks.lobby', ms, 'the lobby');

// Bytes the page took before its first frame, from its own resource timing.
async function bytesBeforeFirstFrame(s) {
  return evaluate(s, `(() => {
    const lobby = MF.marks.firstFrame;
    let bytes = 0, files = [];
    for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')))
      if (e.responseEnd <= lobby) { bytes += e.transferSize; files.push(e.name.replace(location.origin, '') + ' ' + e.transferSize); }
    return { bytes, files };
  })()`);
}

// The share of a screenshot's pixels that are the letterbox's colour, and its size.
async function screenshot(s, file) {
  const shot = await s.send('Page.captureScreenshot', { format: 'png', captureBeyondViewport: false });
  const buf = Buffer.from(shot.data, 'base64');
  if (file) fs.writeFileSync(file, buf);
  const img = png.decode(buf);
  let bars = 0, black = 0;
  for (let i = 0; i < img.width * img.height; i++) {
    const r = img.data[i * 4], g = img.data[i * 4 + 1], bl = img.data[i * 4 + 2];
    if (Math.abs(r - 12) <= 2 && Math.abs(g - 10) <= 2 && Math.abs(bl - 24) <= 2) bars++;
    if (r + g + bl < 8) black++;
  }
  const column = (x) => {
    let n = 0;
    for (let y = 0; y < img.height; y++) {
      const i = (y * img.width + x) * 4;
      if (Math.abs(img.data[i] - 12) <= 2 && Math.abs(img.data[i + 1] - 10) <= 2 && Math.abs(img.data[i + 2] - 24) <= 2) n++;
    }
    return n / img.height;
  };
  return { width: img.width, height: img.height, bars: bars / (img.width * img.height), black: black / (img.width * img.height), leftColumnBars: column(0), rightColumnBars: column(img.width - 1) };
}

async function main() {
  const server = await serve(site);
  const url = server.url + 'index.html';
  let b = await Browser.launch(profile);
  try {
    // 1. The first visit, the tutorial with touch, a kill, the page closed 200 ms later.
    let s = await openGame(b, url);
    await lobbyShown(s);
    const marks = await evaluate(s, 'MF.marks');
    const dl = await bytesBeforeFirstFrame(s);
    results.firstFrameMs = marks.firstFrame;
    results.firstLobbyMs = marks.lobby;
    results.bytesBeforeFirstFrame = dl.bytes;
    results.filesBeforeFirstFrame = dl.files;
    check(true, 'first frame', `${marks.firstFrame.toFixed(0)} ms after navigation, ${(dl.bytes / 1e6).toFixed(2)} MB downloaded; the lobby at ${marks.lobby.toFixed(0)} ms`);
    check(dl.bytes <= 6e6, 'at most 6 MB before the first frame', `${dl.bytes} bytes`);

    let st = await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene' && x.visible.includes('BuyFighterButton') && x.board[0], 30000, 'the tutorial lobby');
    check(st.tutorialStep === 0 && boardText(st).startsWith('Fighter1,Archer1,-'), 'a new player starts the tutorial', boardText(st));
    const audioState = 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"';
    const silentBefore = await evaluate(s, audioState);
    await tap(s, 'BuyFighterButton');
    st = await waitState(s, (x) => x.board[2] && x.board[2].type === 'Fighter', 5000, 'the bought fighter');
    const soundAfter = await waitFor(s, `(${audioState}) === 'running' && 'running'`, 5000, 'the sound').catch(() => evaluate(s, audioState));
    check(silentBefore === 'suspended' && soundAfter === 'running', 'the sound starts at the first tap', `${silentBefore} -> ${soundAfter}`);
    check(true, 'a tap bought a fighter', boardText(st));
    await sleep(300);
    await drag(s, 2, 0);
    st = await waitState(s, (x) => x.board[0] && x.board[0].level === 2, 5000, 'the merge');
    check(!st.board[2], 'a drag merged two fighters', boardText(st));
    await waitState(s, (x) => x.visible.includes('CardInfoButton'), 5000, 'the new card');
    await tap(s, 'CardInfoButton');
    await sleep(200);
    await tap(s, 'StartFightButton');
    st = await waitState(s, (x) => x.gameState === 'Fight', 5000, 'the fight');
    check(true, 'a tap started the fight', `tutorial step ${st.tutorialStep}`);
    const looks = st.playerArmy.map((u) => `unit_${u.type.toLowerCase()}_player_${u.level}.pack`)
      .concat(st.enemyArmy.map((u) => `unit_${u.type.toLowerCase()}_enemy_${u.level}.pack`));
    const missing = await evaluate(s, `${JSON.stringify(looks)}.filter((f) => !MF.assetArrived(f))`);
    check(looks.length > 0 && missing.length === 0, "the fight's looks were there before it", missing.join(', ') || looks.join(', '));
    const before = st.moneyCount;
    st = await waitState(s, (x) => x.moneyCount > before, 60000, 'a kill');
    const killCoins = st.moneyCount;
    await sleep(200);
    await b.closePage(s);
    await b.close();
    check(true, 'a kill paid', `${before} -> ${killCoins} coins; the page closed 200 ms later`);

    // The browser started again on the same profile.
    b = await Browser.launch(profile);
    s = await openGame(b, url);
    await lobbyShown(s);
    st = await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene' && x.board.some((u) => u), 30000, 'the lobby again');
    check(st.moneyCount >= killCoins, "the kill's coins were kept", `${st.moneyCount} coins after reopening (${killCoins} at the kill)`);
    check(st.tutorialStep === -1 && st.board[0] && st.board[0].level === 2, 'the tutorial and the board were kept', boardText(st));

    // 2. A reload: the same coins and board (once this lobby's looks are remembered).
    await waitFor(s, '(localStorage.getItem("mergefight-lobby-looks") || "").includes("unit_fighter_player_2.pack")', 10000, "the lobby's looks kept")
      .catch(() => {});
    const kept = await state(s);
    await s.send('Page.reload', {});
    await sleep(300);
    await lobbyShown(s);
    st = await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene' && x.board.some((u) => u), 30000, 'the lobby after a reload');
    check(st.moneyCount === kept.moneyCount && boardText(st) === boardText(kept), 'a reload finds the same coins and board',
      `${st.moneyCount} / ${kept.moneyCount} coins; ${boardText(st)}`);
    const firstFiles = await evaluate(s, 'MF.marks.firstFiles');
    check(firstFiles.includes('unit_fighter_player_2.pack') && firstFiles.includes('sprites.pack'),
      "a returning player's first frame comes with the looks the last lobby showed", firstFiles.join(', '));

    // 2b. IndexedDB failing to read (once: it works again for the writes after): the player
    // is told, the session plays, and its fresh game is not written over the stored progress.
    const broken = await s.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `(() => { const open = IDBFactory.prototype.open; let n = 0;
        IDBFactory.prototype.open = function () {
          if (n++ === 0) throw new DOMException("blocked by the test", "UnknownError");
          return open.apply(this, arguments);
        }; })();`,
    });
    await s.send('Page.reload', {});
    await sleep(300);
    await lobbyShown(s);
    const told = await waitFor(s, '!document.getElementById("notice").hidden && document.getElementById("notice").textContent', 10000, 'the storage notice');
    await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene', 30000, 'a lobby without storage');
    await sleep(1500);
    await s.send('Page.removeScriptToEvaluateOnNewDocument', { identifier: broken.identifier });
    await s.send('Page.reload', {});
    await sleep(300);
    await lobbyShown(s);
    st = await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene' && x.board.some((u) => u), 30000, 'the lobby with storage back');
    check(/can't be read/.test(told) && st.moneyCount === kept.moneyCount && boardText(st) === boardText(kept),
      'storage that fails is told and nothing stored is written over', `"${told}"; then ${st.moneyCount} coins, ${boardText(st)}`);

    // 3. A second tab.
    const second = await openGame(b, url);
    const notice = await waitFor(second, 'document.getElementById("notice") && !document.getElementById("notice").hidden && document.getElementById("notice").textContent', 15000, 'the notice');
    await sleep(500);
    const secondGame = await evaluate(second, 'typeof Module != "undefined" && !!Module.calledRun');
    check(notice === 'the game is already open in another tab' && !secondGame, 'a second tab says so and starts no game', notice);
    await b.closePage(second);

    // 4. Offline after one visit: every file streamed in, the service worker active.
    await waitFor(s, 'MF.stats().queued === 0 && MF.stats().inFlight === 0', 60000, 'the art streamed in');
    await waitFor(s, 'navigator.serviceWorker && navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === "activated"', 30000, 'the service worker');
    results.allArtMs = await evaluate(s, 'MF.marks.allArt || 0');
    await new Promise((r) => server.close(r));
    server.closeAllConnections && server.closeAllConnections();
    await s.send('Page.reload', {});
    await sleep(300);
    await lobbyShown(s, 30000);
    st = await waitState(s, (x) => x.gameState === 'Lobby' && x.scene === 'GameScene' && x.board.some((u) => u), 30000, 'the lobby offline');
    check(st.moneyCount === kept.moneyCount, 'offline, the page loads from its service worker and plays', `${st.moneyCount} coins`);
    await tap(s, 'SettingsButton');
    st = await waitState(s, (x) => x.visible.includes('SettingsPanel'), 5000, 'the settings offline');
    await tap(s, 'SettingsCloseButton');
    await waitState(s, (x) => !x.visible.includes('SettingsPanel'), 5000, 'the settings closed');

    // 5. Every phone size at every pixel ratio, then a desktop page with a mouse.
    const sizes = [[360, 640], [390, 844], [412, 915]];
    for (const [w, h] of sizes)
      for (const dpr of [1, 2, 3]) {
        await emulate(s, w, h, dpr, true);
        const page = await waitFor(s, `(() => { const p = MF.dump('page'); const c = document.getElementById('canvas');
            return p && p.canvas[0] === ${Math.round(w * dpr)} && p.canvas[1] === ${Math.round(h * dpr)} && c.width === p.canvas[0] && c.height === p.canvas[1] && MF.dump('state').frame > 0 ? p : null; })()`, 10000, `the canvas at ${w}x${h} DPR ${dpr}`).catch(() => null);
        await sleep(250);
        const shot = await screenshot(s, w === 390 && dpr === 2 ? path.join(outDir, 'web.png') : null);
        const full = page && page.screen[0] === 0 && page.screen[1] === 0 && page.screen[2] === page.canvas[0] && page.screen[3] === page.canvas[1];
        check(full && shot.width === Math.round(w * dpr) && shot.bars < 0.02 && shot.black < 0.02,
          `${w}x${h} at DPR ${dpr} is filled`, page ? `canvas ${page.canvas.join('x')}, screen ${page.screen.join(',')}, ${(shot.bars * 100).toFixed(1)}% bars` : 'the canvas did not follow');
      }
    await emulate(s, 1280, 720, 1, false);
    const desk = await waitFor(s, `(() => { const p = MF.dump('page'); return p && p.canvas[0] === 1280 ? p : null; })()`, 10000, 'the desktop page');
    await sleep(250);
    const shot = await screenshot(s, path.join(outDir, 'web-desktop.png'));
    check(desk.screen[3] === 720 && desk.screen[2] === 405 && shot.leftColumnBars > 0.99 && shot.rightColumnBars > 0.99,
      'a landscape desktop page letterboxes the picture', `screen ${desk.screen.join(',')}`);
    await click(s, 'SettingsButton');
    st = await waitState(s, (x) => x.visible.includes('SettingsPanel'), 5000, 'the settings by mouse');
    await click(s, 'SettingsCloseButton');
    await waitState(s, (x) => !x.visible.includes('SettingsPanel'), 5000, 'the settings closed by mouse');
    check(true, 'a mouse works on the letterboxed page');
    const errors = s.console.filter((l) => /exception|Aborted|RuntimeError/.test(l));
    check(errors.length === 0, 'no script errors', errors.slice(0, 3).join(' | '));
  } catch (e) {
    check(false, 'the test ran to its end', e.stack || String(e));
  } finally {
    await b.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
  fs.writeFileSync(path.join(outDir, 'results.json'), JSON.stringify(results, null, 2) + '\n');
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}

main();
