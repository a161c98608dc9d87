// The page around the game (app/web/WebMain.cpp), as the global MF:
//  - one tab plays: a Web Lock is held while the game runs; a second tab says so, saves
//    nothing and takes over when the first one closes;
//  - the data directory (/data: the save file and the preference store) lives in
//    IndexedDB: copied in before the game starts, and out whenever the game changed it
//    (the game waits for the copy before its next frame) and when the page is hidden;
//  - the art: what the first frame needs is fetched with the program, the rest streams in
//    behind it, what the game asks for first (assets.json lists the files); each file goes
//    into the in-memory file system (/assets) and into the page's cache for offline play;
//  - a service worker (sw.js) keeps the page for offline play after one visit.
// Query options: ?measure (time the GPU's work per frame), ?bench=fight (the measured
// fight), ?nosw (no service worker).
'use strict';
var MF = (function () {
  var params = new URLSearchParams(location.search);
  var DATA = '/data', ASSETS = '/assets';
  var bench = params.get('bench');
  var measure = params.has('measure');
  var started = 0;  // marks are ms since the navigation began
  var arrived = new Set();
  var queue = [];
  var inFlight = 0;
  var list = null;  // assets.json
  var syncing = false, syncAgain = false, syncs = 0, syncErrors = 0;
  var marks = {};
  var gpu = [];
  var rafTimes = [];
  var lines = [];
  var notice = document.getElementById('notice');
  // The measuring page counts WebGL draw calls and texture binds per frame.
  var gl = { calls: 0, binds: 0 };
  if (measure) {
    [self.WebGLRenderingContext, self.WebGL2RenderingContext].forEach(function (C) {
      if (!C) return;
      ['drawArrays', 'drawElements'].forEach(function (m) {
        var f = C.prototype[m];
        C.prototype[m] = function () { gl.calls++; return f.apply(this, arguments); };
      });
      var bind = C.prototype.bindTexture;
      C.prototype.bindTexture = function () { gl.binds++; return bind.apply(this, arguments); };
    });
  }

  function say(text, seconds) {
    notice.textContent = text;
    notice.hidden = false;
    if (seconds) setTimeout(function () { if (notice.textContent === text) notice.hidden = true; }, seconds * 1000);
  }

  function artUrl(name) {
    return 'assets/' + name + '?v=' + list.art;
  }

  // One art file: from the page's cache when it holds it, else from the network (then kept).
  function fetchArt(name) {
    var url = artUrl(name);
    var fromCache = self.caches ? caches.open('mergefight-art-' + list.art).then(function (c) {
      return c.match(url).then(function (hit) {
        if (hit) return hit.arrayBuffer();
        return fetch(url).then(function (r) {
          if (!r.ok) throw new Error(url + ': ' + r.status);
          c.put(url, r.clone()).catch(function () {});
          return r.arrayBuffer();
        });
      });
    }) : fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      return r.arrayBuffer();
    });
    return fromCache;
  }

  function store(name, buffer) {
    FS.writeFile(ASSETS + '/' + name, new Uint8Array(buffer));
    arrived.add(name);
  }

  // The background stream: two files at a time, the ones asked for first.
  function pump() {
    while (inFlight < 2 && queue.length) {
      var name = queue.shift();
      if (arrived.has(name)) continue;
      inFlight++;
      fetchArt(name).then(function (n, buf) {
        store(n, buf);
      }.bind(null, name), function (n, err) {
        console.error('mergefight: cannot fetch ' + n + ': ' + err);
        setTimeout(function () { queue.push(n); pump(); }, 2000);
      }.bind(null, name)).then(function () {
        inFlight--;
        if (!queue.length && !inFlight && !marks.allArt) marks.allArt = performance.now() - started;
        pump();
      });
    }
  }

  var storeOff = false;  // the stored progress could not be read: nothing is written over it
  function sync() {
    if (bench || storeOff) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      syncs++;
      if (err) {
        // Told once a session; the game goes on and the next change tries again.
        if (!syncErrors) say("Progress can't be saved in this browser: " + err, 8);
        syncErrors++;
        console.error('mergefight: progress could not be stored in the browser: ' + err);
      }
      if (syncAgain) {
        syncAgain = false;
        sync();
      }
    });
  }

  function hidden(isHidden) {
    if (self.Module && Module._mf_web_hidden) Module._mf_web_hidden(isHidden ? 1 : 0);
  }

  function dump(what) {
    if (!self.Module || !Module.calledRun || !Module.ccall) return null;
    try {
      return JSON.parse(Module.ccall('mf_web_dump', 'string', ['string'], [what || 'state']));
    } catch (e) {
      return null;
    }
  }

  function startGame(first) {
    var args = ['--data-dir', DATA, '--assets-dir', ASSETS];
    if (measure) args.push('--measure');
    if (bench) args.push('--bench', bench);
    self.Module = {
      canvas: document.getElementById('canvas'),
      arguments: args,
      print: function (t) { console.log(t); },
      printErr: function (t) { console.error(t); },
      preRun: [function () {
        FS.mkdir(ASSETS);
        first.forEach(function (f) { store(f.name, f.buffer); });
        FS.mkdir(DATA);
        if (bench) return;
        FS.mount(IDBFS, {}, DATA);
        addRunDependency('mf-data');
        FS.syncfs(true, function (err) {
          if (err) {
            console.error('mergefight: stored progress could not be read: ' + err);
            // A fresh game must not be written over progress that could not be read.
            storeOff = true;
            say("Saved progress can't be read in this browser, so this session is not saved: " + err, 10);
          }
          removeRunDependency('mf-data');
        });
      }],
      onRuntimeInitialized: function () {
        marks.runtime = performance.now() - started;
      },
      onAbort: function (what) {
        say('The game stopped: ' + what);
      },
    };
    var s = document.createElement('script');
    s.src = 'mergefight.js?v=' + list.build;
    document.body.appendChild(s);
  }

  // What the first frame waits for: the files marked "first" (the sprites and a new player's
  // lobby); in place of the new player's unit looks, those the last lobby showed (kept by
  // rememberLooks), as many as fit in a quarter more bytes.
  var LOOKS_KEY = 'mergefight-lobby-looks';
  function firstFiles(l) {
    var marked = l.files.filter(function (f) { return f.first; });
    var remembered = [];
    try {
      remembered = (localStorage.getItem(LOOKS_KEY) || '').split(',').filter(Boolean);
    } catch (e) {}
    var looks = l.files.filter(function (f) { return remembered.indexOf(f.name) >= 0; });
    if (!looks.length || bench) return marked;
    var isLook = function (f) { return /^unit_/.test(f.name); };
    // A quarter more than the new player's four looks: five looks, and the first frame
    // still needs well under 6 MB.
    var budget = 1.25 * marked.filter(isLook).reduce(function (n, f) { return n + f.bytes; }, 0);
    var chosen = marked.filter(function (f) { return !isLook(f); });
    looks.forEach(function (f) {
      if (f.bytes <= budget) {
        chosen.push(f);
        budget -= f.bytes;
      }
    });
    return chosen;
  }

  function start() {
    fetch('assets.json?t=' + Date.now()).catch(function () {
      return caches.match('assets.json');  // offline: the service worker's copy
    }).then(function (r) {
      return r.json();
    }).then(function (l) {
      list = l;
      var first = firstFiles(l);
      marks.firstFiles = first.map(function (f) { return f.name; });
      l.files.forEach(function (f) { if (first.indexOf(f) < 0) queue.push(f.name); });
      return Promise.all(first.map(function (f) {
        return fetchArt(f.name).then(function (buf) { return { name: f.name, buffer: buf }; });
      }));
    }).then(startGame, function (err) {
      say('The game could not be loaded: ' + err);
    });
  }

  // The browser lets sound play from the first tap. SDL resumes its audio at a touch's start,
  // which browsers do not count as a tap (only its end, a click or a key does): resumed here
  // at those.
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (type) {
    addEventListener(type, function () {
      var sdl = self.Module && Module.SDL2;
      if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    }, true);
  });

  document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
  addEventListener('pagehide', function () { hidden(true); });
  addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });

  // Frame intervals, for the measurements. SDL follows the page's resize events; a change
  // of the pixel ratio alone (a window moved to another screen, the browser's zoom) fires
  // none, so it is made one.
  var ratio = devicePixelRatio;
  (function tick(t) {
    if (devicePixelRatio !== ratio) {
      ratio = devicePixelRatio;
      dispatchEvent(new Event('resize'));
    }
    rafTimes.push(t);
    if (rafTimes.length > 4000) rafTimes.shift();
    requestAnimationFrame(tick);
  })(performance.now());

  if (bench) {
    start();
  } else if (navigator.locks) {
    navigator.locks.request('mergefight-game', { ifAvailable: true }, function (lock) {
      if (!lock) {
        say('the game is already open in another tab');
        marks.otherTab = true;
        // Once that tab closes, this one plays.
        navigator.locks.request('mergefight-game', function () { location.reload(); });
        return;
      }
      start();
      return new Promise(function () {});  // held for the page's life
    });
  } else {
    start();
  }

  if (!params.has('nosw') && !bench && 'serviceWorker' in navigator) {
    addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.error('mergefight: no offline play: ' + e);
      });
    });
  }

  return {
    sync: sync,
    syncing: function () { return syncing; },
    assetArrived: function (name) { return arrived.has(name); },
    wantAsset: function (name) {
      if (arrived.has(name)) return;
      var i = queue.indexOf(name);
      if (i > 0) {
        queue.splice(i, 1);
        queue.unshift(name);
      } else if (i < 0 && list && list.files.some(function (f) { return f.name === name; })) {
        queue.unshift(name);
      }
      pump();
    },
    rememberLooks: function (files) {
      try {
        localStorage.setItem(LOOKS_KEY, files);
      } catch (e) {}
    },
    frameShown: function (what) {
      if (marks[what] === undefined) marks[what] = performance.now() - started;
      // The rest of the art streams in once the first frame is on screen.
      if (marks.firstFrame === undefined) {
        marks.firstFrame = marks[what];
        pump();
      }
    },
    gameLine: function (line) {
      lines.push(line);
      if (lines.length > 2000) lines.shift();
      console.log(line);
    },
    gpuSample: function (ms, cpuMs) {
      gpu.push({ gpu: ms, cpu: cpuMs, calls: gl.calls, binds: gl.binds });
      gl.calls = gl.binds = 0;
      if (gpu.length > 4000) gpu.shift();
    },
    // For tests and measurements.
    dump: dump,
    marks: marks,
    lines: lines,
    gpu: gpu,
    rafTimes: rafTimes,
    stats: function () {
      return { arrived: arrived.size, queued: queue.length, inFlight: inFlight, syncs: syncs, syncErrors: syncErrors, syncing: syncing };
    },
  };
})();
