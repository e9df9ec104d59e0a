// The page around the console program: the terminal it talks through, the
// board that follows its game, and the controls. Every rule of chess, every
// move text and the game record come from the WebAssembly module (see
// velmar-worker.js); this file only lays them out and passes lines on.
import { Terminal } from './vendor/xterm.js';
import { Chessground } from './vendor/chessground.min.js';

const $ = (id) => document.getElementById(id);
const DEFAULT_LEVEL = '25000';
const FNODEL = 3;  // index of FNODEL among the 27 variables

// ---- Bytes and text ----------------------------------------------------------

// The program's bytes as a terminal that uses UTF-8 shows them, except that a
// byte that is no part of a UTF-8 character stands for its own code: the
// board's frame, byte 172, shows as ¬.
class ConsoleDecoder {
  constructor() { this.pending = []; }
  decode(bytes) {
    const all = this.pending.concat(Array.from(bytes));
    this.pending = [];
    let out = '';
    for (let i = 0; i < all.length;) {
      const b = all[i];
      const need = b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
      const tail = all.slice(i + 1, i + 1 + need);
      const fits = need > 0 && tail.every((c) => (c & 0xc0) === 0x80);
      if (fits && tail.length < need) {
        this.pending = all.slice(i);  // the character goes on in the next piece
        break;
      }
      if (fits) {
        out += new TextDecoder().decode(new Uint8Array(all.slice(i, i + 1 + need)));
        i += 1 + need;
      } else {
        out += String.fromCharCode(b);
        i += 1;
      }
    }
    return out;
  }
}

const encoder = new TextEncoder();

// ---- The module instances ------------------------------------------------------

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
class Analyst {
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

// One run of the console program.
class Program {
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
      } else if (data.type === 'ready') this.handlers.ready?.(this, data.args);
      else if (data.type === 'failed') this.handlers.failed(this, data.message);
    };
    startWorker(this.worker, 'program');
  }
  send(line) {
    const bytes = encoder.encode(line + '\n');
    this.lines.push(line + '\n');
    this.sent += bytes.length;
    this.waiting = false;
    this.worker.postMessage({ type: 'input', bytes }, [bytes.buffer]);
  }
  stop() {
    this.alive = false;
    this.worker.terminate();
  }
}

// ---- The terminal -------------------------------------------------------------

const term = new Terminal({
  cols: 80,
  rows: 30,
  convertEol: true,
  scrollback: 10000,
  fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
  fontSize: 14,
  cursorBlink: true,
  screenReaderMode: true,
  theme: { background: '#000000', foreground: '#d8d8d8' },
});
term.open($('terminal'));

// The line being typed is drawn after the program's output and taken away
// again when it is sent, so that the terminal holds exactly what the
// program printed (its echo shows the statement, as at the console).
const edit = { text: '', column: 0 };
let outputText = '';  // everything the program printed, as shown
let greetingAt = null; // when the first prompt was shown, after the page began to load

// The program keeps the first 73 bytes of a line and drops the rest: what
// it will drop is shown dim. The line is kept within its row (a character
// beyond ASCII counted as two columns, the most it can take), its start
// given as "…" when it does not fit.
const LINE_BYTES = 73;
function editShown() {
  const chars = [...edit.text];
  const room = Math.max(2, term.cols - edit.column - 1);
  const width = (c) => (c < '\x80' ? 1 : 2);
  let used = chars.reduce((sum, c) => sum + width(c), 0);
  let start = 0;
  if (used > room) {
    while (used > room - 1) used -= width(chars[start++]);
  }
  let bytes = 0;
  let shown = start > 0 ? '…' : '';
  let dim = false;
  chars.forEach((c, i) => {
    bytes += encoder.encode(c).length;
    if (i < start) return;
    if (bytes > LINE_BYTES && !dim) {
      shown += '\x1b[2m';
      dim = true;
    }
    shown += c === '\t' ? ' ' : c;
  });
  return dim ? shown + '\x1b[22m' : shown;
}
function eraseEdit() {
  if (edit.text === '') return '';
  return '\r' + (edit.column > 0 ? `\x1b[${edit.column}C` : '') + '\x1b[K';
}
function showOutput(text) {
  const erase = eraseEdit();
  outputText += text;
  if (greetingAt === null && outputText.includes('Enter move')) greetingAt = performance.now();
  const lastLine = outputText.slice(outputText.lastIndexOf('\n') + 1);
  edit.column = lastLine.length % term.cols;
  term.write(erase + text + editShown());
}
function setEdit(text) {
  const erase = eraseEdit();
  edit.text = text;
  term.write(erase + editShown());
}

function fitTerminal() {
  // 80 columns where they fit at a readable size; fewer on a phone, where
  // long lines wrap.
  const width = $('terminal').clientWidth - 8;
  const charWidth = 0.6;
  let size = Math.floor(width / 80 / charWidth);
  let cols = 80;
  if (size < 9) {
    size = 9;
    cols = Math.max(30, Math.floor(width / (size * charWidth)));
  }
  size = Math.min(size, 15);
  if (term.options.fontSize !== size) term.options.fontSize = size;
  if (term.cols !== cols) term.resize(cols, 30);
}
window.addEventListener('resize', fitTerminal);
fitTerminal();

// Keys as a console line editor takes them: Enter sends the line (a pasted
// text sends each of its lines), Backspace takes back a character, Ctrl-U
// (and Ctrl-C, which cannot interrupt the program here) drops the line.
// Other characters are typed as they are and sent as UTF-8, as a console
// sends them; cursor keys and other escape sequences are not typed.
function typed(data) {
  if (data.startsWith('\x1b')) return;
  for (const ch of data.replace(/\r\n/g, '\r').replace(/\n/g, '\r')) {
    if (ch === '\r') {
      sendLine(edit.text);
    } else if (ch === '\x7f' || ch === '\b') {
      setEdit([...edit.text].slice(0, -1).join(''));
    } else if (ch === '\x15' || ch === '\x03') {
      setEdit('');
    } else if (ch >= ' ' || ch === '\t') {
      setEdit(edit.text + ch);
    }
  }
}
term.onData(typed);

const accessKeys = new Map([...document.querySelectorAll('[accesskey]')].map((e) => [e.accessKey, e]));
let keyDown = false;
term.attachCustomKeyEventHandler((event) => {
  if (event.type === 'keydown') keyDown = true;
  if (event.type === 'keyup') keyDown = false;
  // Tab leaves the terminal, as it leaves any other field of the page.
  if (event.key === 'Tab') return false;
  // Alt with a control's access key works here too (the terminal would
  // take it for a Meta key).
  const control = event.altKey && !event.ctrlKey && !event.metaKey && accessKeys.get(event.key.toLowerCase());
  if (control) {
    if (event.type === 'keydown') {
      event.preventDefault();
      if (control.tagName === 'SELECT') control.focus(); else if (!control.disabled) control.click();
    }
    return false;
  }
  // Ctrl-C with a selection copies it (the browser's copy, which the
  // terminal fills in).
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' && term.hasSelection()) return false;
  return true;
});
// In its screen-reader mode the terminal takes typed characters from key
// events only; text that comes without a key (an input method's or the
// system's character picker, dictation) is taken here.
term.textarea.addEventListener('input', (event) => {
  if (!keyDown && !event.isComposing && event.inputType === 'insertText' && event.data) typed(event.data);
});
term.textarea.addEventListener('blur', () => { keyDown = false; });

// ---- The board ----------------------------------------------------------------

const boardElement = $('board');
const board = Chessground(boardElement, {
  coordinates: true,
  movable: { free: false, color: undefined, showDests: true },
  premovable: { enabled: false },
  draggable: { showGhost: true },
  events: { move: (orig, dest) => boardMove(orig, dest) },
});

// ---- The game -----------------------------------------------------------------

let program = null;
let analyst = new Analyst();
let shown = null;        // the snapshot the board shows
let moves = null;        // the analyst's legal moves for it
let checkpoints = [];    // at each wait for input: consumed bytes and the snapshot
let hiddenReplay = null; // a take-back in progress
let level = DEFAULT_LEVEL;
let movesFor = null;
let warmedUp = false;
let movesState = null;

window.velmarPage = {
  terminalText: () => terminalText(),
  outputText: () => outputText,
  greetingAt: () => greetingAt,
  get waiting() { return !!(program && program.waiting && !hiddenReplay); },
  // 'waiting' for input, 'busy', 'ended', or 'replaying' (a take-back).
  get state() {
    if (hiddenReplay) return 'replaying';
    if (!program || !program.alive) return 'ended';
    return program.waiting ? 'waiting' : 'busy';
  },
  // Input lines the program has read (all of them once it has ended).
  get consumedLines() {
    if (!program) return 0;
    if (!program.alive) return program.lines.length;
    let bytes = 0;
    let count = 0;
    for (const line of program.lines) {
      bytes += encoder.encode(line).length;
      if (bytes > program.consumed) break;
      count += 1;
    }
    return count;
  },
  get movesKnown() { return !!(moves && shown && moves === movesFor && movesState === shown.state); },
  get checkpoints() { return checkpoints.length; },
};

function terminalText() {
  const buffer = term.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; i++) {
    const line = buffer.getLine(i);
    const text = line.translateToString(true);
    if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text; else lines.push(text);
  }
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
}

function status(text) { $('status').textContent = text; }

// With the switch PA on, a long listing stops after each 20 entries until a
// line is entered, and that line is read only to go on: no board moves then.
const PAUSE_NOTE = 'The program pauses its listing: press Enter in the terminal to go on.';
const pausing = () => outputText.endsWith(' Pausing \n');

function startProgram(afterStart = []) {
  if (program) program.stop();
  hiddenReplay = null;
  checkpoints = [];
  outputText = '';
  edit.text = '';
  edit.column = 0;
  term.reset();
  $('hint-text').textContent = '';
  program = new Program(liveHandlers);
  const lines = [];
  if (level !== DEFAULT_LEVEL) lines.push(`LE FNODEL ${level}`);
  lines.push(...afterStart);
  for (const line of lines) program.send(line);
  status('');
  term.focus();
}

const liveHandlers = {
  output(p, bytes, snapshot) {
    if (p !== program) return;
    showOutput(p.decoder.decode(bytes));
    if (snapshot) follow(snapshot);
  },
  waiting(p, consumed, snapshot) {
    if (p !== program) return;
    if (consumed === p.sent) {
      const last = checkpoints[checkpoints.length - 1];
      if (!last || last.consumed !== consumed) checkpoints.push({ consumed, snapshot });
    }
    if (pausing()) status(PAUSE_NOTE);
    else if ($('status').textContent === PAUSE_NOTE) status('');
    follow(snapshot);
    updateControls();
  },
  exit(p, code, snapshot) {
    if (p !== program) return;
    follow(snapshot);
    status(`The program has ended (exit status ${code}). New game starts it again.`);
    updateControls();
  },
  failed(p, message) { status(`The program could not be started: ${message}`); },
};

// The board follows the program's game position.
async function follow(snapshot) {
  if (!snapshot) return;
  const changed = !shown || shown.state !== snapshot.state;
  shown = snapshot;
  boardElement.dataset.fen = snapshot.fen;
  $('pgn').textContent = snapshot.pgn;
  // The strength a new game starts with is the program's, however it was set.
  const fnodel = String(snapshot.variables[FNODEL]);
  level = fnodel;
  const select = $('level');
  select.value = [...select.options].some((o) => o.value === fnodel) ? fnodel : '';
  if (!changed) {
    updateBoard();
    return;
  }
  moves = null;
  $('hint-text').textContent = '';
  board.setAutoShapes([]);
  updateBoard();
  const asked = analyst.ask('moves', snapshot.state);
  if (!warmedUp) {
    // The engine compiles the module's code as it is first used and
    // optimises what runs often: a search in the second instance, once at
    // start-up, spares the first computer move of the game that cost.
    warmedUp = true;
    analyst.ask('hint', snapshot.state, snapshot.variables).catch(() => {});
  }
  const answer = await asked;
  if (shown.state !== snapshot.state) return;
  moves = answer;
  movesFor = answer;
  movesState = snapshot.state;
  updateBoard();
}

function updateBoard() {
  if (!shown) return;
  const side = shown.fen.split(' ')[1] === 'b' ? 'black' : 'white';
  const last = shown.lastMove ? [shown.lastMove.slice(0, 2), shown.lastMove.slice(2, 4)] : undefined;
  const ready = program && program.alive && program.waiting && moves && !hiddenReplay && !pausing();
  const dests = new Map();
  if (ready) {
    for (const m of moves.moves) {
      if (!m.text) continue;
      if (!dests.has(m.from)) dests.set(m.from, []);
      if (!dests.get(m.from).includes(m.to)) dests.get(m.from).push(m.to);
    }
  }
  board.set({
    fen: shown.fen.split(' ')[0],
    turnColor: side,
    lastMove: last,
    check: shown.check ? side : false,
    movable: { color: ready ? side : undefined, dests },
  });
  const banner = $('banner');
  if (moves && moves.moves.length === 0) {
    banner.textContent = moves.check
      ? `Checkmate: ${side === 'white' ? 'Black' : 'White'} wins.`
      : 'Stalemate: the game is drawn.';
    banner.hidden = false;
  } else {
    banner.hidden = true;
  }
  updateControls();
}

function updateControls() {
  const busy = !!hiddenReplay;
  $('take-back').disabled = busy || takeBackTarget() === null;
  $('hint').disabled = busy || !shown || !moves || moves.moves.length === 0;
  $('load-button').disabled = busy;
  $('new-game').disabled = busy;
}

// A line typed or composed: sent to the program as the console would send it.
function sendLine(line) {
  // During a take-back the line waits, still typed, for the program that takes over.
  if (hiddenReplay) return;
  setEdit('');
  send(line);
}
// A line the page types for the user, leaving what the user is typing.
function send(line) {
  if (!program || !program.alive || hiddenReplay) return;
  program.send(line);
  updateBoard();
}

// ---- Moves on the board -------------------------------------------------------

let promotionChoice = null;

function boardMove(orig, dest) {
  if (!moves) return;
  const candidates = moves.moves.filter((m) => m.from === orig && m.to === dest && m.text);
  if (candidates.length === 0) {
    updateBoard();
    return;
  }
  if (candidates.length === 1) {
    typeMove(candidates[0].text);
    return;
  }
  // A pawn reaching the last rank: the player picks the piece.
  const dialog = $('promotion');
  dialog.hidden = false;
  promotionChoice = (piece) => {
    dialog.hidden = true;
    promotionChoice = null;
    const chosen = candidates.find((m) => m.promotion === piece);
    if (chosen) typeMove(chosen.text); else updateBoard();
    term.focus();
  };
  dialog.querySelector('button').focus();
}
for (const button of $('promotion').querySelectorAll('button')) {
  button.addEventListener('click', () => promotionChoice && promotionChoice(button.dataset.piece));
}

// The move's text appears in the terminal as if typed, then is sent.
function typeMove(text) {
  setEdit(text);
  setTimeout(() => {
    if (edit.text === text) sendLine(text);
  }, 350);
}

// ---- Take back ----------------------------------------------------------------

// Where a take-back goes: the latest wait for input at least two moves back
// in the game the record is at (a new game or a set-up begins another one,
// so there is nothing to take back right after it); with only one move to
// take back, the latest wait before it. Statements typed after that wait
// (switches, variables) are taken back with the moves.
function takeBackTarget() {
  if (!program || !program.alive || !program.waiting || checkpoints.length < 2) return null;
  const now = checkpoints[checkpoints.length - 1].snapshot;
  let oneBack = null;
  for (let j = checkpoints.length - 2; j >= 0; j--) {
    const then = checkpoints[j].snapshot;
    if (then.game !== now.game || then.plies >= now.plies) continue;
    if (then.plies <= now.plies - 2) return j;
    if (oneBack === null) oneBack = j;
  }
  return oneBack;
}

// The program is deterministic: a fresh run given the same input up to the
// earlier wait is in exactly the state the first run was in there. It runs
// unseen; then it takes the place of the present one.
function takeBack() {
  const target = takeBackTarget();
  if (target === null) return;
  const keep = checkpoints[target].consumed;
  const lines = [];
  let bytes = 0;
  for (const line of program.lines) {
    if (bytes >= keep) break;
    lines.push(line.slice(0, -1));
    bytes += encoder.encode(line).length;
  }
  const decoder = new ConsoleDecoder();
  let text = '';
  const replay = new Program({
    output(p, b) { text += decoder.decode(b); },
    ready() {},
    waiting(p, consumed, snapshot) {
      if (hiddenReplay !== replay || consumed !== keep) return;
      program.stop();
      program = replay;
      p.handlers = liveHandlers;
      p.decoder = decoder;
      hiddenReplay = null;
      checkpoints = checkpoints.slice(0, target + 1);
      term.reset();
      outputText = '';
      edit.column = 0;
      showOutput(text);
      status('');
      // The strength is the page's setting, not part of the game: it stays.
      const chosen = level;
      follow(snapshot);
      if (level !== chosen) send(`LE FNODEL ${chosen}`);
      term.focus();
    },
    exit() { status('The take-back run ended early.'); hiddenReplay = null; updateControls(); },
    failed(p, message) { status(`Take back failed: ${message}`); hiddenReplay = null; updateControls(); },
  });
  hiddenReplay = replay;
  for (const line of lines) replay.send(line);
  status(`Taking back: the program replays ${lines.length} input line${lines.length === 1 ? '' : 's'}…`);
  updateBoard();
}

// ---- Controls -----------------------------------------------------------------

$('new-game').addEventListener('click', () => startProgram());
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => board.toggleOrientation());
$('hint').addEventListener('click', async () => {
  if (!shown) return;
  const asked = shown;
  $('hint-text').textContent = 'Velmar is thinking about a hint…';
  const hint = await analyst.ask('hint', asked.state, asked.variables);
  if (shown.state !== asked.state) return;
  if (!hint || !hint.move) {
    $('hint-text').textContent = 'No move to hint: the game is over.';
    return;
  }
  $('hint-text').textContent = `Hint: Velmar would play ${hint.move.text} here (${hint.move.from}-${hint.move.to}).`;
  $('hint-text').dataset.announcement = hint.announcement;
  board.setAutoShapes([{ orig: hint.move.from, dest: hint.move.to, brush: 'green' }]);
});
$('level').addEventListener('change', () => {
  level = $('level').value || level;
  send(`LE FNODEL ${level}`);
});
$('download').addEventListener('click', () => {
  const blob = new Blob([$('pgn').textContent], { type: 'application/x-chess-pgn' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'velmar.pgn';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
$('load-file').addEventListener('change', async () => {
  const file = $('load-file').files[0];
  if (file) $('load-text').value = await file.text();
});
$('load-button').addEventListener('click', async () => {
  const answer = await analyst.ask('load', $('load-text').value);
  if (!answer.ok) {
    $('load-status').textContent = `Cannot continue from it: ${answer.error}`;
    return;
  }
  const what = answer.kind === 'PGN' ? `the PGN's last position (after ${answer.plies} plies)` : 'the FEN';
  $('load-status').textContent = `The program sets up ${what} with BO and ST.`;
  startProgram(answer.statements);
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && promotionChoice) promotionChoice('');
});

// Start-up: the program greets at once.
startProgram();
