// One instance of the WebAssembly module, in a worker of its own so that
// the page stays responsive while the program thinks.
//
// Role "program": runs the console program. Its output is posted as raw
// bytes, each piece with a snapshot of the game position (read from the
// module, which changes nothing), and input lines from the page are handed
// to the program's reads. When a read finds nothing to read, the worker
// posts "waiting" with the number of input bytes consumed so far.
//
// At each wait the worker keeps the module's state (module-state.post.js);
// "restore" goes back to the wait at a number of bytes consumed and answers
// "restored" with the snapshot there, or null when that state is not kept.
//
// Role "analyst": never runs the program; answers the page's questions
// about positions copied into it (legal moves, typed move texts, hints,
// PGN and FEN loading).
importScripts('velmar.js');

let velmar = null;
const input = [];   // byte chunks not yet read
let received = 0;   // input bytes received
let consumed = 0;   // input bytes handed to the program
let wakeReader = null;
let request = null;  // the read the program waits in: its buffer and size

// The module's states at the waits of this run, by input bytes consumed
// there; the oldest go when they hold more than STATE_BUDGET bytes of their own.
const states = new Map();
const STATE_BUDGET = 256 * 1024 * 1024;
let latest = null;
let stateBytes = 0;

function keepState() {
  if (!velmar.velmarState) return;
  latest = velmar.velmarState.save(latest);
  latest.consumed = consumed;
  latest.request = request;
  states.set(consumed, latest);
  stateBytes += latest.fresh;
  for (const [key, state] of states) {
    if (stateBytes <= STATE_BUDGET || state === latest) break;
    states.delete(key);
    stateBytes -= state.fresh;
  }
}

function restoreState(at) {
  const state = states.get(at);
  if (!state || !wakeReader || input.length > 0) return null;
  velmar.velmarState.restore(state);
  for (const key of [...states.keys()]) {
    if (key > at) {
      stateBytes -= states.get(key).fresh;
      states.delete(key);
    }
  }
  latest = state;
  request = state.request;
  consumed = at;
  received = at;
  return snapshot();
}

function call(name, ...args) {
  // Strings go in through the module's heap; answers come back as text.
  const pointers = [];
  const values = args.map((arg) => {
    if (typeof arg !== 'string') return arg;
    const size = velmar.lengthBytesUTF8(arg) + 1;
    const pointer = velmar._malloc(size);
    velmar.stringToUTF8(arg, pointer, size);
    pointers.push(pointer);
    return pointer;
  });
  const result = velmar['_' + name](...values);
  pointers.forEach((pointer) => velmar._free(pointer));
  return result;
}

function text(name, ...args) {
  return velmar.UTF8ToString(call(name, ...args));
}

function snapshot() {
  return JSON.parse(text('velmar_web_snapshot'));
}

function write(bytes) {
  self.postMessage({ type: 'output', bytes, snapshot: snapshot() }, [bytes.buffer]);
}

async function read(buffer, size) {
  request = { buffer, size };
  // The program unwinds out of this read before the promise's first turn:
  // only then is its state whole, to be kept.
  await null;
  while (input.length === 0) {
    keepState();
    self.postMessage({ type: 'waiting', consumed, snapshot: snapshot() });
    await new Promise((resolve) => { wakeReader = resolve; });
  }
  // A restore may have gone back to another wait, with its own read.
  ({ buffer, size } = request);
  let copied = 0;
  while (input.length > 0 && copied < size) {
    const chunk = input[0];
    const n = Math.min(chunk.length, size - copied);
    velmar.HEAPU8.set(chunk.subarray(0, n), buffer + copied);
    copied += n;
    if (n === chunk.length) input.shift(); else input[0] = chunk.subarray(n);
  }
  consumed += copied;
  return copied;
}

async function start(role, module) {
  const stderr = [];
  velmar = await createVelmar({
    // The page's compiled module, when it sends one; else the worker's own.
    instantiateWasm: module
      ? (imports, receive) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module),
          (error) => self.postMessage({ type: 'failed', message: String(error) }),
        );
        return {};
      }
      : undefined,
    velmarWrite: write,
    velmarRead: read,
    // The standard streams as plain devices, not terminals: the program
    // writes its frame as bytes, exactly as when its output is piped.
    stdin: () => null,
    stdout: () => {},
    stderr: (byte) => {
      stderr.push(byte);
      if (byte === 10) self.postMessage({ type: 'stderr', bytes: new Uint8Array(stderr.splice(0)) });
    },
    print: () => {},
    printErr: () => {},
  });
  if (role === 'analyst') {
    call('velmar_web_init');
    self.postMessage({ type: 'ready' });
    return;
  }
  const args = ['velmar', ...text('velmar_web_arguments').split('\n').filter((a) => a !== '')];
  const argv = velmar._malloc(4 * (args.length + 1));
  args.forEach((arg, i) => {
    const size = velmar.lengthBytesUTF8(arg) + 1;
    const pointer = velmar._malloc(size);
    velmar.stringToUTF8(arg, pointer, size);
    velmar.HEAP32[(argv >> 2) + i] = pointer;
  });
  velmar.HEAP32[(argv >> 2) + args.length] = 0;
  self.postMessage({ type: 'ready', args: args.slice(1) });
  const status = await velmar.ccall('main', 'number', ['number', 'number'], [args.length, argv], { async: true });
  self.postMessage({ type: 'exit', status, snapshot: snapshot() });
}

const questions = {
  moves: (state) => (call('velmar_web_set_state', state) ? JSON.parse(text('velmar_web_moves')) : null),
  hint: (state, variables) => (call('velmar_web_set_state', state)
    ? JSON.parse(text('velmar_web_hint', variables.join(' '))) : null),
  load: (source) => JSON.parse(text('velmar_web_load', source)),
  // The program's attack maps, its evaluation term by term, and its search
  // repeated, for the position with the program's variables.
  maps: (state) => (call('velmar_web_set_state', state) ? JSON.parse(text('velmar_web_maps')) : null),
  evaluation: (state, variables) => (call('velmar_web_set_state', state)
    ? JSON.parse(text('velmar_web_evaluation', variables.join(' '))) : null),
  search: (state, variables) => (call('velmar_web_set_state', state)
    ? JSON.parse(text('velmar_web_search', variables.join(' '))) : null),
  variables: () => JSON.parse(text('velmar_web_variables')),
  // The game of the program's record move by move, and how the rules end it.
  game: (pgn) => JSON.parse(text('velmar_web_game', pgn)),
  // The game review: begun on a PGN text with the variables, the budget and
  // the sides (1 White, 2 Black, 3 both); one position searched per step,
  // so that other questions are answered between the steps; the result;
  // and a move tried in place of the move of a ply.
  reviewBegin: (pgn, variables, budget, sides) => JSON.parse(text('velmar_web_review_begin', pgn, variables.join(' '), budget, sides)),
  reviewStep: () => JSON.parse(text('velmar_web_review_step')),
  reviewResult: () => JSON.parse(text('velmar_web_review_result')),
  reviewTry: (ply, from, to, promotion) => JSON.parse(text('velmar_web_review_try', ply, from, to, promotion)),
  // A line read as a move in algebraic notation, in the position.
  algebraic: (state, line) => (call('velmar_web_set_state', state)
    ? JSON.parse(text('velmar_web_algebraic', line)) : null),
  // A line typed at the terminal, read as algebraic where the program refuses it.
  algebraicInput: (state, line) => (call('velmar_web_set_state', state)
    ? JSON.parse(text('velmar_web_algebraic_input', line)) : null),
  // How the record's game stands for a draw claim and the flag's fall.
  claim: (pgn) => JSON.parse(text('velmar_web_claim', pgn)),
};

self.onmessage = ({ data }) => {
  if (data.type === 'start') {
    start(data.role, data.module).catch((error) => self.postMessage({ type: 'failed', message: String(error) }));
  } else if (data.type === 'input') {
    input.push(data.bytes);
    received += data.bytes.length;
    if (wakeReader) {
      const wake = wakeReader;
      wakeReader = null;
      wake();
    }
  } else if (data.type === 'restore') {
    let restored = null;
    try {
      restored = restoreState(data.consumed);
    } catch (error) {
      restored = null;
    }
    self.postMessage({ type: 'restored', snapshot: restored });
  } else if (data.type === 'ask') {
    let answer = null;
    let error = null;
    try {
      answer = questions[data.question](...data.args);
    } catch (e) {
      error = String(e);
    }
    self.postMessage({ type: 'answer', id: data.id, answer, error });
  }
};
