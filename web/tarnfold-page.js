// The page around the game's program: persistent storage for saved progress, the browser's back
// gesture as the back key, sound after the first touch, the input element that takes a phone's
// typing for the game's text fields, the UI tree on a global for automation (and for the screen
// readers' mirror, web/tarnfold-a11y.js), and the service worker that lets the game start
// offline. Loaded before tarnfold.js.
'use strict';

(function () {
  const DATA_DIR = '/data';  // engine::web::kDataDir
  const canvas = document.getElementById('canvas');
  const busy = document.getElementById('busy');
  const again = document.getElementById('again');

  // ---- Persistent storage -------------------------------------------------------------------
  // IDBFS keeps the data folder in IndexedDB, loaded once before the program starts. Its own copy
  // back (syncfs) first reads what the store holds, a chain of callbacks that takes a good part of
  // a second while the game animates, and a page reloaded or closed meanwhile keeps nothing. So
  // the page copies by itself, in the same turn as the write: every file touched since the last
  // copy goes into IDBFS's store in one transaction, committed at once, which the browser
  // finishes even when the page goes away right after. `saved` counts finished copies and
  // `pending` the copies under way, for tests and diagnostics.
  const STORE = 'FILE_DATA';  // IDBFS's object store
  const storage = {
    available: false,
    error: null,
    pending: 0,
    // The last copy was refused (quota, storage taken away): the game tells the player.
    failed: false,
    saved: 0,
    stored: {},  // path -> modification time (ms) of its copy in browser storage
    since: 0,    // when the last copy was made
    persist() {
      // With the shared records every piece of player data is a record of its own: the folder is
      // never copied back, so no tab's stale copy can replace or delete a file. What is left
      // there (the log) lives for the page's session; the log also goes to the console.
      if (!storage.available || records.available) return;
      try {
        copyChanged();
      } catch (e) {
        console.warn('tarnfold: copying saved data to browser storage failed:', e);
        copyFailed(true);
      }
    },
    // True when no copy is under way: everything written so far is in browser storage.
    idle() { return storage.pending === 0; },
  };

  // An idle game shows the change of the refusal at once.
  function copyFailed(failed) {
    if (failed === storage.failed) return;
    storage.failed = failed;
    wake();
  }

  function localFiles() {
    let files = {};
    IDBFS.getLocalSet({ mountpoint: DATA_DIR }, (err, local) => {
      if (err) throw err;
      files = local.entries;
    });
    return files;
  }

  function copyChanged() {
    const db = IDBFS.dbs[DATA_DIR];
    if (!db) throw new Error('browser storage is not open');
    const local = localFiles();
    // A file written in the same millisecond as the last copy, after it, shows no newer time:
    // it is copied again.
    const put = Object.keys(local).filter((path) => {
      const time = local[path].timestamp.getTime();
      return storage.stored[path] !== time || time >= storage.since;
    });
    const gone = Object.keys(storage.stored).filter((path) => !(path in local));
    storage.since = Date.now();
    if (!put.length && !gone.length) return;
    const tx = db.transaction([STORE], 'readwrite');
    const store = tx.objectStore(STORE);
    // Folders before the files in them; deleted files before their folders.
    for (const path of put.sort()) {
      IDBFS.loadLocalEntry(path, (err, entry) => {
        if (err) throw err;
        store.put(entry, path);
        storage.stored[path] = entry.timestamp.getTime();
      });
    }
    for (const path of gone.sort().reverse()) {
      store.delete(path);
      delete storage.stored[path];
    }
    storage.pending++;
    tx.oncomplete = () => {
      storage.pending--;
      storage.saved++;
      copyFailed(false);
    };
    tx.onabort = () => {
      storage.pending--;
      // Copied again next time.
      for (const path of put) delete storage.stored[path];
      for (const path of gone) storage.stored[path] = 0;
      console.warn('tarnfold: copying saved data to browser storage failed:', tx.error);
      copyFailed(true);
    };
    if (tx.commit) tx.commit();
  }

  function mountStorage() {
    addRunDependency('tarnfold-storage');
    let settled = false;
    const done = (err) => {
      if (settled) return;
      settled = true;
      if (err) {
        storage.error = (err && err.message) || String(err);
      } else {
        try {
          // The data folder now matches browser storage file for file.
          for (const [path, entry] of Object.entries(localFiles())) storage.stored[path] = entry.timestamp.getTime();
          storage.since = Date.now();
          storage.available = true;
        } catch (e) {
          storage.error = (e && e.message) || String(e);
        }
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

  // ---- Records shared by the tabs -------------------------------------------------------------
  // The preferences, the solves waiting for the server, the score book's bests and the editor's
  // saved levels are records of their own, one per key (database "tarnfold"; stores "prefs": key ->
  // number or text, "solves": level + "\n" + moves -> { level, moves, queuedAt }, "scores": board ->
  // { score, recordedAt }, "editor": time + "-" + random -> { line, savedAt },
  // "meta": which old files were taken in). A best is merged, not replaced: the write reads the
  // record in its own transaction and keeps the better score, so a tab that had not heard of a
  // better one yet never lowers it. A tab writes only the
  // records it changes, each in the same turn as the change, and tells the other tabs of it on a
  // broadcast channel; they take it in at once, so none writes from a stale copy and two tabs
  // never put a whole old store over each other. One tab at a time sends a given solve: the one
  // holding its lock (Web Locks), which sees its record still there before it sends and deletes it
  // once the server has answered. Without IndexedDB the game keeps the files of the data folder.
  const RECORDS_DB = 'tarnfold';
  const records = {
    available: false,
    db: null,
    prefs: new Map(),
    solves: new Map(),
    scores: new Map(),
    editor: new Map(),  // key -> { line, savedAt }
    meta: new Map(),
    channel: null,
    claims: new Map(),  // solve key -> { state: 'waiting' | 'held' | 'gone', release }
    again: new Map(),   // writes the browser refused: store + "\0" + key -> write, tried with the next
    migrated(kind) { return records.meta.get('migrated:' + kind) === true; },
    markMigrated(kind) {
      records.meta.set('migrated:' + kind, true);
      write('meta', 'migrated:' + kind, (s) => s.put(true, 'migrated:' + kind));
    },
    putPreference(key, value, onlyIfAbsent) {
      if (onlyIfAbsent && records.prefs.has(key)) return;
      records.prefs.set(key, value);
      write('prefs', key, (s) => (onlyIfAbsent ? addIfAbsent(s, value, key) : s.put(value, key)));
      tell({ kind: 'pref', key, value });
    },
    putSolve(level, moves, queuedAt, onlyIfAbsent) {
      const key = solveKey(level, moves);
      if (onlyIfAbsent && records.solves.has(key)) return;
      const solve = { level, moves, queuedAt };
      records.solves.set(key, solve);
      write('solves', key, (s) => (onlyIfAbsent ? addIfAbsent(s, solve, key) : s.put(solve, key)));
      tell({ kind: 'solve', solve });
    },
    // The better of this best and the one stored wins, here and in browser storage.
    putBest(board, score, recordedAt) {
      const best = { score, recordedAt };
      if (!better(best, records.scores.get(board))) return;
      records.scores.set(board, best);
      write('scores', board, (s) => {
        const get = s.get(board);
        get.onsuccess = () => { if (better(best, get.result)) s.put(best, board); };
        return true;  // the transaction waits for the read before it commits
      });
      tell({ kind: 'best', board, best });
    },
    // One saved editor level; an empty key makes a new one, saved now.
    putEditorLevel(key, line, savedAt, onlyIfAbsent) {
      if (!key) {
        savedAt = Date.now();
        key = savedAt + '-' + Math.random().toString(36).slice(2, 10);
      }
      if (onlyIfAbsent && records.editor.has(key)) return;
      const level = { line, savedAt };
      records.editor.set(key, level);
      write('editor', key, (s) => (onlyIfAbsent ? addIfAbsent(s, level, key) : s.put(level, key)));
      tell({ kind: 'editor', key, level });
    },
    dropEditorLevel(key) {
      records.editor.delete(key);
      write('editor', key, (s) => s.delete(key));
      tell({ kind: 'editor', key, level: null });
    },
    dropSolve(level, moves) {
      const key = solveKey(level, moves);
      records.solves.delete(key);
      // The claim is given up once the deletion is stored: a tab waiting for it then finds no record.
      const claim = records.claims.get(key);
      records.claims.delete(key);
      const done = () => { if (claim) claim.give(); };
      write('solves', key, (s) => s.delete(key), done);
      tell({ kind: 'sent', solve: { level, moves } });
    },
    // 0: held, 1: waiting for the answer, 2: gone (another tab sent it).
    claimSolve(level, moves) {
      const key = solveKey(level, moves);
      const known = records.claims.get(key);
      if (known) {
        if (known.state === 'gone') records.claims.delete(key);
        return known.state === 'held' ? 0 : known.state === 'gone' ? 2 : 1;
      }
      const claim = { state: 'waiting', given: false, give() { claim.given = true; } };
      records.claims.set(key, claim);
      const granted = () => new Promise((resolve) => {
        const settle = (state) => {
          if (records.claims.get(key) !== claim || claim.given) {
            resolve();  // given up meanwhile
            return;
          }
          claim.state = state;
          if (state === 'held') claim.give = () => { claim.given = true; resolve(); };
          else resolve();
          // The game's sender asks for the frame that looks at the answer.
          if (ready) Module._tarnfold_claim_answered();
          wake();
        };
        try {
          const get = records.db.transaction(['solves'], 'readonly').objectStore('solves').get(key);
          get.onsuccess = () => settle(get.result === undefined ? 'gone' : 'held');
          get.onerror = () => settle('held');
        } catch (e) {
          settle('held');
        }
      });
      if (navigator.locks) {
        navigator.locks.request('tarnfold-solve ' + key, granted).catch((e) => {
          console.warn('tarnfold: no lock for a queued solve:', e);
          granted();
        });
      } else {
        granted();  // no Web Locks (a page on a plain LAN address): the record's check alone
      }
      return 1;
    },
    releaseSolve(level, moves) {
      const key = solveKey(level, moves);
      const claim = records.claims.get(key);
      if (!claim) return;
      records.claims.delete(key);
      claim.give();
    },
  };
  storage.records = records;

  function solveKey(level, moves) { return level + '\n' + moves; }

  // Whether best beats known (none, or a lower score; an equal score reached earlier stays).
  function better(best, known) {
    return !known || typeof known.score !== 'number' || best.score > known.score;
  }

  function addIfAbsent(store, value, key) {
    const req = store.add(value, key);
    req.onerror = (event) => {
      // The key is there already: a record written since is kept, and the transaction goes on.
      event.preventDefault();
      event.stopPropagation();
    };
  }

  // One write in a transaction of its own, committed at once, with any the browser refused before.
  function write(storeName, key, op, done) {
    if (!records.db) {
      if (done) done();
      return;
    }
    const id = storeName + '\0' + key;
    records.again.delete(id);
    const ops = [...records.again.entries()];
    records.again.clear();
    const names = [...new Set([storeName, ...ops.map(([other]) => other.split('\0')[0])])];
    let tx;
    // An operation that reads before it writes answers true: committing at once would refuse its write.
    let reads = false;
    try {
      tx = records.db.transaction(names, 'readwrite');
      for (const [, again] of ops) reads = again.op(tx.objectStore(again.store)) === true || reads;
      reads = op(tx.objectStore(storeName)) === true || reads;
    } catch (e) {
      failedWrite(e, [...ops, [id, { store: storeName, op }]]);
      if (done) done();
      return;
    }
    storage.pending++;
    tx.oncomplete = () => {
      storage.pending--;
      storage.saved++;
      copyFailed(false);
      if (done) done();
    };
    tx.onabort = () => {
      storage.pending--;
      failedWrite(tx.error, [...ops, [id, { store: storeName, op }]]);
      if (done) done();
    };
    if (tx.commit && !reads) tx.commit();
  }

  function failedWrite(error, ops) {
    // A newer write of the same key, made meanwhile, wins over the refused one.
    for (const [id, entry] of ops) if (!records.again.has(id)) records.again.set(id, entry);
    console.warn('tarnfold: copying saved data to browser storage failed:', error);
    copyFailed(true);
  }

  function tell(message) {
    if (records.channel) records.channel.postMessage(message);
  }

  // Another tab's change, taken into this tab's records and its program.
  function heard(message) {
    if (!message || typeof message !== 'object') return;
    if (message.kind === 'pref' && typeof message.key === 'string') {
      records.prefs.set(message.key, message.value);
      if (!ready) return;
      const isNumber = typeof message.value === 'number';
      Module.ccall('tarnfold_preference_heard', null, ['string', 'number', 'number', 'string'],
        [message.key, isNumber ? 1 : 0, isNumber ? message.value : 0, isNumber ? '' : String(message.value)]);
    } else if (message.kind === 'best' && typeof message.board === 'string' && message.best &&
               typeof message.best.score === 'number') {
      const { board, best } = message;
      if (!better(best, records.scores.get(board))) return;
      records.scores.set(board, best);
      if (!ready) return;
      Module.ccall('tarnfold_best_heard', null, ['string', 'number', 'number'],
        [board, best.score, Number(best.recordedAt) || 0]);
    } else if (message.kind === 'editor' && typeof message.key === 'string') {
      // The editor reads its list when it shows it: nothing to call.
      if (message.level && typeof message.level.line === 'string') records.editor.set(message.key, message.level);
      else records.editor.delete(message.key);
      return;
    } else if ((message.kind === 'solve' || message.kind === 'sent') && message.solve) {
      const { level, moves } = message.solve;
      const key = solveKey(level, moves);
      const sent = message.kind === 'sent';
      if (sent) {
        records.solves.delete(key);
        // A claim still waiting for this solve has nothing left to wait for.
        const claim = records.claims.get(key);
        if (claim && claim.state !== 'held') {
          records.claims.delete(key);
          claim.give();
        }
      } else {
        records.solves.set(key, message.solve);
      }
      if (!ready) return;
      Module.ccall('tarnfold_solve_heard', null, ['string', 'string', 'number', 'number'],
        [level, moves, Number(message.solve.queuedAt) || 0, sent ? 1 : 0]);
      if (sent) Module._tarnfold_claim_answered();  // a claim waiting for it is answered
    } else {
      return;
    }
    wake();
  }

  function openRecords() {
    addRunDependency('tarnfold-records');
    let settled = false;
    const done = (err) => {
      if (settled) return;
      settled = true;
      if (err) {
        console.warn('tarnfold: no shared records in browser storage, keeping files:', err);
        records.db = null;
      } else {
        records.available = true;
        if (typeof BroadcastChannel === 'function') {
          records.channel = new BroadcastChannel('tarnfold-storage');
          records.channel.onmessage = (event) => heard(event.data);
        }
      }
      removeRunDependency('tarnfold-records');
    };
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
      // 2: the score book's bests joined the preferences and the solves; 3: the editor's levels.
      const req = indexedDB.open(RECORDS_DB, 3);
      req.onupgradeneeded = () => {
        for (const name of ['prefs', 'solves', 'scores', 'editor', 'meta']) {
          if (!req.result.objectStoreNames.contains(name)) req.result.createObjectStore(name);
        }
      };
      req.onerror = () => done(req.error || new Error('IndexedDB refused'));
      req.onblocked = () => done(new Error('IndexedDB blocked'));
      req.onsuccess = () => {
        const db = req.result;
        records.db = db;
        // A newer version of the page opened the database: this one gets out of its way.
        db.onversionchange = () => db.close();
        try {
          const tx = db.transaction(['prefs', 'solves', 'scores', 'editor', 'meta'], 'readonly');
          for (const [name, map] of [['prefs', records.prefs], ['solves', records.solves], ['scores', records.scores],
            ['editor', records.editor], ['meta', records.meta]]) {
            const store = tx.objectStore(name);
            const keys = store.getAllKeys();
            const values = store.getAll();
            values.onsuccess = () => {
              keys.result.forEach((key, i) => map.set(key, values.result[i]));
            };
          }
          tx.oncomplete = () => done(null);
          tx.onabort = () => done(tx.error || new Error('reading the records failed'));
        } catch (e) {
          done(e);
        }
      };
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
  // Two history entries of our own: the page's entry, marked as the guard, and one pushed on top
  // of it, where the page rests. Going back lands on the guard: the game hears its back key and
  // the page steps forward onto its resting entry again at once, so any number of backs in a row
  // stay in the game. Stepping forward adds no entry; adding one without a user's gesture would
  // let the browser skip it on the next back. The resting entry is pushed on the first touch for
  // the same reason.
  let armed = history.state && history.state.tarnfold === 'rest';  // a reload on the resting entry
  let running = true;
  if (!armed) history.replaceState({ ...(history.state || {}), tarnfold: 'guard' }, '');
  function arm() {
    if (armed || !running) return;
    history.pushState({ tarnfold: 'rest' }, '');
    armed = true;
  }
  addEventListener('popstate', (event) => {
    const entry = event.state && event.state.tarnfold;
    if (entry === 'rest') {
      armed = true;  // back on the resting entry
      return;
    }
    // Another entry (a #level= link opened in the page) is no back.
    if (entry !== 'guard' || !armed || !running) return;
    if (ready) Module._tarnfold_back();
    wake();
    history.forward();
  });

  // ---- Cancelled touches ------------------------------------------------------------------------
  // A touchcancel (the system took the gesture) reaches SDL as a plain finger up, which the game
  // would take for a release. The game hears of the cancel first, from here: this listener on
  // the window runs before SDL's on the canvas. A touchcancel cannot be cancelled, so SDL's
  // preventDefault on it, which the browser would only warn about, is left out.
  addEventListener('touchcancel', (event) => {
    if (ready) for (const t of event.changedTouches) Module._tarnfold_touch_cancelled(t.identifier);
    if (!event.cancelable) Object.defineProperty(event, 'preventDefault', { value() {} });
  }, { capture: true, passive: true });

  // ---- Reduced motion ---------------------------------------------------------------------------
  // The system's prefers-reduced-motion goes to the game once its runtime is ready and again on
  // every change: slides become short fades, the grow-ins and the moving dots are left out.
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)');
  function tellReducedMotion() {
    if (!ready) return;
    Module._tarnfold_reduced_motion(reducedMotion.matches ? 1 : 0);
    wake();
  }
  reducedMotion.addEventListener('change', tellReducedMotion);

  // ---- Sound after the first touch --------------------------------------------------------------
  // The game opens its audio output only once the page may sound (the browser's user activation:
  // a key, a click, the end of a touch); making it earlier costs start-up time and plays nothing.
  // tarnfoldAudioUnlocked tells the game; its next frame opens the output and starts the music.
  function unlockAudio() {
    const activated = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (activated && !Module.tarnfoldAudioUnlocked) {
      Module.tarnfoldAudioUnlocked = true;
      wake();
    }
    // A resting output (nothing to be heard) stays suspended; the game resumes it for its next sound.
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended' && !Module.tarnfoldAudioResting) ctx.resume().catch(() => {});
  }
  function onGesture() {
    unlockAudio();
    arm();
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'keydown']) addEventListener(type, onGesture, { capture: true, passive: true });

  // ---- Leaving the page ---------------------------------------------------------------------
  // Every write is copied at once already; these catch anything else touched since (the log).
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') storage.persist();
  });
  addEventListener('pagehide', () => storage.persist());

  // ---- Text entry ------------------------------------------------------------------------------
  // The game draws its text fields itself, but a phone opens its keyboard only for an editable
  // element that has the focus, and composition (accents, emoji), a keyboard's suggestions and
  // paste write only into such an element. So one input element lies, unseen, over the game's
  // focused field: it takes the focus when an editable field is tapped (within the tap, as a
  // phone requires) and whenever the game turns text input on, and lets it go when the game turns
  // it off. It holds the field's text; each change goes to the game whole with the selection
  // (tarnfold_text_value, numbered), also during a composition, so the field shows the word a
  // phone's keyboard is composing and has it when a button is tapped before the word is done.
  // The game answers with what it took (it leaves out a character its fonts cannot draw and says
  // so, and stops at the field's limit) and the element shows that, but never in the middle of a
  // composition (that would break it) nor before the answer covers the newest value sent.
  // Keys pressed in it stay with it (SDL, listening on the window, never sees them twice), but for
  // those the game acts on besides typing: Escape (back), Tab (the next control) and Enter.
  const entry = document.getElementById('entry');
  // Unseen and unused while no field takes typing: screen readers leave it out until then.
  entry.setAttribute('aria-hidden', 'true');
  const textEntry = { active: false, composing: false, sent: 0, last: null };
  const utf8 = new TextEncoder();
  const bytesOf = (text) => utf8.encode(text).length;
  // The UTF-16 index of a byte offset into the UTF-8 form of `text`.
  function indexOfBytes(text, bytes) {
    let seen = 0;
    let index = 0;
    for (const ch of text) {
      if (seen >= bytes) break;
      seen += bytesOf(ch);
      index += ch.length;
    }
    return index;
  }
  function placeEntry(x, y, w, h) {
    entry.style.left = x + 'px';
    entry.style.top = y + 'px';
    entry.style.width = Math.max(1, w) + 'px';
    entry.style.height = Math.max(1, h) + 'px';
  }
  function focusEntry() {
    entry.removeAttribute('aria-hidden');
    if (document.activeElement !== entry) entry.focus({ preventScroll: true });
  }
  function editableFieldAt(x, y) {
    const tree = window.tarnfoldUiTree;
    if (!tree) return null;
    return tree.nodes.find((n) => n.kind === 'input' && n.editable && n.interactable && x >= n.rect.x &&
      x < n.rect.x + n.rect.w && y >= n.rect.y && y < n.rect.y + n.rect.h) || null;
  }
  function tappedAt(x, y) {
    if (!running || document.activeElement === entry) return;
    const field = editableFieldAt(x, y);
    if (!field) return;
    placeEntry(field.rect.x, field.rect.y, field.rect.w, field.rect.h);
    entry.value = field.text;  // until the game shows its own state
    textEntry.last = null;
    focusEntry();
  }
  addEventListener('touchend', (event) => {
    for (const t of event.changedTouches) tappedAt(t.clientX, t.clientY);
  }, { capture: true, passive: true });
  addEventListener('mouseup', (event) => tappedAt(event.clientX, event.clientY), { capture: true, passive: true });

  function sendEntry() {
    if (!ready || document.activeElement !== entry) return;
    const value = entry.value;
    const start = bytesOf(value.slice(0, entry.selectionStart ?? value.length));
    const end = bytesOf(value.slice(0, entry.selectionEnd ?? value.length));
    const last = textEntry.last;
    if (last && last.value === value && last.start === start && last.end === end) return;
    textEntry.last = { value, start, end };
    textEntry.sent++;
    Module.ccall('tarnfold_text_value', null, ['string', 'number', 'number', 'number'], [value, start, end, textEntry.sent]);
    wake();
  }
  entry.addEventListener('input', sendEntry);
  entry.addEventListener('compositionstart', () => {
    textEntry.composing = true;
  });
  entry.addEventListener('compositionend', () => {
    textEntry.composing = false;
    sendEntry();
  });
  for (const type of ['keyup', 'select']) entry.addEventListener(type, sendEntry);
  document.addEventListener('selectionchange', sendEntry);
  const gameKeys = new Set(['Escape', 'Tab', 'Enter']);
  for (const type of ['keydown', 'keypress', 'keyup']) {
    entry.addEventListener(type, (event) => {
      if (!(gameKeys.has(event.key) && !event.isComposing)) event.stopPropagation();
    });
  }

  // From the game: text input on (a field has focus) or off.
  function textInputChanged(active) {
    textEntry.active = active;
    if (active) entry.removeAttribute('aria-hidden');
    else entry.setAttribute('aria-hidden', 'true');
    if (active) focusEntry();
    else if (document.activeElement === entry) entry.blur();
  }
  // From the game: the focused field's text, selection (bytes), place, and the number of the
  // page's last value it has taken.
  function textFieldShown(text, start, end, x, y, w, h, answered) {
    placeEntry(x, y, w, h);
    if (textEntry.composing || answered < textEntry.sent) return;
    if (entry.value !== text) entry.value = text;
    const a = indexOfBytes(text, start);
    const b = indexOfBytes(text, end);
    if (document.activeElement === entry && (entry.selectionStart !== a || entry.selectionEnd !== b)) entry.setSelectionRange(a, b);
    textEntry.last = { value: text, start, end };
  }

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
  // A fragment with a broken escape is ignored: anyone can send such a link.
  const levelPrefix = '#level=';
  function levelCode() {
    if (!location.hash.startsWith(levelPrefix)) return '';
    try {
      return decodeURIComponent(location.hash.slice(levelPrefix.length));
    } catch (e) {
      console.warn('tarnfold: ignoring a #level= link with a broken escape');
      return '';
    }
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
  const startCode = levelCode();
  if (startCode) startArguments.push('--level-code', startCode);
  // An address with "?server=URL" talks to that leaderboard server instead of the configured one,
  // but only when content/config/leaderboard.txt lists it (its server= or a linkable= line): anyone
  // can send a link. The game refuses any other with a log line and keeps the configured server.
  const server = new URLSearchParams(location.search).get('server');
  if (server) startArguments.push('--server', server);
  // The browser's languages, most wanted first: while the player has chosen none, they choose
  // the first language shown among the shipped tables.
  const browserLanguages = (navigator.languages && navigator.languages.length ? navigator.languages
                                                                              : [navigator.language])
    .filter((tag) => typeof tag === 'string' && /^[A-Za-z0-9-]+$/.test(tag));
  if (browserLanguages.length) startArguments.push('--languages', browserLanguages.join(','));
  window.Module = {
    canvas,
    arguments: startArguments,
    preRun: [mountStorage, openRecords],
    onRuntimeInitialized() {
      ready = true;
      tellReducedMotion();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    tarnfoldStorage: storage,
    tarnfoldTextInput: textInputChanged,
    tarnfoldTextField: textFieldShown,
    tarnfoldUiTreeChanged(json) {
      window.tarnfoldUiTree = JSON.parse(json);
      if (window.tarnfoldA11y) window.tarnfoldA11y.treeChanged(window.tarnfoldUiTree);
      busy.classList.add('gone');
      firstFrameUp();
    },
    // The board's and the moves' words for screen readers (web/tarnfold-a11y.js).
    tarnfoldSpeechChanged(json) {
      window.tarnfoldSpeech = JSON.parse(json);
      if (window.tarnfoldA11y) window.tarnfoldA11y.speechChanged(window.tarnfoldSpeech);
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
      // The program stopped (in a browser the back key on the main menu does not stop it): leave
      // the page past both of its history entries, as a phone app would close.
      running = false;
      storage.persist();
      again.classList.add('shown');
      const steps = armed ? -2 : -1;
      armed = false;
      if (history.length > 1) history.go(steps);
    },
  };
  again.querySelector('button').addEventListener('click', () => location.reload());

  // ---- The page's words ---------------------------------------------------------------------
  // The few words of the page's own controls (the update banner, About) come from the game's
  // tables, read from its packaged content once the program is loaded, in the game's language:
  // the saved choice (an index into the game's list of tables), else the first of the browser's
  // languages that the game has, else the first table. English when the tables cannot be read.
  const pageWords = { webUpdateReady: 'A new version is ready', webUpdateReload: 'Reload', btnClose: 'Close',
    webAbout: 'About' };
  function gameTable() {
    if (!ready || typeof FS === 'undefined') return null;
    try {
      const names = FS.readFile('/content/lang/languages.txt', { encoding: 'utf8' }).split('\n')
        .map((line) => line.trim()).filter((line) => line && !line.startsWith('#'));
      let index = records.prefs.get('language');
      if (!Number.isInteger(index) || index < 0 || index >= names.length) {
        index = 0;
        for (const language of navigator.languages || [navigator.language]) {
          const name = String(language).toLowerCase().replace('-', '_');  // "pt-BR" is the table pt_br
          const found = names.indexOf(name) >= 0 ? names.indexOf(name) : names.indexOf(name.split('_')[0]);
          if (found >= 0) {
            index = found;
            break;
          }
        }
      }
      const table = {};
      for (const line of FS.readFile('/content/lang/' + names[index] + '.txt', { encoding: 'utf8' }).split('\n')) {
        const eq = line.indexOf('=');
        if (eq > 0) table[line.slice(0, eq).trim()] = line.slice(eq + 1).trim().replace(/\\n/g, '\n');
      }
      return table;
    } catch (e) {
      console.warn('tarnfold: the language tables could not be read, the page\'s own words are in English:', e);
      return null;
    }
  }
  // The player's own change of language relabels them at once.
  const putPreference = records.putPreference;
  records.putPreference = function (key, ...rest) {
    putPreference.call(records, key, ...rest);
    if (key !== 'language') return;
    if (!updateBanner.hidden) labelUpdate();
    labelAbout();
  };

  // ---- New versions -------------------------------------------------------------------------
  // A new build installs in the background (web/sw.js: whole and checked, or not at all) while
  // this page goes on with the build it started from. Once it waits, the banner offers it: its
  // Reload asks the waiting worker to take over and reloads when it has, its × keeps this build
  // for now (the new one starts with the next visit after every tab of the game is gone). The
  // browser looks for a new build when the page registers its worker at start; the page looks
  // again when it comes back to the screen or online, never on a timer.
  const updateBanner = document.getElementById('update');
  const updateText = document.getElementById('update-text');
  const updateReload = document.getElementById('update-reload');
  const updateLater = document.getElementById('update-later');
  const update = { registration: null, offered: null, taking: false };  // offered: the worker offered last
  window.tarnfoldUpdate = update;  // for tests and diagnostics

  function labelUpdate() {
    const table = gameTable() || {};
    const word = (key) => table[key] || pageWords[key];
    updateText.textContent = word('webUpdateReady');
    updateReload.textContent = word('webUpdateReload');
    updateLater.setAttribute('aria-label', word('btnClose'));
  }
  function offerUpdate() {
    const registration = update.registration;
    // A worker installed while no worker controls the page is the first one: nothing to offer.
    // Once closed, the banner comes back only for a still newer build.
    if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return;
    if (update.offered === registration.waiting) return;
    update.offered = registration.waiting;
    labelUpdate();
    updateBanner.hidden = false;
  }
  function watchUpdates(registration) {
    update.registration = registration;
    offerUpdate();
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (worker) worker.addEventListener('statechange', () => { if (worker.state === 'installed') offerUpdate(); });
    });
    const look = () => {
      if (navigator.onLine === false) return;
      registration.update().catch((e) => console.warn('tarnfold: no look for a new version:', e));
    };
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') look(); });
    addEventListener('online', look);
  }
  updateReload.addEventListener('click', () => {
    const waiting = update.registration && update.registration.waiting;
    storage.persist();
    if (!waiting) {
      location.reload();  // another tab's yes has brought it in already
      return;
    }
    update.taking = true;
    waiting.postMessage({ tarnfold: 'take-over' });
  });
  updateLater.addEventListener('click', () => {
    updateBanner.hidden = true;
    canvas.focus();
  });
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (update.taking) location.reload();
    });
  }

  // ---- About ------------------------------------------------------------------------------------
  // The link to the third-party notices (notices.html, made by the build from the list of what the
  // program links): a small round "i" in the bottom-left corner of the main menu, the one screen
  // with room for it, named in the game's language; shown only while the menu stands still and
  // nothing of the game lies under it. It opens the notices in a tab of their own, so the game
  // goes on.
  const about = document.getElementById('about');
  function labelAbout() {
    const word = (gameTable() || {}).webAbout || pageWords.webAbout;
    about.setAttribute('aria-label', word);
    about.title = word;
  }
  function placeAbout() {
    const tree = window.tarnfoldUiTree;
    let shown = !!(tree && tree.settled && running && tree.nodes.some((n) => n.name === 'btnStart'));
    if (shown) {
      if (about.hidden) {
        labelAbout();
        about.hidden = false;
      }
      const r = about.getBoundingClientRect();
      shown = !tree.nodes.some((n) => n.rect.x < r.right && n.rect.x + n.rect.w > r.left &&
        n.rect.y < r.bottom && n.rect.y + n.rect.h > r.top);
    }
    about.hidden = !shown;
  }
  const treeChanged = Module.tarnfoldUiTreeChanged;
  Module.tarnfoldUiTreeChanged = function (json) {
    treeChanged.call(Module, json);
    placeAbout();
  };

  // ---- Offline start ----------------------------------------------------------------------------
  // The worker's install fetches every file of the game once more: it starts once the page has
  // loaded and the game's first frame is up, not on the way to it.
  let workerWanted = 'serviceWorker' in navigator && window.isSecureContext;
  let firstFrameShown = false;
  function registerWorker() {
    if (!workerWanted || !firstFrameShown || document.readyState !== 'complete') return;
    workerWanted = false;
    navigator.serviceWorker.register('sw.js').then(watchUpdates).catch((e) => console.warn('tarnfold: no offline start:', e));
  }
  function firstFrameUp() {
    if (firstFrameShown) return;
    firstFrameShown = true;
    setTimeout(registerWorker, 0);  // after the animation frame that drew it
  }
  addEventListener('load', registerWorker);
})();
