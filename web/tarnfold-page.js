// The page around the game's program: persistent storage for saved progress, the browser's back
// gesture as the back key, sound after the first touch, the UI tree on a global for automation,
// and the service worker that lets the game start offline. Loaded before tarnfold.js.
'use strict';

(function () {
  const DATA_DIR = '/data';  // engine::web::kDataDir
  const canvas = document.getElementById('canvas');
  const busy = document.getElementById('busy');
  const again = document.getElementById('again');

  // ---- Persistent storage -------------------------------------------------------------------
  // IDBFS keeps the data folder in IndexedDB. A copy (syncfs) is asynchronous and only one may run
  // at a time: a request during a copy is folded into one more copy after it, so the last write
  // is always covered. `saved` counts finished copies, for tests and diagnostics. `failed` tells
  // the game that the last copy was refused (quota, storage taken away): it tells the player.
  const storage = {
    available: false,
    error: null,
    running: false,
    queued: false,
    failed: false,
    saved: 0,
    persist() {
      if (!storage.available) return;
      if (storage.running) {
        storage.queued = true;
        return;
      }
      storage.running = true;
      FS.syncfs(false, (err) => {
        storage.running = false;
        if (err) console.warn('tarnfold: copying saved data to browser storage failed:', err);
        else storage.saved++;
        if (Boolean(err) !== storage.failed) {
          storage.failed = Boolean(err);
          wake();  // an idle game shows the change
        }
        if (storage.queued) {
          storage.queued = false;
          storage.persist();
        }
      });
    },
    // True when no copy runs or waits: everything written so far is in browser storage.
    idle() { return !storage.running && !storage.queued; },
  };

  function mountStorage() {
    addRunDependency('tarnfold-storage');
    let settled = false;
    const done = (err) => {
      if (settled) return;
      settled = true;
      if (err) {
        storage.error = (err && err.message) || String(err);
      } else {
        storage.available = true;
      }
      removeRunDependency('tarnfold-storage');
    };
    try {
      FS.mkdir(DATA_DIR);
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
      FS.mount(IDBFS, {}, DATA_DIR);
      FS.syncfs(true, done);
      // A browser that neither grants nor refuses must not keep the game from starting. The wait
      // is long because an answer after it could still load old files under the running game.
      setTimeout(() => done(new Error('browser storage did not answer')), 15000);
    } catch (e) {
      done(e);
    }
  }

  // ---- Waking the game ------------------------------------------------------------------------
  // While idle the game pauses its main loop (no animation-frame callbacks at all); input of any
  // kind resumes it. The frame runs after this event has reached the game's own listeners.
  // The program's entry points exist as names before its code has loaded; calling one early
  // throws, so nothing is called into it before the runtime is ready.
  let ready = false;
  function wake() {
    if (ready) Module._tarnfold_wake();
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'touchstart', 'touchmove',
    'touchend', 'touchcancel', 'mousedown', 'mousemove', 'mouseup', 'wheel', 'keydown', 'keyup', 'focus', 'blur',
    'resize', 'orientationchange', 'fullscreenchange']) {
    addEventListener(type, wake, { capture: true, passive: true });
  }
  document.addEventListener('visibilitychange', wake);

  // ---- Back gesture ---------------------------------------------------------------------------
  // One history entry of our own: going back pops it and the game hears its back key. It is put
  // back on the next touch, because browsers skip entries added without a user's gesture.
  let armed = false;
  let running = true;
  function arm() {
    if (armed || !running) return;
    history.pushState({ tarnfold: true }, '');
    armed = true;
  }
  addEventListener('popstate', () => {
    if (!armed || !running) return;
    armed = false;
    if (ready) Module._tarnfold_back();
    wake();
  });

  // ---- Sound after the first touch --------------------------------------------------------------
  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }
  function onGesture() {
    unlockAudio();
    arm();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) addEventListener(type, onGesture, { capture: true, passive: true });

  // ---- Leaving the page ---------------------------------------------------------------------
  // Every write already starts a copy; these catch anything still open when the page goes away.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') storage.persist();
  });
  addEventListener('pagehide', () => storage.persist());

  // ---- The program ----------------------------------------------------------------------------
  function windowSize() {
    const r = canvas.getBoundingClientRect();
    const clamp = (v) => Math.max(100, Math.min(10000, Math.round(v)));
    return clamp(r.width) + 'x' + clamp(r.height);
  }

  // ---- Shared levels ---------------------------------------------------------------------------
  // An address ending in "#level=CODE" plays that level at once: at start through the command
  // line, later (a link opened in the running page) through the game's own entry. The game checks
  // the code and refuses a broken one with a log line.
  const levelPrefix = '#level=';
  function levelCode() {
    return location.hash.startsWith(levelPrefix) ? decodeURIComponent(location.hash.slice(levelPrefix.length)) : '';
  }
  addEventListener('hashchange', () => {
    const code = levelCode();
    if (code && running && ready) {
      Module.ccall('tarnfold_open_level_code', 'number', ['string'], [code]);
      wake();
    }
  });

  window.tarnfoldUiTree = null;  // the UI tree JSON of the native --ui-tree, parsed
  const startArguments = ['--content', '/content', '--window', windowSize()];
  if (levelCode()) startArguments.push('--level-code', levelCode());
  window.Module = {
    canvas,
    arguments: startArguments,
    preRun: [mountStorage],
    onRuntimeInitialized() {
      ready = true;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    tarnfoldStorage: storage,
    tarnfoldUiTreeChanged(json) {
      window.tarnfoldUiTree = JSON.parse(json);
      busy.classList.add('gone');
    },
    tarnfoldCopy(text) {
      // To the system's clipboard: the asynchronous clipboard where the page is secure, else a
      // selected text area and the copy command (a phone on the plain LAN address). Both need the
      // recent tap that asked for the copy, which the game's Share is.
      const viaSelection = () => {
        const area = document.createElement('textarea');
        area.value = text;
        area.readOnly = true;
        area.style.cssText = 'position:fixed;top:0;left:0;opacity:0;pointer-events:none';
        document.body.appendChild(area);
        area.select();
        let copied = false;
        try {
          copied = document.execCommand('copy');
        } catch (e) {
          copied = false;
        }
        area.remove();
        canvas.focus();
        if (!copied) console.warn('tarnfold: the browser did not let the page copy to the clipboard');
      };
      if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(text).catch(viaSelection);
      else viaSelection();
    },
    tarnfoldEnded() {
      // The back key on the main menu closes the game: leave the page as a phone app would close.
      running = false;
      storage.persist();
      again.classList.add('shown');
      const steps = armed ? -2 : -1;
      armed = false;
      if (history.length > 1) history.go(steps);
    },
  };
  again.querySelector('button').addEventListener('click', () => location.reload());

  // ---- Offline start ----------------------------------------------------------------------------
  if ('serviceWorker' in navigator && window.isSecureContext) {
    addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tarnfold: no offline start:', e));
    });
  }
})();
