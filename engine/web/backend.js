// The browser half of the engine's web backend, linked in front of the
// generated module (--pre-js). The C++ half (engine/web/*.cpp) calls into
// `BP` through EM_JS; everything here runs on the page's one thread.
//
// Before main() runs: every asset file is fetched into the in-memory file
// system under /assets (the service worker keeps them for offline play), the
// game's fonts become web fonts, and /documents is mounted on IndexedDB and
// read back. Afterwards a rename or removal there (the last step of every
// atomic save) schedules one write-back of the folder, which IndexedDB
// applies in one transaction, so a save is kept whole or not at all.
//
// One tab at a time owns the saved files (see claimDocuments): two tabs that
// each wrote back their own copy of the folder would wipe each other's wins.
var BP = {
  canvas: null,
  gl: null,
  textures: [null],  // id -> {tex, w, h}; 0 is "no texture"
  freeIds: [],
  decoding: 0,       // images whose pixels the browser is still decoding
  fonts: {},         // file path -> {family, upm, asc, desc, gap}
  advances: {},      // canvas font -> character -> whole-pixel advance
  events: [],        // input for the next pollEvents
  frozen: false,     // a shot is on the canvas, waiting for the page's reader
  holdShots: false,  // (?hold=1) stop at each shot until resume(): the browser test's screenshots
  shotWanted: null,  // a shot asked for while images were still decoding
  shots: {},         // shot name -> PNG data URL, for tests and the curious
  pendingShot: null, // the name of the shot now on the canvas (the test reads it, then resume())
  http: {},          // request id -> {controller, timer}
  httpDone: [],
  audio: null,       // the AudioContext, made at start and resumed on the first touch
  soundOnShow: false, // the sound ran when the tab was hidden: it runs again when shown
  sounds: [null],    // handle -> AudioBuffer once decoded
  channels: {},      // channel -> {source, gain}
  waitingMusic: {},  // channel -> the play() of a looping sound not yet decoded
  master: null,
  syncing: false,
  syncAgain: false,
  status: 'loading',
  exitCode: null,
  firstFrameMs: null,
  version: null,       // the site's version, from assets.json
  versionReady: null,  // resolves with it
  versionKnown: null,
  manifest: {},        // asset path -> its entry in assets.json, for the files this page fetches
  laterFiles: [],      // fetched once the first frame is drawn (or a scripted run waits for them)
  laterStarted: false,
  languageFiles: [],   // fonts, catalogs and pictures of one language each
  openFiles: [],       // fetched when the game first opens them (the how-to pages), or kept for offline play
  languages: [],       // the languages the player may play in (loosely: "pt", "zh_cn")
  keptForOffline: false, // every file the game may open is in this version's cache
  arriving: {},        // asset path -> who waits for it (pictures and sounds asked for before it came)
  waitingFiles: 0,     // pictures waiting for their file: a scripted run waits for them, play does not
  keeping: [],         // copies being put in the cache
  loaded: false,       // every asset but those fetched when opened is in
  framesDrawn: 0,
  drawCalls: 0,
  pixelsDrawn: 0,      // the pixels of the frames drawn (their damaged rectangles), for measuring
  pixelsHidden: 0,     // pixels of large draws not drawn under later opaque shapes, for measuring
  coverOff: false,     // every draw drawn whole (the browser test compares the two)
  contextLost: false,  // the GPU was taken away: nothing is drawn until it is back

  log: function (line) { console.log('[brindlepop] ' + line); },

  // ---- start-up ----------------------------------------------------------
  // A file of the site, whole. A phone's link drops a request now and then:
  // a failed one is asked again, after 0.25, 0.5 and 1 s, and only the
  // fourth failure is an error, which names the file.
  // `use` turns the answer into what is wanted (by default its bytes).
  fetchFile: function (url, use, options) {
    var waits = [250, 500, 1000];
    function attempt(tries) {
      return fetch(url, options).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return use ? use(r) : r.arrayBuffer();
      }).catch(function (e) {
        if (tries >= waits.length) throw new Error(url + ' could not be loaded (' + (e && e.message || e) + ')');
        BP.log(url + ': ' + (e && e.message || e) + '; asking again');
        return new Promise(function (again) { setTimeout(again, waits[tries]); }).then(function () {
          return attempt(tries + 1);
        });
      });
    }
    return attempt(0);
  },

  // The assets: the list first, then what the first frames show (with a
  // progress bar), then the rest while the splash plays; a how-to page when
  // the game first opens it. Pictures of one density only. Each file is
  // fetched once and, for offline play, kept in the cache of this version.
  fetchAssets: function () {
    return BP.fetchFile('assets.json', function (r) {
      BP.keep('assets.json', r);
      return r.json();
    }).then(function (list) {
      BP.version = list.version;
      BP.versionKnown(list.version);
      var listed = {};
      list.files.forEach(function (f) { listed[f.name] = true; });
      var hires = BP.wantsHires();
      var chosen = list.files.filter(function (f) {
        if (!/^images\//.test(f.name)) return true;
        var hi = /@2x\.[^./]+$/.test(f.name);
        var other = hi ? f.name.replace(/@2x(\.[^./]+)$/, '$1') : f.name.replace(/(\.[^./]+)$/, '@2x$1');
        return !listed[other] || hi === hires;
      });
      chosen.forEach(function (f) { BP.manifest['/assets/' + f.name] = f; });
      var first = chosen.filter(function (f) { return f.when === 'first'; });
      BP.laterFiles = chosen.filter(function (f) { return f.when === 'later'; });
      BP.languageFiles = chosen.filter(function (f) { return f.when === 'language'; });
      BP.openFiles = chosen.filter(function (f) { return f.when === 'open'; });
      var total = first.reduce(function (n, f) { return n + f.size; }, 0), got = 0;
      return Promise.all(first.map(function (f) {
        return BP.fetchAsset(f).then(function () {
          got += f.size;
          if (Module.onProgress) Module.onProgress(got / Math.max(1, total));
        });
      }));
    });
  },

  // The fonts, catalogs and pictures of the languages the player may play
  // in (the browser's, the one chosen in the saved settings, one given with
  // --lang) come before the first frame, the game takes its language's
  // files as it starts; the others' as below.
  // Compared loosely ("pt-BR", "pt_BR": "pt"; any Chinese: "zh_cn"): a
  // file fetched first that the game then does not use costs little.
  looseLanguage: function (l) {
    l = String(l).toLowerCase();
    return l.indexOf('zh') === 0 ? 'zh_cn' : l.substring(0, 2);
  },

  fetchLanguageFiles: function () {
    var loose = BP.looseLanguage;
    var wanted = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''])
      .map(loose);
    try {
      var saved = JSON.parse(new TextDecoder().decode(FS.readFile('/documents/settings.json')));
      if (typeof saved.language === 'string') wanted.push(loose(saved.language));
    } catch (e) {}
    var args = Module.arguments || [];
    for (var i = 0; i + 1 < args.length; ++i) if (args[i] === '--lang') wanted.push(loose(args[i + 1]));
    BP.languages = wanted;
    var now = BP.languageFiles.filter(function (f) { return wanted.indexOf(loose(f.lang)) >= 0; });
    // The other languages' catalogs and pictures come with the rest; their
    // own fonts (the Cyrillic and CJK ones, the largest files of the site)
    // only when the game asks for them, as the player takes the language.
    // The language choice writes each language's name in its own font:
    // until that font is here, a stand-in with those names' glyphs alone,
    // a few kB, first of the rest (a scripted run waits for them, so that
    // its shots are the same each time).
    BP.languageFiles.forEach(function (f) {
      if (now.indexOf(f) >= 0) return;
      if (!BP.isFont(f.name)) BP.laterFiles.push(f);
      else if (f.names) {
        BP.laterFiles.unshift({name: f.names.src, size: f.names.size, when: 'later', standsFor: f.name, counted: true});
        BP.waitingFiles++;
      }
    });
    return Promise.all(now.map(BP.fetchAsset));
  },

  isFont: function (name) { return /\.(ttf|otf)$/i.test(name); },

  // The game asks for resource files before it uses them (a language's
  // fonts and catalog as the player takes it; engine/when_here.hpp): those
  // not here are fetched, and the language's how-to pages kept offline. Returns a ticket (0: all are here) that stays in
  // `tickets` while any of them is still coming; a scripted run waits too.
  tickets: {},
  ticketCount: 0,
  fetchResources: function (names) {
    var asked = names.map(function (n) { return BP.manifest['/assets/' + n]; }).filter(Boolean);
    asked.forEach(function (f) { if (f.lang) BP.wantLanguage(f.lang); });
    var missing = asked.filter(function (f, i) { return !f.ready && asked.indexOf(f) === i; });
    if (!missing.length) return 0;
    var ticket = ++BP.ticketCount;
    BP.tickets[ticket] = true;
    BP.waitingFiles++;
    Promise.all(missing.map(function (f) {
      return BP.fetchAsset(f).catch(function (e) { BP.log(String(e)); });
    })).then(function () {
      delete BP.tickets[ticket];
      BP.waitingFiles--;
    });
    return ticket;
  },

  // The rest, a few at a time, once the game has started.
  fetchLater: function () {
    if (BP.laterStarted) return;
    BP.laterStarted = true;
    var queue = BP.laterFiles.slice();
    function next() {
      var f = queue.shift();
      if (!f) return Promise.resolve();
      return BP.fetchAsset(f).catch(function (e) {
        BP.log(String(e));
        BP.notCome(f);
      }).then(function () {
        if (f.counted) BP.waitingFiles--;
        f.counted = false;
        return next();
      });
    }
    var lanes = [];
    for (var i = 0; i < 4; ++i) lanes.push(next());
    return Promise.all(lanes).then(function () {
      BP.loaded = true;
      return Promise.all(BP.keeping);
    }).then(function () {
      if (Module.onLoaded) Module.onLoaded();
    });
  },

  // The "@2x" pictures where the engine draws at a content scale of 2 or more.
  wantsHires: function () {
    var c = document.getElementById('canvas');
    var dpr = window.devicePixelRatio || 1;
    return Math.min(c.clientWidth * dpr / 320, c.clientHeight * dpr / 480) >= 2;
  },

  // Into the file system, once; whoever waits for the file is told.
  fetchAsset: function (f) {
    if (f.promise) return f.promise;
    var path = '/assets/' + f.name;
    // The site may carry the file in a smaller form ("src": a WebP picture);
    // the game reads it under its own name.
    var url = 'assets/' + (f.src || f.name);
    // A file already kept for offline play is read from the cache, whether
    // or not the service worker answers for this page yet.
    var kept = f.kept ? f.kept.then(function () { return BP.cached(url); }) : Promise.resolve(null);
    f.promise = kept.then(function (hit) {
      return hit ? hit.arrayBuffer() : BP.fetchFile(url, function (r) {
        BP.keep(url, r);
        return r.arrayBuffer();
      });
    }).catch(function (e) {
      f.promise = null;  // asked again when wanted again
      throw e;
    }).then(function (buf) {
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      var bytes = new Uint8Array(buf);
      FS.writeFile(path, bytes);
      f.here = true;
      var waiting = BP.arriving[path] || [];
      delete BP.arriving[path];
      waiting.forEach(function (tell) { tell(bytes); });
      if (BP.isFont(f.name)) return BP.addFont(f.standsFor ? '/assets/' + f.standsFor : path, bytes, !!f.standsFor);
    }).then(function () { f.ready = true; });  // in the file system, and a font loaded
    return f.promise;
  },

  // A file that did not come: who waits for a picture stops holding a
  // scripted run for it. A how-to page, which the game shows while it is
  // not here (see promo/howto.hpp), is asked for again while it is still
  // shown: as soon as the browser says it is online, and meanwhile 2, 4,
  // 8 ... at most 30 s apart; it then appears where it is awaited.
  notCome: function (f) {
    var path = '/assets/' + f.name;
    (BP.arriving[path] || []).forEach(function (tell) { if (tell.failed) tell.failed(); });
    if (f.when !== 'open') delete BP.arriving[path];
    else if (!f.again) {
      f.againMs = Math.min(30000, (f.againMs || 1000) * 2);
      var go = function () {
        window.removeEventListener('online', go);
        clearTimeout(f.again);
        f.again = null;
        var wanted = (BP.arriving[path] || []).filter(function (tell) { return !tell.wanted || tell.wanted(); });
        if (!wanted.length) {
          delete BP.arriving[path];
          f.againMs = 0;
          return;
        }
        BP.fetchAsset(f).then(function () { f.againMs = 0; }, function (e) {
          BP.log(String(e));
          BP.notCome(f);
        });
      };
      f.again = setTimeout(go, f.againMs);
      window.addEventListener('online', go);
    }
  },

  // Once every other file has come and the service worker keeps the site,
  // the files the game fetches only when it opens them (the how-to pages of
  // this density, and of the player's languages where they have their own)
  // come too, one at a time while the page is idle and at low priority,
  // into this version's cache alone (not into memory): an offline player
  // has them, and a page opened later is read from there. A file kept at
  // an earlier launch is not fetched again.
  keepForOffline: function () {
    if (!Module.keepOffline || !self.caches || BP.keptStarted) return Promise.resolve();
    BP.keptStarted = true;
    return BP.keepPages(BP.openFiles.filter(function (f) {
      return !f.lang || BP.languages.indexOf(BP.looseLanguage(f.lang)) >= 0;
    }));
  },

  // A language the player takes later (the game asks for its files): its
  // how-to pages are kept for offline play too, as the first language's
  // are, once those have been (or with them).
  wantLanguage: function (lang) {
    var loose = BP.looseLanguage(lang);
    if (BP.languages.indexOf(loose) >= 0) return;
    BP.languages.push(loose);
    if (BP.keptStarted) BP.keepPages(BP.openFiles.filter(function (f) {
      return f.lang && BP.looseLanguage(f.lang) === loose;
    }));
  },

  // The pages to keep, one at a time while the page is idle (see above).
  toKeep: [],
  keepRun: null,
  keepPages: function (files) {
    BP.toKeep = BP.toKeep.concat(files);
    BP.keptForOffline = false;
    if (BP.keepRun) return BP.keepRun;
    var idle = self.requestIdleCallback || function (go) { setTimeout(go, 50); };
    function next() {
      var f = BP.toKeep.shift();
      if (!f) return Promise.resolve();
      if (f.promise || f.kept) return next();  // opened meanwhile, or kept already
      var url = 'assets/' + (f.src || f.name);
      f.kept = BP.cached(url).then(function (hit) {
        if (hit) return;
        return new Promise(function (go) { idle(go, {timeout: 2000}); }).then(function () {
          return BP.fetchFile(url, function (r) {
            return BP.versionReady.then(function (version) { return caches.open('brindlepop-' + version); })
              .then(function (cache) { return cache.put(url, r); });
          }, {priority: 'low'});
        });
      }).catch(function (e) { BP.log('not kept for offline play: ' + e); });
      return f.kept.then(next);
    }
    BP.keepRun = next().then(function () {
      BP.keepRun = null;
      if (BP.toKeep.length) return BP.keepPages([]);
      BP.keptForOffline = true;
      BP.log('every how-to page is kept for offline play');
    });
    return BP.keepRun;
  },

  // A file's answer in this version's cache, or null.
  cached: function (url) {
    if (!Module.keepOffline || !self.caches) return Promise.resolve(null);
    return BP.versionReady.then(function (version) { return caches.open('brindlepop-' + version); })
      .then(function (cache) { return cache.match(url); })
      .then(function (hit) { return hit && hit.ok ? hit : null; }, function () { return null; });
  },

  // A copy of an answer in this version's cache, which the service worker
  // answers from offline (so it need not fetch the file again).
  keep: function (url, response) {
    if (!Module.keepOffline || !self.caches) return;
    var copy = response.clone();
    BP.keeping.push(BP.versionReady.then(function (version) {
      return caches.open('brindlepop-' + version);
    }).then(function (cache) { return cache.put(url, copy); })
      .catch(function (e) { BP.log('cannot keep ' + url + ' for offline play: ' + e); }));
  },

  // A font file becomes a web font of its own family; its metrics are read
  // from its tables so that text boxes get the height and line spacing that
  // the desktop's font library gives them.
  // A stand-in (`standIn`: a few glyphs of the font, with its metrics)
  // serves until the font itself has come, and never after.
  fontCount: 0,
  addFont: function (path, bytes, standIn) {
    if (standIn && BP.fonts[path]) return Promise.resolve();
    var family = 'bpfont' + BP.fontCount++;
    var face = new FontFace(family, bytes);
    return face.load().then(function (loaded) {
      if (standIn && BP.fonts[path]) return;
      document.fonts.add(loaded);
      var m = BP.fontMetrics(bytes);
      m.family = family;
      BP.fonts[path] = m;
      // Texts drawn before it came (a stand-in's names) are drawn with it.
      BP.events.push({type: 7});  // Exposed
    }).catch(function (e) { BP.log('font ' + path + ' cannot be loaded: ' + e); });
  },

  fontMetrics: function (bytes) {
    var dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var tables = {};
    var n = dv.getUint16(4);
    for (var i = 0; i < n; ++i) {
      var at = 12 + 16 * i;
      var tag = String.fromCharCode(dv.getUint8(at), dv.getUint8(at + 1), dv.getUint8(at + 2), dv.getUint8(at + 3));
      tables[tag] = dv.getUint32(at + 8);
    }
    var m = {upm: 1000, asc: 800, desc: -200, gap: 0};
    if (tables.head !== undefined) m.upm = dv.getUint16(tables.head + 18);
    if (tables.hhea !== undefined) {
      m.asc = dv.getInt16(tables.hhea + 4);
      m.desc = dv.getInt16(tables.hhea + 6);
      m.gap = dv.getInt16(tables.hhea + 8);
    }
    if (m.asc === 0 && m.desc === 0 && tables['OS/2'] !== undefined) {
      m.asc = dv.getInt16(tables['OS/2'] + 68);
      m.desc = dv.getInt16(tables['OS/2'] + 70);
      m.gap = dv.getInt16(tables['OS/2'] + 72);
    }
    return m;
  },

  // ---- one tab owns the saved files --------------------------------------
  // The owner holds a Web Lock for as long as it plays. A tab opened while
  // another plays asks it, over a BroadcastChannel, to hand over (again each
  // second, until it does): the owner stops its game, finishes the write-back
  // under way, lets go of the lock and says so; the new tab then reads the
  // folder, with everything the other tab saved, and plays. A tab that
  // handed over writes nothing more; touched, it starts afresh and takes the
  // files back the same way. Without Web Locks (a page not served over https
  // or from this machine) every tab plays on its own, as before.
  lockName: 'brindlepop-documents',
  channel: null,
  releaseLock: null,   // lets go of the lock; set while this tab owns the files
  handedOver: false,   // this tab gave the files to another and writes nothing more

  claimDocuments: function () {
    if (!navigator.locks || typeof BroadcastChannel === 'undefined') return Promise.resolve();
    BP.channel = new BroadcastChannel('brindlepop');
    BP.channel.onmessage = function (e) { if (e.data === 'hand over') BP.handOver(); };
    return new Promise(function (owned) {
      function hold() {
        owned();
        return new Promise(function (release) { BP.releaseLock = release; });
      }
      navigator.locks.request(BP.lockName, {ifAvailable: true}, function (lock) {
        if (lock) return hold();
        BP.log('the game is open in another tab: asking it to hand over its saved files');
        if (Module.onWaiting) Module.onWaiting();
        BP.channel.postMessage('hand over');
        var ask = setInterval(function () { BP.channel.postMessage('hand over'); }, 1000);
        navigator.locks.request(BP.lockName, function () {
          clearInterval(ask);
          return hold();
        });
        return null;
      });
    });
  },

  handOver: function () {
    if (!BP.releaseLock || BP.handedOver) return;
    BP.handedOver = true;
    BP.status = 'elsewhere';
    if (BP.audio) BP.audio.suspend().catch(function () {});
    (function letGo() {
      // The save being written goes in whole before the other tab reads.
      if (BP.syncing || BP.syncAgain) { setTimeout(letGo, 20); return; }
      BP.releaseLock();
      BP.releaseLock = null;
      BP.log('the saved files were handed over to another tab');
      if (Module.onElsewhere) Module.onElsewhere();
    })();
  },

  mountDocuments: function () {
    FS.mkdirTree('/documents');
    FS.mount(IDBFS, {}, '/documents');
    return new Promise(function (resolve) {
      FS.syncfs(true, function (err) {
        if (err) BP.log('saved files cannot be read from this browser\'s storage: ' + err);
        resolve();
      });
    }).then(function () {
      var rename = FS.rename, unlink = FS.unlink;
      FS.rename = function (from, to) {
        var r = rename.apply(FS, arguments);
        if (String(to).indexOf('/documents/') === 0 && !BP.handedOver) BP.saveDocuments();
        return r;
      };
      FS.unlink = function (path) {
        var r = unlink.apply(FS, arguments);
        if (String(path).indexOf('/documents/') === 0 && !BP.handedOver) BP.saveDocuments();
        return r;
      };
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    });
  },

  // One write-back at a time; a change during one is written by the next.
  saveDocuments: function () {
    if (BP.syncing) { BP.syncAgain = true; return; }
    BP.syncing = true;
    FS.syncfs(false, function (err) {
      if (err) BP.log('saved files cannot be written to this browser\'s storage: ' + err);
      BP.syncing = false;
      if (BP.syncAgain) { BP.syncAgain = false; BP.saveDocuments(); }
    });
  },

  // ---- drawing -----------------------------------------------------------
  initGraphics: function () {
    var canvas = document.getElementById('canvas');
    BP.canvas = canvas;
    var gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false, stencil: false,
                                         premultipliedAlpha: false, preserveDrawingBuffer: true});
    if (!gl) { BP.log('this browser has no WebGL'); return 0; }
    BP.gl = gl;
    BP.setUpGL();
    // A phone takes the GPU away from a page in the background, or when it
    // needs it elsewhere: nothing is drawn until it comes back, and then
    // every texture is made again from its picture or text and the frame is
    // drawn whole.
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();  // so that the browser gives it back
      BP.contextLost = true;
      BP.log('the GPU was taken away from the page; waiting for it');
    });
    canvas.addEventListener('webglcontextrestored', function () {
      BP.setUpGL();
      for (var id = 1; id < BP.textures.length; ++id) if (BP.textures[id]) BP.textures[id].remake();
      BP.contextLost = false;
      BP.log('the GPU is back: ' + BP.textures.filter(Boolean).length + ' textures made again');
      BP.events.push({type: 7});  // Exposed: drawn whole
    });
    BP.holdShots = !!Module.holdShots;
    BP.fitCanvas();
    return 1;
  },

  // The program, the vertex buffer and the state every frame draws with.
  setUpGL: function () {
    var gl = BP.gl;
    var vs = 'attribute vec2 p; attribute vec4 c; attribute vec2 t; uniform vec2 size;' +
             'varying vec4 vc; varying vec2 vt;' +
             'void main() { gl_Position = vec4(p.x / size.x * 2.0 - 1.0, 1.0 - p.y / size.y * 2.0, 0.0, 1.0); vc = c; vt = t; }';
    var fs = 'precision mediump float; varying vec4 vc; varying vec2 vt; uniform sampler2D tex;' +
             'void main() { gl_FragColor = texture2D(tex, vt) * vc; }';
    function shader(type, src) {
      var s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) BP.log(gl.getShaderInfoLog(s));
      return s;
    }
    var prog = gl.createProgram();
    gl.attachShader(prog, shader(gl.VERTEX_SHADER, vs));
    gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, fs));
    gl.bindAttribLocation(prog, 0, 'p');
    gl.bindAttribLocation(prog, 1, 'c');
    gl.bindAttribLocation(prog, 2, 't');
    gl.linkProgram(prog);
    gl.useProgram(prog);
    BP.sizeUniform = gl.getUniformLocation(prog, 'size');
    BP.buffer = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, BP.buffer);
    // A Vertex is eight floats: x y, r g b a, u v.
    gl.enableVertexAttribArray(0);
    gl.enableVertexAttribArray(1);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 32, 8);
    gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 32, 24);
    gl.enable(gl.BLEND);
    gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    BP.atlas = [];  // a lost context took it
    for (var id = 1; id < BP.textures.length; ++id) if (BP.textures[id]) BP.textures[id].slot = null;
    BP.white = BP.newTexture();
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
  },

  // ---- the page around the game -----------------------------------------
  // The canvas covers the game's 320 x 480 area only, in whole device pixels
  // and two by three of them at a time, so that the engine's letterbox
  // leaves no bar inside it, no scaling pass is needed, and the canvas the
  // browser copies out with each frame is no larger than the game. The bars
  // around it show the game's backdrop picture where the game draws it, as
  // opaque as it is drawn (it fades in with the splash), and beyond that
  // picture's edge a blurred copy of it filling the page; nothing else the
  // game draws outside its area (the menu's stripes) reaches them.
  fitCanvas: function () {
    var c = BP.canvas, page = document.documentElement;
    var dpr = window.devicePixelRatio || 1;
    var pw = Math.max(2, Math.round(page.clientWidth * dpr)), ph = Math.max(3, Math.round(page.clientHeight * dpr));
    var k = Math.floor(Math.min(pw / 2, ph / 3));
    var w = 2 * k, h = 3 * k;
    var style = c.style;
    style.left = Math.floor((pw - w) / 2) / dpr + 'px';
    style.top = Math.floor((ph - h) / 2) / dpr + 'px';
    style.width = w / dpr + 'px';
    style.height = h / dpr + 'px';
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
      BP.events.push({type: 7});  // Exposed
    }
    BP.placeBackdrop();
  },

  // The picture that lies behind every screen of the game (app/startup.cpp).
  backdropName: /\/images\/bg2(@2x)?\.[a-z]+$/,
  backdrop: {element: null, url: null, blurred: null, rect: null, alpha: 0},

  // The picture's file, once: as it is, and blurred small for beyond its edge.
  makeBackdrop: function (bytes) {
    var b = BP.backdrop;
    if (b.url) return;
    var blob = new Blob([bytes], {type: BP.pictureType(bytes)});
    b.url = URL.createObjectURL(blob);
    b.element = document.createElement('div');
    b.element.id = 'backdrop';
    document.body.insertBefore(b.element, document.body.firstChild);
    BP.shade.element = document.createElement('div');
    BP.shade.element.id = 'shade';
    document.body.insertBefore(BP.shade.element, b.element.nextSibling);
    BP.shade.element.style.opacity = BP.shade.alpha;
    createImageBitmap(blob).then(function (picture) {
      var small = document.createElement('canvas');
      small.width = 48;
      small.height = 76;
      var ctx = small.getContext('2d');
      ctx.filter = 'blur(3px) brightness(0.8)';
      ctx.drawImage(picture, -6, -6, 60, 88);  // past the edges, which a blur would fade
      if (picture.close) picture.close();
      small.toBlob(function (png) {
        b.blurred = URL.createObjectURL(png);
        BP.placeBackdrop();
      });
    }).catch(function (e) { BP.log('the backdrop cannot be blurred: ' + e); });
  },

  // The backdrop was drawn (`first` and `count`: its vertices in this frame's).
  drewBackdrop: function (vertices, first, count) {
    var v = HEAPF32.subarray((vertices >> 2) + first * 8, (vertices >> 2) + (first + count) * 8);
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (var i = 0; i < v.length; i += 8) {
      x0 = Math.min(x0, v[i]);
      x1 = Math.max(x1, v[i]);
      y0 = Math.min(y0, v[i + 1]);
      y1 = Math.max(y1, v[i + 1]);
    }
    var b = BP.backdrop, rect = [x0, y0, x1 - x0, y1 - y0];
    if (b.rect && b.alpha === v[5] && rect.every(function (q, j) { return q === b.rect[j]; })) return;
    b.rect = rect;
    b.alpha = v[5];
    BP.placeBackdrop();
  },

  placeBackdrop: function () {
    var b = BP.backdrop, c = BP.canvas;
    if (!b.element || !b.rect) return;
    var box = c.getBoundingClientRect(), k = box.width / c.width;  // CSS pixels a canvas pixel
    var style = b.element.style;
    style.backgroundImage = 'url("' + b.url + '")' + (b.blurred ? ', url("' + b.blurred + '")' : '');
    style.backgroundSize = b.rect[2] * k + 'px ' + b.rect[3] * k + 'px, cover';
    style.backgroundPosition = box.left + b.rect[0] * k + 'px ' + (box.top + b.rect[1] * k) + 'px, center';
    style.opacity = Math.max(0, Math.min(1, b.alpha));
  },

  // The bars dim with the game: over the backdrop lies a black page layer
  // as opaque as the black boxes over the whole game area (a modal panel's
  // dimming layer, an alert's shade) darken it, restyled only when that changes.
  shade: {element: null, alpha: 0, through: 1},

  // The untextured triangles drawn (`first`, `count`): each black upright
  // box over the whole canvas (two triangles as the renderer makes a box:
  // top-left, top-right, bottom-right; top-left, bottom-right, bottom-left)
  // lets through what its opacity leaves of what lies under it.
  shadeDrawn: function (v, first, count) {
    var w = BP.canvas.width - 0.5, h = BP.canvas.height - 0.5;
    for (var k = first * 8, end = (first + count) * 8; k + 48 <= end; k += 24) {
      var a = v[k + 5];
      if (v[k + 2] !== 0 || v[k + 3] !== 0 || v[k + 4] !== 0 || !(a > 0)) continue;
      if (v[k + 24] !== v[k] || v[k + 25] !== v[k + 1] || v[k + 32] !== v[k + 16] || v[k + 33] !== v[k + 17]) continue;
      if (v[k + 45] !== a || v[k + 21] !== a || v[k + 13] !== a) continue;
      var x0 = Math.min(v[k], v[k + 40]), x1 = Math.max(v[k + 8], v[k + 16]);
      var y0 = Math.min(v[k + 1], v[k + 9]), y1 = Math.max(v[k + 17], v[k + 41]);
      if (x0 > 0.5 || y0 > 0.5 || x1 < w || y1 < h) continue;
      BP.shade.through *= 1 - Math.min(1, a);
      k += 24;
    }
  },

  // A frame (or each damaged rectangle's pass of one) is drawn from the
  // backdrop up: what the shade lets through starts whole there.
  shadeStart: function () { BP.shade.through = 1; },

  shadeEnd: function () {
    var s = BP.shade, alpha = 1 - s.through;
    if (alpha === s.alpha) return;
    s.alpha = alpha;
    if (s.element) s.element.style.opacity = alpha;
  },

  newTexture: function () {
    var gl = BP.gl;
    var tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return tex;
  },

  addTexture: function (entry) {
    var id = BP.freeIds.length ? BP.freeIds.pop() : BP.textures.length;
    BP.textures[id] = entry;
    return id;
  },

  // The size from the file's header, so that layout need not wait for the decoder.
  imageSize: function (b) {
    if (b.length > 24 && b[0] === 0x89 && b[1] === 0x50) {
      var dv = new DataView(b.buffer, b.byteOffset, b.byteLength);
      return [dv.getUint32(16), dv.getUint32(20)];
    }
    if (b.length > 4 && b[0] === 0xff && b[1] === 0xd8) {
      var i = 2;
      while (i + 9 < b.length) {
        if (b[i] !== 0xff) { ++i; continue; }
        var marker = b[i + 1];
        var len = (b[i + 2] << 8) | b[i + 3];
        if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
          return [(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]];
        i += 2 + len;
      }
    }
    // WebP (the site's form of most pictures): a lossy, a lossless or an
    // extended first chunk, as engine/picture.cpp reads them.
    if (b.length >= 30 && String.fromCharCode.apply(null, b.subarray(0, 4)) === 'RIFF' &&
        String.fromCharCode.apply(null, b.subarray(8, 12)) === 'WEBP') {
      var chunk = String.fromCharCode.apply(null, b.subarray(12, 16));
      if (chunk === 'VP8 ' && b[23] === 0x9d && b[24] === 0x01 && b[25] === 0x2a)
        return [(b[26] | b[27] << 8) & 0x3fff, (b[28] | b[29] << 8) & 0x3fff];
      if (chunk === 'VP8L' && b[20] === 0x2f) {
        var bits = (b[21] | b[22] << 8 | b[23] << 16 | b[24] << 24) >>> 0;
        return [(bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1];
      }
      if (chunk === 'VP8X') return [(b[24] | b[25] << 8 | b[26] << 16) + 1, (b[27] | b[28] << 8 | b[29] << 16) + 1];
    }
    return null;
  },

  // Returns the texture id at once; the browser decodes the picture and it
  // is uploaded when ready (the frame loop waits for pending decodes).
  loadImage: function (path, sizeOut, maxSide) {
    BP.maxSide = maxSide;
    // A picture still on its way has its size from the asset list and its
    // pixels once it comes (fetched now if nothing fetches it yet).
    var f = BP.manifest[path], bytes = null, size;
    if (f && !f.here) {
      if (!f.w || !f.h) return 0;
      size = [f.w, f.h];
    } else {
      try { bytes = FS.readFile(path); } catch (e) { return 0; }
      size = BP.imageSize(bytes);
      if (!size || size[0] <= 0 || size[1] <= 0) { BP.log('cannot read the image ' + path); return 0; }
    }
    if (size[0] > maxSide || size[1] > maxSide) { BP.log('image refused: ' + path + ' is larger than ' + maxSide + ' a side'); return 0; }
    var entry = {tex: null, w: size[0], h: size[1], backdrop: BP.backdropName.test(path)};
    entry.remake = function () {
      var gl = BP.gl;
      entry.tex = BP.newTexture();
      entry.opaque = false;  // blank until decoded
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
      if (bytes) BP.decodeInto(entry, bytes, path, false);
      if (bytes && entry.backdrop) BP.makeBackdrop(bytes);
    };
    entry.remake();
    // A JPEG has no clear texels; any other picture is measured when asked.
    entry.measure = function () {
      if (!bytes || bytes[0] === 0xff) return;
      entry.reach = -1;
      BP.measureReach(bytes).then(function (r) { entry.reach = r; }, function () {});
    };
    var id = BP.addTexture(entry);
    if (!bytes) {
      // Counted in waitingFiles until its pixels are in, or until its file
      // is known not to come (it may still come later).
      var counted = true;
      BP.waitingFiles++;
      var tell = function (came) {
        bytes = came;
        if (entry.backdrop) BP.makeBackdrop(bytes);
        if (!counted) BP.waitingFiles++;
        counted = true;
        if (tell.wanted() && !BP.contextLost) BP.decodeInto(entry, bytes, path, true);
        else tell.failed();
      };
      tell.wanted = function () { return BP.textures[id] === entry; };
      tell.failed = function () {
        if (counted) BP.waitingFiles--;
        counted = false;
      };
      (BP.arriving[path] = BP.arriving[path] || []).push(tell);
      // A how-to page is fetched now; the rest comes after the first frame.
      if (f.when === 'open' || BP.laterStarted) BP.fetchAsset(f).catch(function (e) {
        BP.log(String(e));
        BP.notCome(f);
      });
    }
    HEAP32[sizeOut >> 2] = size[0];
    HEAP32[(sizeOut >> 2) + 1] = size[1];
    return id;
  },

  // Whether a picture's file says it has no alpha: a JPEG, a lossy WebP
  // without an alpha chunk, an extended WebP without its alpha flag, a PNG
  // in grey or RGB without a transparent colour. Any other may have clear
  // texels.
  opaqueFile: function (b) {
    function text(at, n) { return String.fromCharCode.apply(null, b.subarray(at, at + n)); }
    if (b[0] === 0xff && b[1] === 0xd8) return true;
    if (b.length >= 30 && text(0, 4) === 'RIFF' && text(8, 4) === 'WEBP') {
      var chunk = text(12, 4);
      return chunk === 'VP8 ' || (chunk === 'VP8X' && (b[20] & 0x10) === 0);
    }
    if (b.length > 33 && b[0] === 0x89 && text(1, 3) === 'PNG' && (b[25] === 0 || b[25] === 2)) {
      for (var at = 8; at + 8 <= b.length;) {
        var len = (b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]) >>> 0, name = text(at + 4, 4);
        if (name === 'tRNS') return false;
        if (name === 'IDAT') return true;
        at += 12 + len;
      }
    }
    return false;
  },

  pictureType: function (bytes) {
    return bytes[0] === 0x89 ? 'image/png' : bytes[0] === 0xff ? 'image/jpeg' : 'image/webp';
  },

  // The browser decodes the picture into the entry's texture. The frame
  // loop waits for the pictures there at start; one that came later
  // (`late`) is waited for only by a scripted run, so play goes on.
  decodeInto: function (entry, bytes, path, late) {
    var gl = BP.gl, tex = entry.tex;
    if (!late) BP.decoding++;
    var type = BP.pictureType(bytes);
    createImageBitmap(new Blob([bytes], {type: type}), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
      .then(function (bitmap) {
        // What the decoder made, not what the header said, decides the upload.
        if (bitmap.width > BP.maxSide || bitmap.height > BP.maxSide) BP.log('image refused: ' + path + ' decoded larger than its header said');
        else if (entry.tex === tex && !BP.contextLost) {
          gl.bindTexture(gl.TEXTURE_2D, tex);
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
          entry.w = bitmap.width;
          entry.h = bitmap.height;
          entry.opaque = BP.opaqueFile(bytes);
          BP.toAtlas(entry);
        }
        if (bitmap.close) bitmap.close();
      }, function (e) { BP.log('cannot decode the image ' + path + ': ' + e); })
      .then(function () {
        if (late) BP.waitingFiles--;
        else BP.decoding--;
        // Drawn blank meanwhile, it is drawn again with its pixels (the
        // whole frame, Exposed: the engine knows no damage by texture); one
        // not drawn yet has them when it is. Pictures coming in while a
        // screen stands still would otherwise redraw it whole each time.
        if (entry.drawn) BP.events.push({type: 7});
      });
  },

  // How far from its centre, in texels, a picture has anything not fully
  // clear (a turned picture damages no more than that circle): measured from
  // its pixels the first time the engine asks, and -1 until it is known.
  contentReach: function (id) {
    var e = BP.textures[id];
    if (!e || !e.measure) return -1;
    if (e.reach === undefined) e.measure();
    return e.reach === undefined ? -1 : e.reach;
  },

  // Along each row the farthest corners are those of its first and last texels not clear.
  measureReach: function (bytes) {
    return createImageBitmap(new Blob([bytes]), {premultiplyAlpha: 'none', colorSpaceConversion: 'none'}).then(function (b) {
      var w = b.width, h = b.height;
      var c = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
      c.width = w;
      c.height = h;
      var ctx = c.getContext('2d', {willReadFrequently: true});
      ctx.drawImage(b, 0, 0);
      if (b.close) b.close();
      var px = ctx.getImageData(0, 0, w, h).data;
      var far2 = 0;
      for (var y = 0; y < h; ++y) {
        var row = y * w * 4, first = 0, last = w - 1;
        while (first < w && px[row + first * 4 + 3] === 0) ++first;
        if (first === w) continue;
        while (px[row + last * 4 + 3] === 0) --last;
        var dy = Math.max(Math.abs(y - h / 2), Math.abs(y + 1 - h / 2));
        var dx = Math.max(Math.abs(first - w / 2), Math.abs(last + 1 - w / 2));
        far2 = Math.max(far2, dx * dx + dy * dy);
      }
      return Math.sqrt(far2);
    });
  },

  freeTexture: function (id) {
    var e = BP.textures[id];
    if (!e || id === 0) return;
    BP.gl.deleteTexture(e.tex);
    e.tex = null;
    if (e.slot) e.slot.page.free.push(e.slot.rect);
    e.slot = null;
    BP.textures[id] = null;
    BP.freeIds.push(id);
  },

  // Text in opaque white on transparent, laid out as the desktop's font
  // library does: lines `lineskip` apart, one line `height` tall, a wrapped
  // text as wide as its wrap width and a plain one as its widest line. The
  // engine has broken a wrapped text into lines (its line-break rule, by
  // the widths textWidth gives): here lines end at '\n' only.
  renderText: function (fontPath, px, text, wrapWidth, align, sizeOut) {
    var entry = BP.textTexture(fontPath, px, text, wrapWidth, align);
    if (!entry) return 0;
    entry.remake = function () { entry.tex = BP.textTexture(fontPath, px, text, wrapWidth, align).tex; };
    HEAP32[sizeOut >> 2] = entry.w;
    HEAP32[(sizeOut >> 2) + 1] = entry.h;
    return BP.addTexture(entry);
  },

  // A line's width as textTexture draws it, in pixels.
  textWidth: function (fontPath, px, text) {
    var m = BP.measurer(fontPath, px);
    return m ? m.width(text) : 0;
  },

  // The text canvas set to a font and size, with the advances of its glyphs.
  measurer: function (fontPath, px) {
    var f = BP.fonts[fontPath];
    if (!f) return null;
    var c = BP.textCanvas || (BP.textCanvas = document.createElement('canvas'));
    // Kept in main memory: its pixels go to a WebGL texture at once, which
    // from a canvas drawn on the GPU is a read back that waits for the GPU.
    var ctx = c.getContext('2d', {willReadFrequently: true});
    ctx.font = px + 'px ' + f.family;
    // Glyphs advance by whole pixels, as the hinted glyphs of the desktop's
    // font library do, so lines are as wide there and here and wrap alike.
    var advances = BP.advances[ctx.font] || (BP.advances[ctx.font] = {});
    function advance(ch) {
      var a = advances[ch];
      if (a === undefined) a = advances[ch] = Math.round(ctx.measureText(ch).width);
      return a;
    }
    function width(line) {
      var w = 0;
      for (var ch of line) w += advance(ch);
      return w;
    }
    return {font: f, advance: advance, width: width};
  },

  textTexture: function (fontPath, px, text, wrapWidth, align) {
    var m = BP.measurer(fontPath, px);
    if (!m) return null;
    var f = m.font, advance = m.advance;
    var scale = px / f.upm;
    var ascent = Math.ceil(f.asc * scale), descent = Math.ceil(f.desc * scale);
    var height = Math.ceil((f.asc - f.desc) * scale);
    var lineskip = Math.ceil((f.asc - f.desc + f.gap) * scale);
    var c = BP.textCanvas;
    var lines = text.split('\n');
    var widths = lines.map(m.width);
    // Wrapped text fills its box's width, lines aligned within it.
    var w = wrapWidth > 0 ? wrapWidth : Math.max(1, Math.max.apply(null, widths));
    var h = text === '' ? height : height + (lines.length - 1) * lineskip;
    var gl = BP.gl;
    var entry = {tex: BP.newTexture(), w: text === '' ? 0 : w, h: h};
    c.width = Math.min(w, 8192);
    c.height = Math.max(1, Math.min(h, 8192));
    var ctx = c.getContext('2d', {willReadFrequently: true});
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.font = px + 'px ' + f.family;
    ctx.fillStyle = '#fff';
    ctx.textBaseline = 'alphabetic';
    lines.forEach(function (l, i) {
      var x = align === 1 ? (w - widths[i]) / 2 : align === 2 ? w - widths[i] : 0;
      var at = Math.round(x);
      for (var ch of l) {
        ctx.fillText(ch, at, ascent + i * lineskip);
        at += advance(ch);
      }
    });
    gl.bindTexture(gl.TEXTURE_2D, entry.tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
    return entry;
  },

  // ---- the atlas ---------------------------------------------------------
  // Each small picture, once decoded, is also copied into one of a few large
  // textures (pages) with a border of one texel repeating its edge, which
  // samples as its own texture does at its edges; the first page holds a
  // white block for what is drawn in plain colours. A frame's consecutive
  // draws from one page (a board's cells, jellies and candies) then go in
  // one draw call: on a software rasteriser a call costs about as much as a
  // few thousand pixels drawn. A draw whose texture coordinates reach past
  // its picture's edges uses the picture's own texture.
  atlasSide: 1024,
  atlasLargest: 256,
  atlasMostPages: 4,
  atlas: [],  // {tex, fb, shelves: [{x, y, h}], free: [rects]}
  atlasOff: false,  // every draw from its own texture (the browser test compares the two)

  // A free w x h rectangle of a page, or null when none has room.
  atlasRoom: function (w, h) {
    var side = BP.atlasSide;
    for (var n = 0; n <= BP.atlas.length && n < BP.atlasMostPages; ++n) {
      if (n === BP.atlas.length) BP.atlas.push(BP.atlasPage());
      var page = BP.atlas[n];
      for (var i = 0; i < page.free.length; ++i) {
        var f = page.free[i];
        if (f.w >= w && f.h >= h) {
          page.free.splice(i, 1);
          return {page: page, rect: f};
        }
      }
      for (i = 0; i < page.shelves.length; ++i) {
        var shelf = page.shelves[i];
        if (shelf.h >= h && shelf.x + w <= side) {
          shelf.x += w;
          return {page: page, rect: {x: shelf.x - w, y: shelf.y, w: w, h: shelf.h}};
        }
      }
      var last = page.shelves[page.shelves.length - 1], top = last ? last.y + last.h : 0;
      if (top + h <= side) {
        page.shelves.push({x: w, y: top, h: h});
        return {page: page, rect: {x: 0, y: top, w: w, h: h}};
      }
    }
    return null;
  },

  atlasPage: function () {
    var gl = BP.gl, side = BP.atlasSide;
    var page = {tex: BP.newTexture(), fb: gl.createFramebuffer(), shelves: [], free: []};
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, side, side, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.bindFramebuffer(gl.FRAMEBUFFER, page.fb);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, page.tex, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    if (!BP.atlas.length) {
      // The white block: 3 x 3 texels, sampled at the middle one's centre.
      BP.atlas.push(page);
      var r = BP.atlasRoom(3, 3).rect;
      gl.bindTexture(gl.TEXTURE_2D, page.tex);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, r.x, r.y, 3, 3, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(36).fill(255));
      BP.atlas.pop();
      page.white = [(r.x + 1.5) / side, (r.y + 1.5) / side];
    }
    return page;
  },

  // Copies a decoded picture into the atlas, drawn texel for texel into the
  // page (its top row at the page's lower rows, as an upload puts it), the
  // border from the picture's edge texels.
  toAtlas: function (entry) {
    var gl = BP.gl, side = BP.atlasSide;
    if (entry.w > BP.atlasLargest || entry.h > BP.atlasLargest || entry.w < 1 || entry.h < 1) return;
    if (entry.slot) entry.slot.page.free.push(entry.slot.rect);
    entry.slot = null;
    var room = BP.atlasRoom(entry.w + 2, entry.h + 2);
    if (!room) return;
    var x0 = room.rect.x, x1 = x0 + entry.w + 2, y0 = side - room.rect.y, y1 = y0 - entry.h - 2;
    var u0 = -1 / entry.w, u1 = 1 + 1 / entry.w, v0 = -1 / entry.h, v1 = 1 + 1 / entry.h;
    var quad = new Float32Array([x0, y0, 1, 1, 1, 1, u0, v0, x1, y0, 1, 1, 1, 1, u1, v0, x0, y1, 1, 1, 1, 1, u0, v1,
                                 x0, y1, 1, 1, 1, 1, u0, v1, x1, y0, 1, 1, 1, 1, u1, v0, x1, y1, 1, 1, 1, 1, u1, v1]);
    gl.bindFramebuffer(gl.FRAMEBUFFER, room.page.fb);
    gl.viewport(0, 0, side, side);
    gl.uniform2f(BP.sizeUniform, side, side);
    gl.disable(gl.BLEND);
    gl.bufferData(gl.ARRAY_BUFFER, quad, gl.STREAM_DRAW);
    gl.bindTexture(gl.TEXTURE_2D, entry.tex);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.enable(gl.BLEND);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    entry.slot = {page: room.page, rect: room.rect, x: room.rect.x + 1, y: room.rect.y + 1};
  },

  // The page a draw's vertices (in `v`, the frame's copy) take their texels
  // from, with their coordinates changed to it; null when it draws from its
  // own texture.
  atlasDraw: function (e, v, first, count) {
    var side = BP.atlasSide, a = first * 8 + 6, end = (first + count) * 8;
    if (!e) {
      var page = BP.atlas[0];
      if (!page || BP.atlasOff) return null;
      for (; a < end; a += 8) {
        v[a] = page.white[0];
        v[a + 1] = page.white[1];
      }
      return page;
    }
    var s = e.slot;
    if (!s || BP.atlasOff) return null;
    for (var b = a; b < end; b += 8) if (!(v[b] >= 0 && v[b] <= 1 && v[b + 1] >= 0 && v[b + 1] <= 1)) return null;
    for (; a < end; a += 8) {
      v[a] = (s.x + v[a] * e.w) / side;
      v[a + 1] = (s.y + v[a + 1] * e.h) / side;
    }
    return s.page;
  },

  // ---- what later opaque drawing hides -----------------------------------
  // A large opaque draw (the backdrop) under opaque shapes drawn later under
  // the same clip (a board's cells) is drawn only where they leave it
  // showing: under a few scissors instead of one, each of its pixels the
  // same, and none of those under the shapes, which on a software
  // rasteriser cost as much as any other.
  coverTile: 8,
  coverMostParts: 24,

  // Whether every vertex of a draw is at full alpha.
  fullAlpha: function (v, first, count) {
    for (var a = first * 8 + 5, end = (first + count) * 8; a < end; a += 8) if (v[a] !== 1) return false;
    return true;
  },

  // Rectangles of whole pixels that a draw's triangles paint opaque, for
  // what is drawn in plain colour or from an opaque picture at full alpha:
  // its axis-aligned quads (two triangles on four corners), and of each fan
  // of a convex outline (the engine's boxes, rounded or not) the two bands
  // that span its whole width and its whole height, and the rectangle
  // between the outline's points farthest out along the diagonals (which
  // covers a rounded box's corners as far as their arcs' middles).
  opaqueRects: function (v, first, count, out) {
    function inner(x0, y0, x1, y1) {
      // Every pixel whose whole area lies inside: its centre is covered.
      var r = [Math.floor(x0) + 1, Math.floor(y0) + 1, Math.ceil(x1) - 1, Math.ceil(y1) - 1];
      if (r[2] > r[0] && r[3] > r[1]) out.push(r);
    }
    var t = first, last = first + count;
    while (t < last) {
      var p = t * 8;
      // A fan: triangles from one point, each beginning where the last ended.
      var n = 0;
      while (t + 3 * (n + 1) <= last && v[p + n * 24] === v[p] && v[p + n * 24 + 1] === v[p + 1] &&
             (n === 0 || (v[p + n * 24 + 8] === v[p + n * 24 - 8] && v[p + n * 24 + 9] === v[p + n * 24 - 7]))) ++n;
      if (n >= 3 && v[p + n * 24 - 8] === v[p + 8] && v[p + n * 24 - 7] === v[p + 9] && BP.convexFan(v, p, n)) {
        var xs = [], ys = [];
        for (var k = 0; k < n; ++k) { xs.push(v[p + k * 24 + 8]); ys.push(v[p + k * 24 + 9]); }
        var x0 = Math.min.apply(null, xs), x1 = Math.max.apply(null, xs);
        var y0 = Math.min.apply(null, ys), y1 = Math.max.apply(null, ys);
        // Where the outline runs along its bounding box's sides.
        var left = [Infinity, -Infinity], right = [Infinity, -Infinity], top = [Infinity, -Infinity], bottom = [Infinity, -Infinity];
        for (k = 0; k < n; ++k) {
          var x = xs[k], y = ys[k];
          if (x === x0) { left[0] = Math.min(left[0], y); left[1] = Math.max(left[1], y); }
          if (x === x1) { right[0] = Math.min(right[0], y); right[1] = Math.max(right[1], y); }
          if (y === y0) { top[0] = Math.min(top[0], x); top[1] = Math.max(top[1], x); }
          if (y === y1) { bottom[0] = Math.min(bottom[0], x); bottom[1] = Math.max(bottom[1], x); }
        }
        inner(x0, Math.max(left[0], right[0]), x1, Math.min(left[1], right[1]));
        inner(Math.max(top[0], bottom[0]), y0, Math.min(top[1], bottom[1]), y1);
        var tl = 0, tr = 0, bl = 0, br = 0;
        for (k = 1; k < n; ++k) {
          if (xs[k] + ys[k] < xs[tl] + ys[tl]) tl = k;
          if (xs[k] + ys[k] > xs[br] + ys[br]) br = k;
          if (xs[k] - ys[k] > xs[tr] - ys[tr]) tr = k;
          if (xs[k] - ys[k] < xs[bl] - ys[bl]) bl = k;
        }
        var d = [Math.max(xs[tl], xs[bl]), Math.max(ys[tl], ys[tr]), Math.min(xs[tr], xs[br]), Math.min(ys[bl], ys[br])];
        if (BP.insideFan(v, p, n, d[0], d[1]) && BP.insideFan(v, p, n, d[2], d[1]) &&
            BP.insideFan(v, p, n, d[0], d[3]) && BP.insideFan(v, p, n, d[2], d[3])) inner(d[0], d[1], d[2], d[3]);
        t += 3 * n;
        continue;
      }
      if (t + 6 <= last) {
        var qx = [], qy = [];
        for (k = 0; k < 6; ++k) {
          if (qx.indexOf(v[p + k * 8]) < 0) qx.push(v[p + k * 8]);
          if (qy.indexOf(v[p + k * 8 + 1]) < 0) qy.push(v[p + k * 8 + 1]);
        }
        if (qx.length === 2 && qy.length === 2 && BP.halves(v, p)) {
          inner(Math.min(qx[0], qx[1]), Math.min(qy[0], qy[1]), Math.max(qx[0], qx[1]), Math.max(qy[0], qy[1]));
          t += 6;
          continue;
        }
      }
      t += 3;
    }
  },

  // Two triangles on a rectangle's four corners that split it along a
  // diagonal: the two corners they share differ in both x and y.
  halves: function (v, p) {
    function area(q) { return (v[q + 8] - v[q]) * (v[q + 17] - v[q + 1]) - (v[q + 16] - v[q]) * (v[q + 9] - v[q + 1]); }
    if (area(p) === 0 || area(p + 24) === 0) return false;
    var shared = [];
    for (var a = 0; a < 3; ++a)
      for (var b = 3; b < 6; ++b)
        if (v[p + a * 8] === v[p + b * 8] && v[p + a * 8 + 1] === v[p + b * 8 + 1]) shared.push(p + a * 8);
    return shared.length === 2 && v[shared[0]] !== v[shared[1]] && v[shared[0] + 1] !== v[shared[1] + 1];
  },

  // A fan of n triangles whose outline turns one way only, as every
  // triangle does: then they cover the convex outline once each.
  convexFan: function (v, p, n) {
    var sign = 0;
    function turn(ax, ay, bx, by, cx, cy) {
      var z = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
      if (z === 0) return true;
      if (sign === 0) sign = z > 0 ? 1 : -1;
      return (z > 0 ? 1 : -1) === sign;
    }
    for (var k = 0; k < n; ++k) {
      var q = p + k * 24;
      if (!turn(v[q], v[q + 1], v[q + 8], v[q + 9], v[q + 16], v[q + 17])) return false;
      var r = p + ((k + 1) % n) * 24;
      if (!turn(v[q + 8], v[q + 9], v[q + 16], v[q + 17], v[r + 16], v[r + 17])) return false;
    }
    return sign !== 0;
  },

  // Whether a point lies in (or on) the convex outline of the fan at p.
  insideFan: function (v, p, n, x, y) {
    var sign = 0;
    for (var k = 0; k < n; ++k) {
      var q = p + k * 24;
      var z = (v[q + 16] - v[q + 8]) * (y - v[q + 9]) - (v[q + 17] - v[q + 9]) * (x - v[q + 8]);
      if (z === 0) continue;
      if (sign === 0) sign = z > 0 ? 1 : -1;
      else if ((z > 0 ? 1 : -1) !== sign) return false;
    }
    return true;
  },

  // The parts of box (x0 y0 x1 y1, whole pixels) that the rectangles leave
  // showing, as at most coverMostParts rectangles of whole tiles cut to the
  // box, which may overlap; null when they hide too little of it to be worth
  // more calls.
  uncovered: function (box, rects) {
    var T = BP.coverTile, cols = Math.ceil((box[2] - box[0]) / T), rows = Math.ceil((box[3] - box[1]) / T);
    var hidden = new Uint8Array(cols * rows), any = false;
    for (var i = 0; i < rects.length; ++i) {
      var r = rects[i];
      // The tiles wholly inside r.
      var c0 = Math.ceil((r[0] - box[0]) / T), c1 = Math.floor((r[2] - box[0]) / T);
      var r0 = Math.ceil((r[1] - box[1]) / T), r1 = Math.floor((r[3] - box[1]) / T);
      c0 = Math.max(c0, 0); r0 = Math.max(r0, 0);
      // A tile cut by the box's far edge counts as whole there.
      if (r[2] >= box[2]) c1 = cols;
      if (r[3] >= box[3]) r1 = rows;
      c1 = Math.min(c1, cols); r1 = Math.min(r1, rows);
      for (var y = r0; y < r1; ++y) for (var x = c0; x < c1; ++x) { hidden[y * cols + x] = 1; any = true; }
    }
    if (!any) return null;
    // Each row's runs of showing tiles, joined with the same run of the row above.
    var parts = [], open = [], shown = 0;
    for (y = 0; y < rows; ++y) {
      var next = [];
      for (x = 0; x < cols;) {
        if (hidden[y * cols + x]) { ++x; continue; }
        var e = x;
        while (e < cols && !hidden[y * cols + e]) ++e;
        var joined = null;
        for (i = 0; i < open.length && !joined; ++i) if (open[i].c0 === x && open[i].c1 === e) joined = open[i];
        if (joined) joined.r1 = y + 1;
        else parts.push(joined = {c0: x, c1: e, r0: y, r1: y + 1});
        next.push(joined);
        x = e;
      }
      open = next;
    }
    // Too many: the two whose bounding rectangle adds the fewest tiles
    // become one, until few enough (an opaque draw may be drawn twice over
    // a pixel, so they may overlap).
    function size(q) { return (q.c1 - q.c0) * (q.r1 - q.r0); }
    function union(a, b) {
      return {c0: Math.min(a.c0, b.c0), c1: Math.max(a.c1, b.c1), r0: Math.min(a.r0, b.r0), r1: Math.max(a.r1, b.r1)};
    }
    if (parts.length > 4 * BP.coverMostParts) return null;
    while (parts.length > BP.coverMostParts) {
      var best = Infinity, bi = 0, bj = 1;
      for (i = 0; i < parts.length; ++i)
        for (var j = i + 1; j < parts.length; ++j) {
          var extra = size(union(parts[i], parts[j])) - size(parts[i]) - size(parts[j]);
          if (extra < best) { best = extra; bi = i; bj = j; }
        }
      parts[bi] = union(parts[bi], parts[bj]);
      parts.splice(bj, 1);
    }
    if (parts.length > BP.coverMostParts) return null;
    var out = parts.map(function (q) {
      var x0 = box[0] + q.c0 * T, y0 = box[1] + q.r0 * T;
      var x1 = Math.min(box[2], box[0] + q.c1 * T), y1 = Math.min(box[3], box[1] + q.r1 * T);
      shown += (x1 - x0) * (y1 - y0);
      return [x0, y0, x1, y1];
    });
    var whole = (box[2] - box[0]) * (box[3] - box[1]);
    return shown * 4 <= whole * 3 ? out : null;
  },

  // For each large draw of the commands (by its place in them), the parts of
  // it to draw (as x y w h under the clip), where later opaque draws under
  // the same clip hide much of it.
  coverPlan: function (c, v) {
    var plans = {}, section = [], clip = null, w = BP.canvas.width, h = BP.canvas.height;
    function close() {
      for (var s = 0; s < section.length; ++s) {
        var d = section[s];
        if (!d.large) continue;
        var rects = [];
        for (var t = s + 1; t < section.length; ++t) if (section[t].rects) rects = rects.concat(section[t].rects);
        var box = d.box, kept = [];
        for (t = 0; t < rects.length; ++t) {
          var r = rects[t];
          if (r[2] > box[0] && r[0] < box[2] && r[3] > box[1] && r[1] < box[3]) kept.push(r);
        }
        var parts = kept.length ? BP.uncovered(box, kept) : null;
        if (parts) {
          parts.area = (box[2] - box[0]) * (box[3] - box[1]);
          plans[d.at] = parts;
        }
      }
      section = [];
    }
    for (var i = 0; i < c.length; i += 6) {
      var op = c[i];
      if (op === 2 || op === 3 || op === 0 || op === 1) {
        close();
        clip = op === 2 ? [c[i + 1], c[i + 2], c[i + 1] + c[i + 3], c[i + 2] + c[i + 4]] : null;
        continue;
      }
      if (op !== 4) { close(); continue; }
      var id = c[i + 1], e = id === 0 ? null : BP.textures[id];
      if (id !== 0 && !e) continue;
      var first = c[i + 2], count = c[i + 3], d = {at: i};
      d.opaque = (!e || e.opaque) && BP.fullAlpha(v, first, count);
      if (d.opaque) {
        d.rects = [];
        BP.opaqueRects(v, first, count, d.rects);
      }
      var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (var a = first * 8, end = (first + count) * 8; a < end; a += 8) {
        x0 = Math.min(x0, v[a]); x1 = Math.max(x1, v[a]); y0 = Math.min(y0, v[a + 1]); y1 = Math.max(y1, v[a + 1]);
      }
      var box = [Math.max(0, Math.floor(x0)), Math.max(0, Math.floor(y0)), Math.min(w, Math.ceil(x1)), Math.min(h, Math.ceil(y1))];
      if (clip) box = [Math.max(box[0], clip[0]), Math.max(box[1], clip[1]), Math.min(box[2], clip[2]), Math.min(box[3], clip[3])];
      d.box = box;
      // Only an opaque draw is split: where its parts overlap, drawing it twice changes nothing.
      d.large = d.opaque && box[2] - box[0] >= 64 && box[3] - box[1] >= 64 && (box[2] - box[0]) * (box[3] - box[1]) >= 16384;
      section.push(d);
    }
    close();
    return plans;
  },

  // A frame's drawing, from WebGraphics: its vertices go up in one upload,
  // then the commands run, six ints each: op and five arguments. Ops: 0
  // clear all, 1 clear a rectangle (x y w h), 2 clip to a rectangle, 3 no
  // clip, 4 draw (texture, first vertex, count); a clear's last argument is
  // its colour as 0xRRGGBB. Rectangles are in pixels from the top-left.
  // Draws one after another from one atlas page are one call.
  frameCopy: new Float32Array(0),
  drawFrame: function (commands, count, vertices, vertexCount) {
    var gl = BP.gl;
    var w = BP.canvas.width, h = BP.canvas.height;
    // The engine keeps its frame to draw it again for a shot: the texture
    // coordinates are changed in a copy.
    if (BP.frameCopy.length < vertexCount * 8) BP.frameCopy = new Float32Array(vertexCount * 8 * 2);
    var v = BP.frameCopy.subarray(0, vertexCount * 8);
    v.set(HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 8));
    var c = HEAP32.subarray(commands >> 2, (commands >> 2) + count * 6);
    var pages = [];
    for (var i = 0; i < c.length; i += 6) {
      if (c[i] === 4) {
        var id = c[i + 1];
        var e = id === 0 ? null : BP.textures[id];
        pages[i] = id === 0 || e ? BP.atlasDraw(e, v, c[i + 2], c[i + 3]) : null;
      }
    }
    var plans = BP.coverOff ? {} : BP.coverPlan(c, v);
    gl.viewport(0, 0, w, h);
    gl.uniform2f(BP.sizeUniform, w, h);
    gl.bufferData(gl.ARRAY_BUFFER, v, gl.STREAM_DRAW);
    var bound = null, clip = null;
    function bind(tex) {
      if (tex !== bound) gl.bindTexture(gl.TEXTURE_2D, tex);
      bound = tex;
    }
    // The run of draws from one page not yet made.
    var run = null, runFirst = 0, runCount = 0;
    function flush() {
      if (!run) return;
      bind(run.tex);
      gl.drawArrays(gl.TRIANGLES, runFirst, runCount);
      BP.drawCalls++;
      run = null;
    }
    gl.disable(gl.SCISSOR_TEST);
    BP.shadeStart();
    for (i = 0; i < c.length; i += 6) {
      var op = c[i];
      if (op !== 4) flush();
      if (op === 0 || op === 2) BP.shadeStart();
      if (op === 0 || op === 1) {
        BP.pixelsDrawn += op === 0 ? w * h : c[i + 3] * c[i + 4];
        var rgb = c[i + 5];
        gl.clearColor((rgb >> 16 & 255) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255, 1);
        if (op === 1) {
          gl.enable(gl.SCISSOR_TEST);
          gl.scissor(c[i + 1], h - c[i + 2] - c[i + 4], c[i + 3], c[i + 4]);
        }
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.disable(gl.SCISSOR_TEST);
      } else if (op === 2) {
        gl.enable(gl.SCISSOR_TEST);
        clip = [c[i + 1], h - c[i + 2] - c[i + 4], c[i + 3], c[i + 4]];
        gl.scissor(clip[0], clip[1], clip[2], clip[3]);
      } else if (op === 3) {
        gl.disable(gl.SCISSOR_TEST);
        clip = null;
      } else if (op === 4) {
        id = c[i + 1];
        e = id === 0 ? null : BP.textures[id];
        if (id !== 0 && !e) continue;
        if (e) e.drawn = true;
        if (e && e.backdrop) {
          BP.drewBackdrop(vertices, c[i + 2], c[i + 3]);
          BP.shadeStart();
        }
        if (id === 0) BP.shadeDrawn(v, c[i + 2], c[i + 3]);
        var page = pages[i];
        if (page && run === page && runFirst + runCount === c[i + 2]) {
          runCount += c[i + 3];
          continue;
        }
        flush();
        if (page) {
          run = page;
          runFirst = c[i + 2];
          runCount = c[i + 3];
          continue;
        }
        bind(e ? e.tex : BP.white);
        var parts = plans[i];
        if (!parts) {
          gl.drawArrays(gl.TRIANGLES, c[i + 2], c[i + 3]);
          BP.drawCalls++;
          continue;
        }
        // Only where later opaque shapes leave it showing (each part lies inside the clip).
        gl.enable(gl.SCISSOR_TEST);
        BP.pixelsHidden += parts.area;
        for (var k = 0; k < parts.length; ++k) {
          var q = parts[k];
          gl.scissor(q[0], h - q[3], q[2] - q[0], q[3] - q[1]);
          gl.drawArrays(gl.TRIANGLES, c[i + 2], c[i + 3]);
          BP.drawCalls++;
          BP.pixelsHidden -= (q[2] - q[0]) * (q[3] - q[1]);
        }
        if (clip) gl.scissor(clip[0], clip[1], clip[2], clip[3]);
        else gl.disable(gl.SCISSOR_TEST);
      }
    }
    flush();
    gl.disable(gl.SCISSOR_TEST);
    BP.shadeEnd();
  },

  endFrame: function () {
    BP.framesDrawn++;
    if (BP.firstFrameMs === null) {
      BP.firstFrameMs = performance.now();
      setTimeout(BP.fetchLater, 0);
      BP.log('first frame at ' + BP.firstFrameMs.toFixed(0) + ' ms');
    }
  },

  // The canvas as a PNG, kept under the shot's name; the frame loop stops
  // with it on the canvas until resume(), so a page screenshot shows it too.
  takeShot: function (name) {
    BP.shots[name] = BP.canvas.toDataURL('image/png');
    BP.events.push({type: 7});  // what is drawn after it is drawn whole
    BP.frozen = BP.holdShots;
    if (BP.holdShots) BP.pendingShot = name;
  },

  resume: function () {
    BP.pendingShot = null;
    BP.frozen = false;
    BP.events.push({type: 7});
  },

  // The run is over (the game quit, a script ended, or it could not start).
  ended: function (code, why) {
    BP.status = 'ended';
    BP.exitCode = code;
    BP.log('ended (' + code + '): ' + why);
    if (Module.onEnded) Module.onEnded(code, why);
  },

  // The time each real-time frame took (the engine's work and the drawing
  // calls), the last few hundred, for measuring.
  frameTimes: [],
  frameTime: function (ms) {
    BP.frameTimes.push(ms);
    if (BP.frameTimes.length > 600) BP.frameTimes.shift();
  },

  // The frame loop waits (`scripted`: a run on the virtual clock, which also
  // waits for pictures still on their way, so its shots are the same each time).
  busy: function (scripted) {
    if (scripted && BP.waitingFiles > 0) BP.fetchLater();
    return BP.frozen || BP.decoding > 0 || BP.handedOver || BP.contextLost || (scripted && BP.waitingFiles > 0);
  },

  // ---- input -------------------------------------------------------------
  keyName: function (e) {
    switch (e.key) {
      case 'Escape': case 'Backspace': case 'GoBack': case 'BrowserBack': return 'back';
      case 'F1': case 'ContextMenu': return 'menu';
      case 'ArrowLeft': return 'left';
      case 'ArrowRight': return 'right';
      case 'ArrowUp': return 'up';
      case 'ArrowDown': return 'down';
      case 'Tab': return e.shiftKey ? 'backtab' : 'tab';
      case 'Enter': return 'enter';
      case ' ': return 'space';
    }
    return null;
  },

  initInput: function () {
    var c = BP.canvas;
    function pos(e) {
      var r = c.getBoundingClientRect();
      return [(e.clientX - r.left) * c.width / r.width, (e.clientY - r.top) * c.height / r.height];
    }
    function id(e) { return e.pointerType === 'mouse' ? 0 : e.pointerId + 1; }
    function push(type, e) {
      var p = pos(e);
      BP.events.push({type: type, id: id(e), x: p[0], y: p[1]});
    }
    c.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      BP.unlockAudio();
      try { c.setPointerCapture(e.pointerId); } catch (x) {}
      push(0, e);
      e.preventDefault();
    });
    c.addEventListener('pointermove', function (e) {
      if (e.pointerType === 'mouse' && !(e.buttons & 1)) return;
      push(1, e);
      e.preventDefault();
    });
    // A finger lifted is what browsers count as the touch that may start
    // sound, or take the screen: a phone's browser tab goes full screen with
    // the first touch (an installed app already is, by its manifest).
    c.addEventListener('pointerup', function (e) {
      BP.unlockAudio();
      if (e.pointerType === 'touch') BP.fullScreen();
      push(2, e);
      e.preventDefault();
    });
    c.addEventListener('pointercancel', function (e) { push(3, e); });
    c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // No scrolling, zooming or text selection while playing.
    ['touchstart', 'touchmove', 'touchend', 'gesturestart'].forEach(function (t) {
      c.addEventListener(t, function (e) { e.preventDefault(); }, {passive: false});
    });
    window.addEventListener('keydown', function (e) {
      var k = BP.keyName(e);
      BP.unlockAudio();
      if (!k) return;
      e.preventDefault();
      if (!e.repeat) BP.events.push({type: 4, key: k});
    });
    window.addEventListener('keyup', function (e) {
      var k = BP.keyName(e);
      if (!k) return;
      e.preventDefault();
      BP.events.push({type: 5, key: k});
    });
    // The browser's back gesture is the device's back key: one history
    // entry of our own is kept on top, and leaving it presses back.
    history.pushState({brindlepop: true}, '');
    window.addEventListener('popstate', function () {
      BP.events.push({type: 4, key: 'back'});
      BP.events.push({type: 5, key: 'back'});
      history.pushState({brindlepop: true}, '');
    });
    // A hidden tab is still: no frames (the browser sends none) and no music.
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) {
        BP.events.push({type: 8});
        BP.soundOnShow = !!BP.audio && BP.audio.state === 'running';
        if (BP.soundOnShow) BP.audio.suspend().catch(function () {});
      } else {
        BP.events.push({type: 7});
        if (BP.soundOnShow && !BP.handedOver) BP.audio.resume().catch(function () {});
        BP.soundOnShow = false;
      }
    });
    window.addEventListener('resize', BP.fitCanvas);
  },

  fullScreen: function () {
    var root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    if (window.matchMedia && window.matchMedia('(display-mode: fullscreen)').matches) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () {});
  },

  // Fills the C++ event's fields; 0 when no event is left.
  nextEvent: function (out, keyOut, keyMax) {
    var e = BP.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e.type;
    HEAP32[(out >> 2) + 1] = e.id || 0;
    HEAPF32[(out >> 2) + 2] = e.x || 0;
    HEAPF32[(out >> 2) + 3] = e.y || 0;
    stringToUTF8(e.key || '', keyOut, keyMax);
    return 1;
  },

  // In a new tab; with noopener the browser gives no handle back to check.
  openURL: function (url) {
    window.open(url, '_blank', 'noopener');
  },

  // ---- sound -------------------------------------------------------------
  initAudio: function () {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    try { BP.audio = new AC(); } catch (e) { return 0; }
    BP.master = BP.audio.createGain();
    BP.master.connect(BP.audio.destination);
    return 1;
  },

  // Browsers start sound only after the player touches the page.
  unlockAudio: function () {
    if (BP.handedOver || document.hidden) return;
    if (BP.audio && BP.audio.state !== 'running') BP.audio.resume().catch(function () {});
  },

  loadSound: function (path, handle) {
    if (!BP.audio) return;
    var f = BP.manifest[path];
    if (f && !f.here) {
      (BP.arriving[path] = BP.arriving[path] || []).push(function () { BP.loadSound(path, handle); });
      return;
    }
    var bytes;
    try { bytes = FS.readFile(path); } catch (e) { return; }
    var copy = bytes.slice().buffer;
    BP.audio.decodeAudioData(copy).then(function (buffer) {
      BP.sounds[handle] = buffer;
      for (var channel in BP.waitingMusic) {
        var m = BP.waitingMusic[channel];
        if (m[0] === handle) BP.play(Number(channel), m[0], m[1], m[2], m[3], m[4]);
      }
    },
                                        function (e) { BP.log('cannot decode the sound ' + path + ': ' + e); });
  },

  play: function (channel, handle, loops, durationMs, volume, pitch) {
    BP.stop(channel);
    var buffer = BP.sounds[handle];
    // Music asked for before its file came starts when it has come.
    if (BP.audio && !buffer && loops < 0) BP.waitingMusic[channel] = [handle, loops, durationMs, volume, pitch];
    if (!BP.audio || !buffer) return;
    var ctx = BP.audio;
    var src = ctx.createBufferSource();
    src.buffer = buffer;
    src.playbackRate.value = pitch;
    var gain = ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain);
    gain.connect(BP.master);
    var now = ctx.currentTime;
    if (loops !== 0) src.loop = true;
    var length = loops < 0 ? Infinity : buffer.duration * (loops + 1) / pitch;
    if (durationMs > 0) length = Math.min(length, durationMs / 1000);
    src.start(now);
    if (isFinite(length)) src.stop(now + length);
    BP.channels[channel] = {source: src, gain: gain};
  },

  stop: function (channel) {
    delete BP.waitingMusic[channel];
    var c = BP.channels[channel];
    if (!c) return;
    try { c.source.stop(); } catch (e) {}
    c.source.disconnect();
    delete BP.channels[channel];
  },

  fadeOut: function (channel, ms) {
    delete BP.waitingMusic[channel];
    var c = BP.channels[channel];
    if (!c) return;
    var now = BP.audio.currentTime;
    c.gain.gain.cancelScheduledValues(now);
    c.gain.gain.setValueAtTime(c.gain.gain.value, now);
    c.gain.gain.linearRampToValueAtTime(0, now + ms / 1000);
    try { c.source.stop(now + ms / 1000); } catch (e) {}
  },

  setVolume: function (channel, volume) {
    if (BP.waitingMusic[channel]) BP.waitingMusic[channel][3] = volume;
    var c = BP.channels[channel];
    if (c) c.gain.gain.value = volume;
  },

  setMaster: function (volume) { if (BP.master) BP.master.gain.value = volume; },

  // ---- HTTP --------------------------------------------------------------
  httpStart: function (id, url, timeoutMs, maxBytes, directOnly) {
    var controller = new AbortController();
    var entry = {controller: controller, timer: null, timedOut: false};
    BP.http[id] = entry;
    function finish(status, body, error) {
      if (BP.http[id] !== entry) return;
      if (entry.timer) clearTimeout(entry.timer);
      delete BP.http[id];
      BP.httpDone.push({id: id, status: status, body: body, error: error, timedOut: entry.timedOut});
    }
    if (timeoutMs > 0) entry.timer = setTimeout(function () { entry.timedOut = true; controller.abort(); }, timeoutMs);
    fetch(url, {signal: controller.signal, redirect: directOnly ? 'error' : 'follow', credentials: 'omit',
                cache: 'no-store'})
      .then(function (r) {
        return r.arrayBuffer().then(function (buf) {
          if (maxBytes > 0 && buf.byteLength > maxBytes) finish(-1, null, 'body too large');
          else finish(r.status, new Uint8Array(buf), '');
        });
      })
      .catch(function (e) { finish(-1, null, entry.timedOut ? 'timed out' : String(e && e.message || e)); });
  },

  httpCancel: function (id) {
    var e = BP.http[id];
    if (!e) return;
    delete BP.http[id];
    if (e.timer) clearTimeout(e.timer);
    e.controller.abort();
  },

  // Moves the oldest completion into the C++ fields; the body is malloc'd.
  httpTake: function (out) {
    var d = BP.httpDone.shift();
    if (!d) return 0;
    var body = d.body || new Uint8Array(0);
    var ptr = _malloc(body.length + 1);
    HEAPU8.set(body, ptr);
    var err = lengthBytesUTF8(d.error) + 1;
    var errPtr = _malloc(err);
    stringToUTF8(d.error, errPtr, err);
    HEAP32[out >> 2] = d.id;
    HEAP32[(out >> 2) + 1] = d.status;
    HEAP32[(out >> 2) + 2] = ptr;
    HEAP32[(out >> 2) + 3] = body.length;
    HEAP32[(out >> 2) + 4] = errPtr;
    HEAP32[(out >> 2) + 5] = d.timedOut ? 1 : 0;
    return 1;
  },
};

// The module's code, compiled while it downloads, asked again like any file.
Module.instantiateWasm = function (imports, done) {
  BP.fetchFile('brindlepop.wasm', function (r) {
    BP.keep('brindlepop.wasm', r);
    if (WebAssembly.instantiateStreaming && /wasm/.test(r.headers.get('Content-Type') || ''))
      return WebAssembly.instantiateStreaming(r, imports);
    return r.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }).then(function (made) { done(made.instance, made.module); }, function (e) {
    BP.status = 'failed';
    BP.log('the game cannot start: ' + e);
    if (Module.onFail) Module.onFail(String(e));
  });
  return {};
};

BP.versionReady = new Promise(function (known) { BP.versionKnown = known; });

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('brindlepop-files');
  Promise.all([BP.fetchAssets(), BP.claimDocuments().then(BP.mountDocuments)]).then(BP.fetchLanguageFiles).then(function () {
    removeRunDependency('brindlepop-files');
  }, function (e) {
    BP.status = 'failed';
    BP.log('the game cannot start: ' + e);
    if (Module.onFail) Module.onFail(String(e));
  });
});
