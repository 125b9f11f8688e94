// The page around the game: loading status, messages the game prints for the player (a store set
// aside, a browser that cannot draw), and window.gymfloor, the automation surface for tools and tests.
(function () {
  var status = document.getElementById('status');
  var message = document.getElementById('message');

  function show(text) {
    message.textContent = text;
    message.hidden = false;
  }
  message.addEventListener('click', function () { message.hidden = true; });

  window.Module = {
    canvas: document.getElementById('canvas'),
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // What the game has to tell the player (a saved game set aside, a browser that cannot draw).
    gfMessage: show,
    setStatus: function (text) {
      if (!window.gymfloor.firstFrameMs) status.textContent = text || '';
    },
    gfFirstFrame: function () {
      window.gymfloor.firstFrameMs = performance.now();
      status.hidden = true;
    },
    onAbort: function (what) { show('The game stopped: ' + what); },
  };

  window.gymfloor = {
    firstFrameMs: 0,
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
    saves: function () { return Module.gfSaves; },
    // The world position [x, y, z] of an object by name; null when absent.
    position: function (name) {
      return JSON.parse(Module.ccall('gf_position', 'string', ['string'], [name]));
    },
    // The on-screen rectangle of a UI object by name, in CSS pixels of the page; null when absent.
    locate: function (name) {
      var r = JSON.parse(Module.ccall('gf_locate', 'string', ['string'], [name]));
      if (!r) return null;
      var c = Module.canvas.getBoundingClientRect();
      return {x: c.left + r.x, y: c.top + r.y, w: r.w, h: r.h};
    },
  };

  // Ask the browser not to evict the saved progress under storage pressure.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
})();
