// The page shell: the address becomes the game's command line, a bar shows
// the first files coming, the status line says what is happening until the
// first frame, and the service worker is registered for offline play once
// every file is in.
//
//   index.html?arg=--seed&arg=7&arg=--level&arg=1&arg=3   any of the game's options, one per arg
//   index.html?script=at%204000%20shot%20splash.png...     a scripted run (lines as in --script files)
//   index.html?arg=--level&arg=3&arg=1&board=...           a board written as text over the level (--board)
//   &hold=1                                                stop at each shot until BP.resume() (the browser test)
//
// The address's options are taken only on a page served from this machine
// (development and the tests): elsewhere a link could point the game's
// requests at another host or have a script overwrite the player's saved
// files, so a published page ignores them.
(function () {
  var params = new URLSearchParams(location.search);
  var local = /^(127\.\d+\.\d+\.\d+|localhost|\[::1\])$/.test(location.hostname);
  if (!local && (params.has('arg') || params.has('script') || params.has('board')))
    console.warn('Brindlepop: options in the address are only taken on a page served from this machine');
  var args = local ? params.getAll('arg') : [];
  var script = local ? params.get('script') : null;
  if (script !== null) args.push('--script', '/script.txt');
  var board = local ? params.get('board') : null;
  if (board !== null) args.push('--board', '/board.txt');
  var status = document.getElementById('status');
  var bar = document.getElementById('bar');
  function say(text) {
    status.textContent = text;
    status.className = text ? '' : 'hidden';
    bar.className = 'hidden';
  }
  var offline = 'serviceWorker' in navigator && params.get('nosw') !== '1';
  window.Module = {
    arguments: args,
    holdShots: params.get('hold') === '1',
    preRun: [function () {
      if (script !== null) FS.writeFile('/script.txt', script);
      if (board !== null) FS.writeFile('/board.txt', board);
    }],
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    onFail: function (why) { say('Brindlepop cannot start: ' + why); },
    // What the first frames show, fetched so far (the rest comes while the splash plays).
    onProgress: function (done) { bar.firstElementChild.style.width = Math.round(done * 100) + '%'; },
    // Every file is in and kept: the service worker now keeps the page's
    // shell beside them and answers from them offline.
    keepOffline: offline,
    // Then, once it keeps them, the pages the game fetches when it opens
    // them come too, while the page is idle.
    onLoaded: function () {
      if (!offline) return;
      navigator.serviceWorker.register('sw.js').then(function () { return navigator.serviceWorker.ready; })
        .then(function () { return BP.keepForOffline(); })
        .catch(function (e) { console.warn('no offline play: ' + e); });
    },
    onWaiting: function () { say('Brindlepop is open in another tab: taking it over…'); },
    // Another tab took the saved files over; this one starts afresh when touched.
    onElsewhere: function () {
      say('Brindlepop is playing in another tab. Tap here to play here.');
      document.addEventListener('pointerup', function () { location.reload(); }, {once: true});
    },
    onEnded: function (code, why) {
      say(code === 0 ? 'Thanks for playing. Tap to play again.' : 'Brindlepop stopped: ' + why);
      if (script === null) document.addEventListener('pointerup', function () { location.reload(); }, {once: true});
    },
  };
  // The first drawn frame hides the status line.
  var watch = setInterval(function () {
    if (window.BP && BP.firstFrameMs !== null) {
      say('');
      clearInterval(watch);
    }
  }, 50);

  // A version published since the last launch is taken before the game
  // starts: the service worker of this one is asked whether the site has
  // another; if it has, the new worker keeps the new version's shell, takes
  // over, and the page loads again from it. Offline, or when the server
  // says nothing within UPDATE_WAIT, the game starts as kept, and a new
  // version that comes meanwhile waits for the next launch.
  var UPDATE_WAIT = 5000;
  function later(ms) { return new Promise(function (done) { setTimeout(done, ms, null); }); }
  function installed(worker) {
    return new Promise(function (done) {
      (function look() {
        if (worker.state === 'installed' || worker.state === 'activated') done(worker);
        else if (worker.state === 'redundant') done(null);
        else worker.addEventListener('statechange', look, {once: true});
      })();
    });
  }
  function newVersion() {
    if (!offline || !navigator.serviceWorker.controller) return Promise.resolve(null);
    return navigator.serviceWorker.getRegistration().then(function (reg) {
      if (!reg) return null;
      var found = reg.waiting ? Promise.resolve(reg.waiting)
        : reg.update().then(function () { return reg.installing || reg.waiting; });
      return Promise.race([found.then(function (w) { return w && installed(w); }), later(UPDATE_WAIT)]);
    }).catch(function () { return null; });
  }
  newVersion().then(function (worker) {
    if (!worker) {
      var s = document.createElement('script');
      s.src = 'brindlepop.js';
      document.body.appendChild(s);
      return;
    }
    console.log('Brindlepop: a new version is here; taking it');
    navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); }, {once: true});
    worker.postMessage('take over');
    later(UPDATE_WAIT).then(function () { location.reload(); });
  });
})();
