// Saved progress in the browser: /save is kept in IndexedDB through emscripten's IDBFS. It is read
// before main() runs, and written back each time the store commits (Module.gfPersist, called by the
// game); a write asked for while one runs is folded into one more after it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('gf-saves');
  FS.syncfs(true, function (err) {
    if (err) {
      Module.printErr('gymfloor: saved progress cannot be read in this browser (' + err +
                      '); this game will not be kept');
    }
    removeRunDependency('gf-saves');
  });
});

Module.gfSaves = {running: false, again: false, written: 0, failed: 0};
Module.gfPersist = function () {
  var saves = Module.gfSaves;
  if (saves.running) {
    saves.again = true;
    return;
  }
  saves.running = true;
  FS.syncfs(false, function (err) {
    saves.running = false;
    if (err) {
      saves.failed++;
      Module.printErr('gymfloor: progress could not be saved (' + err + ')');
    } else {
      saves.written++;
    }
    if (saves.again) {
      saves.again = false;
      Module.gfPersist();
    }
  });
};
