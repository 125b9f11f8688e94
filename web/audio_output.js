// The game's sound reaches the page through SDL, which asks the audio context for a script processor:
// an old interface the browser warns about. Where the page may use an audio worklet (a secure page), the
// processor is stood in for by a worklet node that plays what SDL's callback wrote, two buffers ahead;
// elsewhere the browser's own script processor stays.
(function () {
  if (typeof AudioWorkletNode !== 'function' || typeof AudioContext !== 'function' || !window.isSecureContext) return;
  var processor = [
    'class Feeder extends AudioWorkletProcessor {',
    '  constructor() { super(); this.queue = []; this.at = 0; this.port.onmessage = e => this.queue.push(e.data); }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0], n = out[0].length;',
    '    let done = 0;',
    '    while (done < n && this.queue.length) {',
    '      const chunk = this.queue[0], len = chunk[0].length, take = Math.min(n - done, len - this.at);',
    '      for (let c = 0; c < out.length; c++)',
    '        out[c].set(chunk[Math.min(c, chunk.length - 1)].subarray(this.at, this.at + take), done);',
    '      done += take;',
    '      this.at += take;',
    '      if (this.at === len) { this.queue.shift(); this.at = 0; this.port.postMessage(len); }',
    '    }',
    '    return true;',  // what is not there plays as silence
    '  }',
    '}',
    "registerProcessor('gf-feeder', Feeder);",
  ].join('\n');
  var moduleUrl = URL.createObjectURL(new Blob([processor], {type: 'text/javascript'}));
  window.gymfloorAudio = {played: 0};

  AudioContext.prototype.createScriptProcessor = function (size, inputs, outputs) {
    var context = this, channels = outputs || 2;
    size = size || 4096;
    var node = null, queued = 0, timer = 0, destination = null;
    var standIn = {
      onaudioprocess: null,
      connect: function (to) {
        destination = to;
        if (node) node.connect(to);
      },
      disconnect: function () {
        destination = null;
        clearInterval(timer);
        if (node) node.disconnect();
      },
    };
    function fill() {
      while (node && queued < 2 && standIn.onaudioprocess && context.state === 'running') {
        var data = [];
        for (var c = 0; c < channels; c++) data.push(new Float32Array(size));
        standIn.onaudioprocess({outputBuffer: {numberOfChannels: channels, length: size, sampleRate: context.sampleRate,
                                               getChannelData: function (c) { return data[c]; }}});
        node.port.postMessage(data, data.map(function (d) { return d.buffer; }));
        queued++;
      }
    }
    context.audioWorklet.addModule(moduleUrl).then(function () {
      node = new AudioWorkletNode(context, 'gf-feeder', {numberOfInputs: 0, outputChannelCount: [channels]});
      node.port.onmessage = function () {
        queued--;
        window.gymfloorAudio.played++;
        fill();
      };
      if (destination) node.connect(destination);
      // Also when nothing was played for a while (a context resumed by the first touch).
      timer = setInterval(fill, size / context.sampleRate * 500);
      fill();
    }).catch(function (e) {
      console.warn('gymfloor: no sound (' + e + ')');
    });
    return standIn;
  };
})();
