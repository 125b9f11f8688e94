// The page around the game: loading status, messages the game prints for the player (a store set
// aside, a save the browser did not keep, a browser that cannot draw), touches on the bars beside the
// game, the offline copy of the site, the menu that offers the session's replay for download, and
// window.gymfloor, the automation surface for tools and tests.
(function () {
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  var held = '';  // a status that loading progress must not overwrite (waiting for another tab)
  // The build this page belongs to; the game's files are asked for with it (see sw.js).
  var build = (document.querySelector('meta[name="gymfloor-build"]') || {}).content || '';
  if (!/^[0-9a-f]+$/.test(build)) build = '';

  function show(text) {
    message.textContent = text;
    message.hidden = false;
  }
  function hide(e) {
    message.hidden = true;
    if (e.cancelable) e.preventDefault();
  }
  // A tap, also by a second finger while the first steers (which makes no click).
  message.addEventListener('click', hide);
  message.addEventListener('touchend', hide);

  window.Module = {
    canvas: canvas,
    locateFile: function (name, prefix) { return prefix + name + (build ? '?v=' + build : ''); },
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // What the game has to tell the player (a saved game set aside, a save not kept, no canvas).
    gfMessage: show,
    setStatus: function (text) {
      if (!window.gymfloor.firstFrameMs) status.textContent = held || text || '';
    },
    gfHold: function (text) {
      held = text;
      status.textContent = text;
    },
    gfFirstFrame: function () {
      window.gymfloor.firstFrameMs = performance.now();
      status.hidden = true;
      menuButton.hidden = false;
      if (Module.gfNotice) show(Module.gfNotice);
    },
    onAbort: function (what) { show('The game stopped: ' + what); },
  };

  // The menu: the session's replay, written out to the frame reached, gzip-compressed where the browser
  // can (the desktop reads it either way), saved through the browser's download.
  var menuButton = document.getElementById('menu-button');
  var menu = document.getElementById('menu');
  var downloadReplay = document.getElementById('download-replay');
  var replayNote = document.getElementById('replay-note');
  function openMenu(open) {
    menu.hidden = !open;
    menuButton.setAttribute('aria-expanded', String(open));
    if (!open) canvas.focus();  // the keys go to the game again
  }
  function replayBytes() {
    var file = Module.ccall('gf_replay_file', 'string', [], []);
    return file ? FS.readFile(file) : null;
  }
  function gzipped(bytes) {
    if (typeof CompressionStream !== 'function') return Promise.resolve({blob: new Blob([bytes]), ext: ''});
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'));
    return new Response(stream).blob().then(function (blob) { return {blob: blob, ext: '.gz'}; });
  }
  function stamp(d) {
    var two = function (n) { return (n < 10 ? '0' : '') + n; };
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
           two(d.getMinutes()) + two(d.getSeconds());
  }
  function offerReplay() {
    var bytes = replayBytes();
    if (!bytes) {
      replayNote.textContent = 'This session is no longer recorded: reload the page to record a new one.';
      return;
    }
    gzipped(bytes).then(function (file) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(file.blob);
      link.download = 'gymfloor-' + stamp(new Date()) + '.replay' + file.ext;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      openMenu(false);
    });
  }
  // Clicks only: SDL's touch handlers are on the canvas, and a tap on a button makes a click.
  menuButton.addEventListener('click', function () { openMenu(menu.hidden); });
  downloadReplay.addEventListener('click', offerReplay);

  window.gymfloor = {
    firstFrameMs: 0,
    build: build,
    // One automation command, as in a --script file; returns the answer line.
    command: function (line) { return Module.ccall('gf_command', 'string', ['string'], [line]); },
    // Several commands, one a line as in a --script file; returns the answer lines (comments and blank
    // lines answer nothing), so the desktop's scenario scripts drive the page too.
    script: function (text) {
      var answers = [];
      text.split('\n').forEach(function (line) {
        var answer = window.gymfloor.command(line);
        if (answer) answers.push(answer);
      });
      return answers;
    },
    state: function () { return JSON.parse(this.command('state')); },
    frameWorkMs: function () { return Module.ccall('gf_frame_work_ms', 'number', [], []); },
    frames: function () { return Module.ccall('gf_frames', 'number', [], []); },
    // What the last frame was drawn at: {canvas: [w, h], scene: [w, h], antialiasing, drawCalls}.
    renderStats: function () { return JSON.parse(Module.ccall('gf_render_stats', 'string', [], [])); },
    saves: function () { return Module.gfSaves; },
    // The session's replay as the menu would offer it, uncompressed; null when the session is not recorded.
    replay: function () {
      var bytes = replayBytes();
      return bytes ? new TextDecoder().decode(bytes) : null;
    },
    // The world position [x, y, z] of an object by name; null when absent.
    position: function (name) {
      return JSON.parse(Module.ccall('gf_position', 'string', ['string'], [name]));
    },
    // The on-screen rectangle of a UI object by name, in CSS pixels of the page; null when absent.
    locate: function (name) {
      var r = JSON.parse(Module.ccall('gf_locate', 'string', ['string'], [name]));
      if (!r) return null;
      var c = canvas.getBoundingClientRect();
      return {x: c.left + r.x, y: c.top + r.y, w: r.w, h: r.h};
    },
  };

  // The game's touch handlers cancel every touch event; the browser warns when one cannot be cancelled
  // (a touchcancel, a touch the browser already scrolls with). Those are let through quietly.
  var listen = canvas.addEventListener;
  canvas.addEventListener = function (type, handler, options) {
    if (/^touch/.test(type) && typeof handler === 'function') {
      var inner = handler;
      handler = function (e) {
        if (!e.cancelable) e.preventDefault = function () {};
        return inner.call(this, e);
      };
    }
    return listen.call(this, type, handler, options);
  };

  // Beside the game's column (a screen wider than the game) a finger steers as it would on the game: its
  // touches go to the canvas, starting at the nearest point of the game's edge and moving as the finger
  // moves, so the floating joystick follows it.
  var offsets = {};
  function forward(e) {
    if (typeof Touch !== 'function') return;
    var rect = canvas.getBoundingClientRect();
    function moved(t) {
      if (e.type === 'touchstart' && !(t.identifier in offsets)) {
        var x = Math.min(Math.max(t.clientX, rect.left + 1), rect.right - 1);
        var y = Math.min(Math.max(t.clientY, rect.top + 1), rect.bottom - 1);
        offsets[t.identifier] = {x: x - t.clientX, y: y - t.clientY};
      }
      var o = offsets[t.identifier] || {x: 0, y: 0};
      return new Touch({identifier: t.identifier, target: canvas, clientX: t.clientX + o.x, clientY: t.clientY + o.y,
                        screenX: t.screenX + o.x, screenY: t.screenY + o.y, pageX: t.pageX + o.x, pageY: t.pageY + o.y});
    }
    // Only touches on the bars themselves; the canvas has its own, and a message is tapped as it is.
    var onBar = function (t) { return t.target === document.body || t.target === document.documentElement; };
    var mine = function (list) { return Array.prototype.filter.call(list, onBar).map(moved); };
    var changed = mine(e.changedTouches);
    if (!changed.length) return;
    var touches = mine(e.touches);
    if (e.cancelable) e.preventDefault();
    canvas.dispatchEvent(new TouchEvent(e.type, {touches: touches, targetTouches: touches, changedTouches: changed,
                                                 bubbles: true, cancelable: true}));
    if (e.type === 'touchend' || e.type === 'touchcancel')
      Array.prototype.filter.call(e.changedTouches, onBar).forEach(function (t) { delete offsets[t.identifier]; });
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    document.addEventListener(type, forward, {passive: false});
  });

  // Ask the browser not to evict the saved progress under storage pressure.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});

  // The site is kept for offline starts (sw.js); only secure pages (https, localhost) can have it. Each
  // start looks for a new build; the worker that finds one keeps it for the next start.
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js')
      .then(function (r) { return r.update(); })
      .then(function () { window.gymfloor.offline = 'kept'; })
      .catch(function (e) {
        window.gymfloor.offline = String(e);
        console.warn('gymfloor: the site is not kept for offline play (' + e + ')');
      });
  }
})();
