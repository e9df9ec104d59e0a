// The game: the run of the console program the page types into, what the
// board, the banner and the record show of it, moves made on the board,
// and take back. The analyst (the second instance) works out everything
// about positions; the page only passes lines on and lays out answers.
import { Analyst, Program } from './instances.js';
import { ConsoleDecoder, encoder } from './bytes.js';
import { terminal } from './terminal.js';
import { board, drawPosition, onMove, sideToMove } from './board.js';
import { emit } from './events.js';

const $ = (id) => document.getElementById(id);
export const DEFAULT_LEVEL = '25000';
const FNODEL = 3;  // index of FNODEL among the 27 variables

// The page's state of the game; views read it, only this module writes it.
export const game = {
  program: null,
  analyst: new Analyst(),
  shown: null,        // the snapshot the board shows
  moves: null,        // the analyst's legal moves for it
  checkpoints: [],    // at each wait for input: consumed bytes and the snapshot
  hiddenReplay: null, // a take-back in progress
  level: DEFAULT_LEVEL,
  movesFor: null,
  movesState: null,
  warmedUp: false,
};

export function status(text) { $('status').textContent = text; }

// With the switch PA on, a long listing stops after each 20 entries until a
// line is entered, and that line is read only to go on: no board moves then.
const PAUSE_NOTE = 'The program pauses its listing: press Enter in the terminal to go on.';
const pausing = () => terminal.outputText.endsWith(' Pausing \n');

export function startProgram(afterStart = []) {
  if (game.program) game.program.stop();
  game.hiddenReplay = null;
  game.checkpoints = [];
  terminal.reset();
  $('hint-text').textContent = '';
  game.program = new Program(liveHandlers);
  const lines = [];
  if (game.level !== DEFAULT_LEVEL) lines.push(`LE FNODEL ${game.level}`);
  lines.push(...afterStart);
  for (const line of lines) game.program.send(line);
  status('');
  terminal.focus();
}

const liveHandlers = {
  output(p, bytes, snapshot) {
    if (p !== game.program) return;
    const text = p.decoder.decode(bytes);
    terminal.show(text);
    if (snapshot) follow(snapshot);
    emit('output', { text, snapshot });
  },
  waiting(p, consumed, snapshot) {
    if (p !== game.program) return;
    if (consumed === p.sent) {
      const last = game.checkpoints[game.checkpoints.length - 1];
      if (!last || last.consumed !== consumed) game.checkpoints.push({ consumed, snapshot });
    }
    if (pausing()) status(PAUSE_NOTE);
    else if ($('status').textContent === PAUSE_NOTE) status('');
    follow(snapshot);
    updateControls();
    emit('waiting', snapshot);
  },
  exit(p, code, snapshot) {
    if (p !== game.program) return;
    follow(snapshot);
    status(`The program has ended (exit status ${code}). New game starts it again.`);
    updateControls();
  },
  failed(p, message) { status(`The program could not be started: ${message}`); },
};

// The board follows the program's game position.
async function follow(snapshot) {
  if (!snapshot) return;
  const changed = !game.shown || game.shown.state !== snapshot.state;
  game.shown = snapshot;
  $('board').dataset.fen = snapshot.fen;
  $('pgn').textContent = snapshot.pgn;
  // The strength a new game starts with is the program's, however it was set.
  const fnodel = String(snapshot.variables[FNODEL]);
  game.level = fnodel;
  const select = $('level');
  select.value = [...select.options].some((o) => o.value === fnodel) ? fnodel : '';
  if (!changed) {
    updateBoard();
    return;
  }
  game.moves = null;
  $('hint-text').textContent = '';
  board.setAutoShapes([]);
  updateBoard();
  emit('position', snapshot);
  const asked = game.analyst.ask('moves', snapshot.state);
  if (!game.warmedUp) {
    // The engine compiles the module's code as it is first used and
    // optimises what runs often: a search in the second instance, once at
    // start-up, spares the first computer move of the game that cost.
    game.warmedUp = true;
    game.analyst.ask('hint', snapshot.state, snapshot.variables).catch(() => {});
  }
  const answer = await asked;
  if (game.shown.state !== snapshot.state) return;
  game.moves = answer;
  game.movesFor = answer;
  game.movesState = snapshot.state;
  updateBoard();
  emit('moves', { snapshot, moves: answer });
}

export function updateBoard() {
  const { shown, moves, program } = game;
  if (!shown) return;
  const side = sideToMove(shown);
  const ready = program && program.alive && program.waiting && moves && !game.hiddenReplay && !pausing();
  drawPosition(shown, moves, !!ready);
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

export function updateControls() {
  const busy = !!game.hiddenReplay;
  $('take-back').disabled = busy || takeBackTarget() === null;
  $('hint').disabled = busy || !game.shown || !game.moves || game.moves.moves.length === 0;
  $('load-button').disabled = busy;
  $('new-game').disabled = busy;
}

// A line typed or composed: sent to the program as the console would send it.
function sendLine(line) {
  // During a take-back the line waits, still typed, for the program that takes over.
  if (game.hiddenReplay) return;
  terminal.setEdit('');
  send(line);
}
terminal.onLine(sendLine);

// A line the page types for the user, leaving what the user is typing.
export function send(line) {
  const { program } = game;
  if (!program || !program.alive || game.hiddenReplay) return;
  program.send(line);
  updateBoard();
}

// ---- Moves on the board -------------------------------------------------------

let promotionChoice = null;

function boardMove(orig, dest) {
  const { moves } = game;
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
    terminal.focus();
  };
  dialog.querySelector('button').focus();
}
onMove(boardMove);
for (const button of $('promotion').querySelectorAll('button')) {
  button.addEventListener('click', () => promotionChoice && promotionChoice(button.dataset.piece));
}
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && promotionChoice) promotionChoice('');
});

// The move's text appears in the terminal as if typed, then is sent.
function typeMove(text) {
  terminal.setEdit(text);
  setTimeout(() => {
    if (terminal.editText === text) sendLine(text);
  }, 350);
}

// ---- Take back ----------------------------------------------------------------

// Where a take-back goes: the latest wait for input at least two moves back
// in the game the record is at (a new game or a set-up begins another one,
// so there is nothing to take back right after it); with only one move to
// take back, the latest wait before it. Statements typed after that wait
// (switches, variables) are taken back with the moves.
export function takeBackTarget() {
  const { program, checkpoints } = game;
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
export function takeBack() {
  const target = takeBackTarget();
  if (target === null) return;
  const keep = game.checkpoints[target].consumed;
  const lines = [];
  let bytes = 0;
  for (const line of game.program.lines) {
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
      if (game.hiddenReplay !== replay || consumed !== keep) return;
      game.program.stop();
      game.program = replay;
      p.handlers = liveHandlers;
      p.decoder = decoder;
      game.hiddenReplay = null;
      game.checkpoints = game.checkpoints.slice(0, target + 1);
      terminal.reset(true);
      terminal.show(text);
      status('');
      // The strength is the page's setting, not part of the game: it stays.
      const chosen = game.level;
      follow(snapshot);
      if (game.level !== chosen) send(`LE FNODEL ${chosen}`);
      terminal.focus();
    },
    exit() { status('The take-back run ended early.'); game.hiddenReplay = null; updateControls(); },
    failed(p, message) { status(`Take back failed: ${message}`); game.hiddenReplay = null; updateControls(); },
  });
  game.hiddenReplay = replay;
  for (const line of lines) replay.send(line);
  status(`Taking back: the program replays ${lines.length} input line${lines.length === 1 ? '' : 's'}…`);
  updateBoard();
}

// The page's strength setting, typed as LE FNODEL.
export function setLevel(value) {
  game.level = value || game.level;
  send(`LE FNODEL ${game.level}`);
}
