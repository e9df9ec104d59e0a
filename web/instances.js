// The WebAssembly module's instances, each in a worker (velmar-worker.js):
// Program, one run of the console program, and Analyst, the instance that
// answers questions about positions and never runs the program.
import { ConsoleDecoder, encoder } from './bytes.js';

// The module is compiled once and shared by the page's instances, so that
// what the engine optimises while one of them runs serves the others too.
// (A server that does not give velmar.wasm its type cannot stream it.)
const compiled = WebAssembly.compileStreaming(fetch('velmar.wasm'))
  .catch(() => fetch('velmar.wasm').then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

function startWorker(worker, role) {
  compiled.then(
    (module) => worker.postMessage({ type: 'start', role, module }),
    () => worker.postMessage({ type: 'start', role }),
  );
}

// The instance that answers questions about positions; one for the page.
// ask(question, ...args) with a question of velmar-worker.js's `questions`.
export class Analyst {
  constructor() {
    this.worker = new Worker('velmar-worker.js');
    this.next = 1;
    this.waiting = new Map();
    this.ready = new Promise((resolve, reject) => {
      this.worker.onmessage = ({ data }) => {
        if (data.type === 'ready') resolve();
        else if (data.type === 'failed') reject(new Error(data.message));
        else if (data.type === 'answer') {
          const { resolve: done, reject: fail } = this.waiting.get(data.id);
          this.waiting.delete(data.id);
          if (data.error) fail(new Error(data.error)); else done(data.answer);
        }
      };
    });
    startWorker(this.worker, 'analyst');
  }
  async ask(question, ...args) {
    await this.ready;
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.worker.postMessage({ type: 'ask', id, question, args });
    });
  }
}

// For the tests: the program's messages held back (Program.holdAfter).
let held = null;
let holdAfter = null;

// One run of the console program.
export class Program {
  constructor(handlers) {
    this.handlers = handlers;
    this.worker = new Worker('velmar-worker.js');
    this.sent = 0;        // input bytes sent
    this.consumed = 0;    // input bytes the program has read, as of its last wait
    this.lines = [];      // input lines sent, each with its '\n'
    this.alive = true;
    this.waiting = false;
    this.decoder = new ConsoleDecoder();
    this.worker.onmessage = ({ data }) => {
      if (held) {
        held.push(() => this.receive(data));
        return;
      }
      this.receive(data);
      if (holdAfter && holdAfter(data)) {
        holdAfter = null;
        held = [];
      }
    };
    startWorker(this.worker, 'program');
  }
  receive(data) {
    if (data.type === 'output') this.handlers.output(this, data.bytes, data.snapshot);
    else if (data.type === 'stderr') this.handlers.output(this, data.bytes, null);
    else if (data.type === 'waiting') {
      this.waiting = data.consumed === this.sent;
      this.consumed = data.consumed;
      this.handlers.waiting(this, data.consumed, data.snapshot);
    } else if (data.type === 'exit') {
      this.alive = false;
      this.waiting = false;
      this.handlers.exit(this, data.status, data.snapshot);
    } else if (data.type === 'restored') {
      const done = this.restoring;
      this.restoring = null;
      if (data.snapshot) {
        this.sent = this.consumed = this.restoreTo;
        this.waiting = true;
      }
      done(data.snapshot);
    } else if (data.type === 'ready') this.handlers.ready?.(this, data.args);
    else if (data.type === 'failed') this.handlers.failed(this, data.message);
  }
  // For the tests: the program's messages after the first for which
  // `test(data)` holds wait, as if it were still thinking, until release.
  static holdAfter(test) { holdAfter = test; }
  static release() {
    const waiting = held || [];
    held = null;
    holdAfter = null;
    for (const deliver of waiting) deliver();
  }
  send(line) {
    const bytes = encoder.encode(line + '\n');
    this.lines.push(line + '\n');
    this.sent += bytes.length;
    this.waiting = false;
    this.worker.postMessage({ type: 'input', bytes }, [bytes.buffer]);
  }
  // Back to the state of the wait where `consumed` input bytes had been
  // read: the snapshot there, or null when the worker does not have it.
  restore(consumed) {
    return new Promise((resolve) => {
      this.restoring = resolve;
      this.restoreTo = consumed;
      this.worker.postMessage({ type: 'restore', consumed });
    });
  }
  stop() {
    this.alive = false;
    this.worker.terminate();
  }
}
