// Saved progress in the browser. The store's file lives in memory at /save; its copy in IndexedDB (the
// database "/save", files keyed by path, as emscripten's IDBFS lays them out) is read before main() runs
// and written back in one transaction as soon as the store commits (Module.gfPersist, called by the game).
//
// One tab owns the save: a Web Lock held for the page's life. A second tab waits, saying so, writes
// nothing and starts once the first tab has gone, reading what that tab saved.
//
// A write that fails or is aborted (storage full, the browser refusing) is tried again; when it still
// fails the file goes back to what IndexedDB holds and the game is told (gf_save_refused), which reloads
// its state from it and tells the player. Until a later write gets through, the game refuses writes as
// the desktop refuses writes to a locked file.
//
// Without IndexedDB (removed, or blocked by the browser) the game plays from a fresh store that is never
// saved, and says so.
Module.gfSaves = {
  mode: 'starting',  // 'saved', 'unsaved' (no IndexedDB) or 'starting'
  unsavedReason: '',
  written: 0,        // transactions that completed
  failed: 0,         // transactions that failed or were aborted
  refused: 0,        // times the game was told a write could not be kept
  inFlight: 0,       // transactions started and not settled
  refusing: false,   // the last write could not be kept; the game refuses writes until one gets through
  lastWriteMs: 0,    // from the store's commit to IndexedDB's completion, for the last write
  maxWriteMs: 0,
};

(function () {
  var DB_NAME = '/save', STORE = 'FILE_DATA', DB_VERSION = 21, DIR = '/save';
  var LOCK = 'gymfloor-save';
  // Three tries in all, about a second and a half, before the player is told.
  var RETRY_MS = [250, 1000];
  var saves = Module.gfSaves;
  var db = null;
  var known = {};       // paths IndexedDB holds under /save, so removed files are removed there too
  var kept = null;      // {path: bytes} as IndexedDB holds them: what a refused write goes back to
  var started = null;   // the newest snapshot a transaction was started with
  var seq = 0, keptSeq = 0;

  function say(text) {
    if (Module.gfMessage) Module.gfMessage(text);
  }

  // --- reading, before main() ------------------------------------------------------------------------
  function playUnsaved(reason) {
    saves.mode = 'unsaved';
    saves.unsavedReason = String(reason);
    db = null;
    Module.printErr('gymfloor: saved progress is not available in this browser (' + reason + ')');
    Module.gfNotice = 'This browser does not let the game save here: you can play, but progress will not be kept.';
  }

  function openDatabase(done) {
    var idb = null;
    try {
      idb = window.indexedDB;
    } catch (e) {
      return done(e);
    }
    if (!idb) return done('no IndexedDB');
    var req;
    try {
      req = idb.open(DB_NAME, DB_VERSION);
    } catch (e) {
      return done(e);
    }
    req.onupgradeneeded = function () {
      var d = req.result;
      var files = d.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : d.createObjectStore(STORE);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) {
      e.preventDefault();
      done(req.error || 'IndexedDB refused to open');
    };
    req.onblocked = function () { done('IndexedDB is held by an older version of the page'); };
  }

  function readFiles(d, done) {
    var out = {};
    var tx;
    try {
      tx = d.transaction(STORE, 'readonly');
    } catch (e) {
      return done(e);
    }
    var cursor = tx.objectStore(STORE).openCursor();
    cursor.onsuccess = function () {
      var c = cursor.result;
      if (!c) return;
      var path = String(c.key), entry = c.value;
      if (path.indexOf(DIR + '/') === 0) {
        known[path] = true;
        // Files only: IDBFS also kept an entry for the folder itself.
        if (entry && entry.contents && FS.isFile(entry.mode)) out[path] = new Uint8Array(entry.contents);
      }
      c.continue();
    };
    tx.oncomplete = function () { done(null, out); };
    tx.onabort = function () { done(tx.error || 'reading was aborted'); };
  }

  function load() {
    openDatabase(function (err, d) {
      if (err) {
        playUnsaved(err);
        return removeRunDependency('gf-saves');
      }
      readFiles(d, function (err, files) {
        if (err) {
          d.close();
          playUnsaved(err);
        } else {
          db = d;
          // A newer page (another build's update) may need the database: step aside for it.
          db.onversionchange = function () { db.close(); db = null; };
          saves.mode = 'saved';
          kept = files;
          put(files);
        }
        removeRunDependency('gf-saves');
      });
    });
  }

  // The game waits for the lock and the files.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DIR);
    addRunDependency('gf-saves');
    if (!navigator.locks) {
      // Only secure pages (https, localhost) have Web Locks; elsewhere nothing keeps two tabs apart.
      Module.printErr('gymfloor: this page cannot tell whether the game is open in another tab');
      return load();
    }
    var waiting = false;
    navigator.locks.request(LOCK, {ifAvailable: true}, function (lock) {
      if (lock) {
        load();
        return new Promise(function () {});  // held for the page's life
      }
      waiting = true;
      Module.gfHold('The game is open in another tab');
      saves.mode = 'waiting';
      navigator.locks.request(LOCK, function () {
        Module.gfHold('');
        Module.setStatus('Loading…');
        load();
        return new Promise(function () {});
      });
    }).catch(function (e) {
      if (!waiting) load();
      Module.printErr('gymfloor: ' + e);
    });
  });

  // --- the files in memory ---------------------------------------------------------------------------
  function put(files) {
    for (var name of FS.readdir(DIR)) {
      var path = DIR + '/' + name;
      if (FS.isFile(FS.stat(path).mode) && !(path in files)) FS.unlink(path);
    }
    for (var p in files) FS.writeFile(p, files[p]);
  }

  function snapshot() {
    var files = {};
    for (var name of FS.readdir(DIR)) {
      var path = DIR + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) files[path] = FS.readFile(path);
    }
    return files;
  }

  function same(a, b) {
    if (!a || !b) return false;
    var ka = Object.keys(a), kb = Object.keys(b);
    if (ka.length !== kb.length) return false;
    for (var k of ka) {
      var x = a[k], y = b[k];
      if (!y || x.length !== y.length) return false;
      for (var i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
    }
    return true;
  }

  // --- writing ---------------------------------------------------------------------------------------
  // One transaction holds every file, so IndexedDB has all of one commit or none of it.
  function write(files, n, attempt, committedAt) {
    var tx;
    saves.inFlight++;
    var settled = false;
    function fail(err) {
      if (settled) return;
      settled = true;
      saves.inFlight--;
      saves.failed++;
      Module.printErr('gymfloor: progress could not be saved (' + (err && err.name ? err.name + ': ' + err.message : err) + ')');
      if (n < seq || n < keptSeq) return;  // a newer write decides
      if (attempt < RETRY_MS.length) {
        setTimeout(function () {
          if (n === seq) write(files, n, attempt + 1, committedAt);
        }, RETRY_MS[attempt]);
        return;
      }
      refuse(err);
    }
    try {
      tx = db.transaction(STORE, 'readwrite');
      var store = tx.objectStore(STORE);
      var now = new Date();
      for (var p in files) store.put({timestamp: now, mode: 0o100600, contents: files[p]}, p);
      for (var k in known) if (!(k in files)) store.delete(k);
    } catch (e) {
      return fail(e);
    }
    tx.oncomplete = function () {
      if (settled) return;
      settled = true;
      saves.inFlight--;
      saves.written++;
      saves.lastWriteMs = performance.now() - committedAt;
      saves.maxWriteMs = Math.max(saves.maxWriteMs, saves.lastWriteMs);
      if (n < keptSeq) return;
      keptSeq = n;
      kept = files;
      known = {};
      for (var f in files) known[f] = true;
      if (saves.refusing) {
        saves.refusing = false;
        Module.ccall('gf_save_accepted', null, [], []);
      }
    };
    tx.onabort = function () { fail(tx.error || 'the write was aborted'); };
    tx.onerror = function (e) { e.preventDefault(); };  // onabort follows and tells
    // Ask for the commit now rather than when the task ends.
    if (tx.commit) tx.commit();
  }

  // The write could not be kept: back to what IndexedDB holds, and the game is told.
  var PROBE_MS = 2000;
  function refuse(err) {
    if (!saves.refusing) {
      // Now and then the browser is asked again, so that room made meanwhile is found without a try.
      var probing = setInterval(function () {
        if (saves.refusing) Module.gfProbe();
        else clearInterval(probing);
      }, PROBE_MS);
    }
    saves.refusing = true;
    if (same(started, kept)) return;  // a retry of what is already kept: nothing to undo
    saves.refused++;
    put(kept || {});
    started = kept;
    Module.ccall('gf_save_refused', null, ['string'], [String(err && err.name ? err.name : err)]);
  }

  // After every commit of the store and at every flush.
  Module.gfPersist = function () {
    if (!db) return;
    var files = snapshot();
    if (same(files, started) && !saves.refusing) return;  // nothing new since the last write
    started = files;
    write(files, ++seq, 0, performance.now());
  };

  // While writes are refused, the game asks whether the browser takes one again: the kept files are
  // written once more, and their success lifts the refusal.
  Module.gfProbe = function () {
    if (!db || saves.inFlight > 0) return;
    started = snapshot();
    write(started, ++seq, RETRY_MS.length, performance.now());
  };

  // Leaving the page, or hiding it: anything not yet written goes now. Everything is written through at
  // its commit already, so this matters only for a write waiting to be tried again.
  function flush() {
    if (!db || saves.refusing || keptSeq === seq || saves.inFlight > 0) return;
    write(started, ++seq, 0, performance.now());
  }
  window.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
})();
