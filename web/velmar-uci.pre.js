// velmar-uci as a Web Worker: linked at the head of velmar-uci.js, ahead of
// emscripten's runtime (uci/web_worker.cpp is its main). A page starts it
// with `new Worker('velmar-uci.js')` and posts UCI commands as strings (one
// line each, or several lines in one string); every line the engine writes
// comes back as one message, a string without its newline. Commands posted
// before the module has loaded wait for it.
var velmarInput = [];  // UTF-8 chunks posted and not yet read, each ending in '\n'
var velmarWake = null;  // the read waiting for input
var velmarEncoder = new TextEncoder();
var velmarDecoder = new TextDecoder();
var velmarOutput = '';  // the engine's last line, until its newline

self.onmessage = function (event) {
  var text = String(event.data);
  if (!text.endsWith('\n')) text += '\n';
  velmarInput.push(velmarEncoder.encode(text));
  if (velmarWake) {
    var wake = velmarWake;
    velmarWake = null;
    wake();
  }
};

Module.velmarWrite = function (bytes) {
  velmarOutput += velmarDecoder.decode(bytes, { stream: true });
  var lines = velmarOutput.split('\n');
  velmarOutput = lines.pop();
  lines.forEach(function (line) { self.postMessage(line); });
};

Module.velmarRead = async function (buffer, size) {
  while (velmarInput.length === 0) await new Promise(function (resolve) { velmarWake = resolve; });
  var copied = 0;
  while (velmarInput.length > 0 && copied < size) {
    var chunk = velmarInput[0];
    var n = Math.min(chunk.length, size - copied);
    HEAPU8.set(chunk.subarray(0, n), buffer + copied);
    copied += n;
    if (n === chunk.length) velmarInput.shift(); else velmarInput[0] = chunk.subarray(n);
  }
  return copied;
};

Module.velmarInputReady = function () { return velmarInput.length > 0 ? 1 : 0; };

// One turn of the message loop for the search: the messages already queued
// are delivered (to onmessage above) before this task, posted after them.
var velmarTurn = new MessageChannel();
var velmarTurnDone = null;
velmarTurn.port1.onmessage = function () {
  var done = velmarTurnDone;
  velmarTurnDone = null;
  done();
};
Module.velmarYield = function () {
  return new Promise(function (resolve) {
    velmarTurnDone = resolve;
    velmarTurn.port2.postMessage(0);
  });
};

Module.velmarQuit = function () { self.close(); };
