// The game: the run of the console program the page types into, what the
// board, the banner and the record show of it, moves made on the board,
// take back, and keeping the game across reloads. The analyst (the second
// instance) works out everything about positions; the page only passes
// lines on and lays out answers.
import { Analyst, Program } from './instances.js';
import { ConsoleDecoder, encoder } from './bytes.js';
import { terminal } from './terminal.js';
import { board, drawPosition, onMove, sideToMove } from './board.js';
import { emit } from './events.js';
import { clearGame, loadGame, saveGame, textCheck } from './storage.js';

const $ = (id) => document.getElementById(id);
export const DEFAULT_LEVEL = '25000';
const FNODEL = 3;  // index of FNODEL among the 27 variables

// The page's state of the game; views read it, only this module writes it.
export const game = {
  program: null,
  analyst: new Analyst(),
  shown: null,        // the snapshot the board shows
  moves: null,        // the analyst's legal moves for it
  record: null,       // the analyst's reading of its game: { start, plies, end }
  checkpoints: [],    // at each wait for input: consumed bytes, the snapshot, the output's length
  hiddenReplay: null, // a take-back in progress
  feeding: null,      // lines typed in one at each wait: { lines, next, done }
  level: DEFAULT_LEVEL,
  side: 'white',      // the side the player plays
  finished: '',       // a loaded game that had ended: its result; the board takes no moves
  viewing: null,      // { fen, lastMove, check, label } of a position viewed in the move list
  // The loader's lines between SW RE OFF (index `from` of the lines sent)
  // and SW RE ON (`to`): a wait between them has the computer's replies off.
  loaded: null,
  movesFor: null,
  movesState: null,
  warmedUp: false,
};

// Something the page does with the program that input waits for.
export const busy = () => !!(game.hiddenReplay || game.feeding);

export function status(text) { $('status').textContent = text; }

// With the switch PA on, a long listing stops after each 20 entries until a
// line is entered, and that line is read only to go on: no board moves then.
const PAUSE_NOTE = 'The program pauses its listing: press Enter in the terminal to go on.';
const pausing = () => terminal.outputText.endsWith(' Pausing \n');

// A fresh run of the program. `lines` are typed in at once (the strength
// first, when it is not the default); `fed` are typed in one at each wait,
// so that each has its wait to take back to; `done` runs after the last.
export function startProgram(lines = [], fed = null) {
  if (game.program) game.program.stop();
  endPendingMove();
  closePromotion();
  game.hiddenReplay = null;
  game.feeding = null;
  game.checkpoints = [];
  game.record = null;
  game.finished = '';
  game.viewing = null;
  game.loaded = fed && fed.loaded ? fed.loaded : null;
  terminal.reset();
  $('hint-text').textContent = '';
  $('notation-help').textContent = '';
  board.set({ orientation: game.side });
  game.program = new Program(liveHandlers);
  const first = [];
  if (game.level !== DEFAULT_LEVEL && !(fed && fed.verbatim)) first.push(`LE FNODEL ${game.level}`);
  first.push(...lines);
  for (const line of first) game.program.send(line);
  if (fed) game.feeding = { lines: fed.lines, next: 0, done: fed.done };
  // The loader's range counts from the first line it types.
  if (game.loaded && !fed.verbatim) game.loaded = { from: game.loaded.from + first.length, to: game.loaded.to + first.length };
  status('');
  emit('started', { program: game.program, fed: !!fed });
  terminal.focus();
}

// A new game as the player's side: as Black, the computer opens.
export function newGame() {
  clearGame();
  startProgram(game.side === 'black' ? ['GO'] : []);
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
    const all = consumed === p.sent;
    if (all) {
      const last = game.checkpoints[game.checkpoints.length - 1];
      if (!last || last.consumed !== consumed) {
        game.checkpoints.push({ consumed, snapshot, output: terminal.outputText.length, lines: p.lines.length });
      }
    }
    if (all && game.feeding) {
      const feeding = game.feeding;
      if (feeding.next < feeding.lines.length) {
        p.send(feeding.lines[feeding.next++]);
        follow(snapshot);
        return;
      }
      game.feeding = null;
      if (feeding.done && feeding.done() === false) return;
    }
    if (pausing()) status(PAUSE_NOTE);
    else if ($('status').textContent === PAUSE_NOTE) status('');
    follow(snapshot);
    updateControls();
    if (all) keep();
    emit('waiting', snapshot);
  },
  exit(p, code, snapshot) {
    if (p !== game.program) return;
    const feeding = game.feeding;
    game.feeding = null;
    if (feeding && feeding.done && feeding.done() === false) return;
    follow(snapshot);
    status(`The program has ended (exit status ${code}). New game starts it again.`);
    updateControls();
    keep();
  },
  failed(p, message) { status(`The program could not be started: ${message}`); },
};

// ---- Keeping the game --------------------------------------------------------

let keepFailed = false;

// The game as it stands, into the browser's storage.
function keep() {
  const { program } = game;
  if (!program || busy()) return;
  const failure = saveGame({
    lines: program.lines.map((line) => line.slice(0, -1)),
    loaded: game.loaded,
    level: game.level,
    side: game.side,
    check: textCheck(terminal.outputText),
  });
  if (failure && !keepFailed) {
    keepFailed = true;
    status(`This game cannot be kept in the browser (${failure}): a reload will start a new one.`);
  }
}
window.addEventListener('pagehide', keep);

// At start-up: the stored game, typed in again line by line, or a new game.
export function resumeOrStart() {
  const stored = loadGame();
  if (!stored) {
    newGame();
    return;
  }
  const drop = (reason) => {
    clearGame();
    game.level = DEFAULT_LEVEL;
    newGame();
    status(`The game kept in this browser could not be brought back (${reason}); a new game begins.`);
  };
  if (stored.error) {
    drop(stored.error);
    return;
  }
  game.level = stored.level;
  game.side = stored.side;
  startProgram([], {
    lines: stored.lines,
    verbatim: true,
    loaded: stored.loaded || null,
    done: () => {
      if (textCheck(terminal.outputText) === stored.check) return true;
      drop('the program is not the one that played it');
      return false;
    },
  });
}

// ---- Following the program ---------------------------------------------------

// The board follows the program's game position.
async function follow(snapshot) {
  if (!snapshot) return;
  const changed = !game.shown || game.shown.state !== snapshot.state;
  const recordChanged = !game.shown || game.shown.pgn !== snapshot.pgn;
  game.shown = snapshot;
  const pgn = $('pgn');
  pgn.textContent = snapshot.pgn;
  // The record box shows the latest move.
  if (recordChanged) pgn.scrollTop = pgn.scrollHeight;
  // The strength a new game starts with is the program's, however it was set.
  const fnodel = String(snapshot.variables[FNODEL]);
  game.level = fnodel;
  const select = $('level');
  select.value = [...select.options].some((o) => o.value === fnodel) ? fnodel : '';
  if (recordChanged) readRecord(snapshot);
  if (!changed) {
    updateBoard();
    return;
  }
  closePromotion();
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

// The game of the record, move by move, read by the analyst.
async function readRecord(snapshot) {
  let record = null;
  try {
    record = await game.analyst.ask('game', snapshot.pgn);
  } catch (error) {
    record = null;
  }
  if (game.shown !== snapshot && game.shown.pgn !== snapshot.pgn) return;
  game.record = record && record.ok ? record : null;
  updateBoard();
  emit('game', { snapshot, record: game.record });
}

const ENDS = {
  threefold: 'Draw by threefold repetition: this position has stood three times.',
  fifty: 'Draw by the fifty-move rule: fifty moves each without a capture or a pawn move.',
  material: 'Draw: neither side has the material left to mate.',
};

// The banner's text for the position shown, '' when the game goes on.
export function bannerText() {
  const { shown, moves, record } = game;
  if (!shown) return '';
  if (moves && moves.moves.length === 0) {
    return moves.check
      ? `Checkmate: ${sideToMove(shown) === 'white' ? 'Black' : 'White'} wins.`
      : 'Stalemate: the game is drawn.';
  }
  if (game.finished) return `This game ended ${game.finished}: it is shown, not played on.`;
  if (record && record.start && ENDS[record.end] && recordIsShown()) {
    return `${ENDS[record.end]} Velmar itself plays on, as the program does.`;
  }
  return '';
}
// Whether the record read is that of the position shown.
const recordIsShown = () => {
  const { record, shown } = game;
  const last = record.plies.length > 0 ? record.plies[record.plies.length - 1].fen : record.start.fen;
  return last.split(' ').slice(0, 2).join(' ') === shown.fen.split(' ').slice(0, 2).join(' ');
};

export function updateBoard() {
  const { shown, moves, program } = game;
  if (!shown) return;
  const ready = program && program.alive && program.waiting && moves && !busy() && !pausing() &&
    !game.finished && !game.viewing;
  if (game.viewing) drawPosition(game.viewing, null, false);
  else drawPosition(shown, moves, !!ready);
  const text = game.viewing ? '' : bannerText();
  $('banner-text').textContent = text;
  $('banner').hidden = text === '';
  updateControls();
}

export function updateControls() {
  const replaying = busy();
  $('take-back').disabled = replaying || takeBackTarget() === null;
  $('hint').disabled = replaying || hintBusy || !game.shown || !game.moves || game.moves.moves.length === 0;
  $('load-button').disabled = replaying;
  $('new-game').disabled = replaying;
}

// ---- Lines and moves -----------------------------------------------------------

// A line typed or composed: sent to the program as the console would send it.
function sendLine(line) {
  // While the page replays, the line waits, still typed, for the program to take it.
  if (busy()) return;
  closePromotion();
  terminal.setEdit('');
  emit('line', { line, snapshot: game.shown, output: terminal.outputText.length });
  send(line);
}
terminal.onLine(sendLine);

// A line the page types for the user, leaving what the user is typing.
export function send(line) {
  const { program } = game;
  if (!program || !program.alive || busy()) return;
  program.send(line);
  updateBoard();
}

let promotionChoice = null;
let pendingMove = null;  // a board move being shown as typed: { text, timer }

function boardMove(orig, dest) {
  const { moves } = game;
  if (!moves) return;
  const candidates = moves.moves.filter((m) => m.from === orig && m.to === dest && m.text);
  if (candidates.length === 0 || pendingMove) {
    updateBoard();
    return;
  }
  // A half-typed line is the player's: the board does not type over it.
  if (terminal.editText !== '') {
    status('Finish the line in the terminal (Enter) or clear it (Ctrl-U) before moving on the board.');
    updateBoard();
    return;
  }
  if (candidates.length === 1) {
    typeMove(candidates[0].text);
    return;
  }
  // A pawn reaching the last rank: the player picks the piece (or types on).
  terminal.release();
  const dialog = $('promotion');
  dialog.hidden = false;
  promotionChoice = (piece) => {
    closePromotion();
    const chosen = candidates.find((m) => m.promotion === piece);
    if (chosen && !terminal.editText && game.moves === moves) typeMove(chosen.text); else updateBoard();
    terminal.focus();
  };
  dialog.querySelector('button').focus();
}
onMove(boardMove);

// The board reports a move a moment after the pointer lets go: keys pressed
// from the press on wait, and come after the move.
let gesture = false;
$('board').addEventListener('pointerdown', () => {
  gesture = true;
  terminal.hold();
}, true);
const gestureEnds = () => {
  if (!gesture) return;
  gesture = false;
  setTimeout(() => { if (!pendingMove) terminal.release(); }, 40);
};
document.addEventListener('pointerup', gestureEnds, true);
document.addEventListener('pointercancel', gestureEnds, true);

// The promotion choice, if open, ends: the position it was for has gone.
export function closePromotion() {
  if (!promotionChoice) return;
  promotionChoice = null;
  $('promotion').hidden = true;
  updateBoard();
}
for (const button of $('promotion').querySelectorAll('button')) {
  button.addEventListener('click', () => promotionChoice && promotionChoice(button.dataset.piece));
}
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && promotionChoice) promotionChoice('');
});

// The move's text appears in the terminal as if typed, then is sent; keys
// pressed meanwhile wait and are typed after it.
function typeMove(text) {
  status('');
  terminal.setEdit(text);
  terminal.hold();
  pendingMove = {
    text,
    timer: setTimeout(() => {
      pendingMove = null;
      if (terminal.editText === text) sendLine(text);
      terminal.release();
    }, 350),
  };
}
function endPendingMove() {
  if (!pendingMove) return;
  clearTimeout(pendingMove.timer);
  pendingMove = null;
  terminal.setEdit('');
  terminal.release();
}

// ---- Take back ----------------------------------------------------------------

// Where a take-back goes: the latest wait for input at least two moves back
// in the game the record is at (a new game or a set-up begins another one,
// so there is nothing to take back right after it); with only one move to
// take back, the latest wait before it. Statements typed after that wait
// (switches, variables) are taken back with the moves. `plies`: to the
// latest wait at or before that many plies of the game instead.
export function takeBackTarget(plies = null) {
  const { program, checkpoints } = game;
  if (!program || !program.alive || !program.waiting || checkpoints.length < 2 || busy()) return null;
  const now = checkpoints[checkpoints.length - 1].snapshot;
  let oneBack = null;
  for (let j = checkpoints.length - 2; j >= 0; j--) {
    const then = checkpoints[j].snapshot;
    if (then.game !== now.game || then.plies >= now.plies) continue;
    if (plies !== null) {
      if (then.plies <= plies) return j;
      continue;
    }
    if (then.plies <= now.plies - 2) return j;
    if (oneBack === null) oneBack = j;
  }
  return oneBack;
}

// A lone GO n between the wait taken back to and now played more than the
// move pair: the take back types GO with two fewer, so that it ends with
// the same side to move after the same moves, less the last two.
function shorterGo(target) {
  const then = game.checkpoints[target];
  const now = game.checkpoints[game.checkpoints.length - 1];
  const lines = game.program.lines.slice(then.lines, now.lines);
  const played = now.snapshot.plies - then.snapshot.plies;
  const go = lines.length === 1 && /^ *GO +(\d+) *\n$/i.exec(lines[0]);
  return go && played > 2 ? `GO ${played - 2}` : null;
}

// Takes back to the wait `target` (takeBackTarget's), then types `after`.
// The program is deterministic: its state at that wait is the one a fresh
// run given the same input up to there reaches. The worker keeps the
// module's state at each wait and goes back to it; where it cannot, a fresh
// run replays the input unseen and then takes the place of the present one.
export function takeBack(target = takeBackTarget(), after = undefined) {
  if (target === null) return;
  if (after === undefined) after = shorterGo(target);
  closePromotion();
  endPendingMove();
  game.viewing = null;
  const point = game.checkpoints[target];
  const program = game.program;
  const settle = (snapshot) => {
    game.hiddenReplay = null;
    game.checkpoints = game.checkpoints.slice(0, target + 1);
    status('');
    // The strength is the page's setting, not part of the game: it stays.
    const chosen = game.level;
    follow(snapshot);
    if (game.level !== chosen) send(`LE FNODEL ${chosen}`);
    // Back among a loaded game's moves: the computer's replies go on again.
    const { loaded } = game;
    if (loaded && point.lines > loaded.from && point.lines <= loaded.to) {
      game.loaded = { from: loaded.from, to: game.program.lines.length };
      send('SW RE ON');
    }
    if (after) send(after);
    keep();
    emit('takenBack', snapshot);
    terminal.focus();
  };
  game.hiddenReplay = { restoring: true };
  updateBoard();
  program.restore(point.consumed).then((snapshot) => {
    if (game.program !== program) return;
    if (snapshot) {
      program.lines = program.lines.slice(0, point.lines);
      const text = terminal.outputText.slice(0, point.output);
      terminal.reset(true);
      terminal.show(text);
      settle(snapshot);
    } else {
      replayTo(target, settle);
    }
  });
}

function replayTo(target, settle) {
  const keepBytes = game.checkpoints[target].consumed;
  const lines = game.program.lines.slice(0, game.checkpoints[target].lines).map((line) => line.slice(0, -1));
  const decoder = new ConsoleDecoder();
  let text = '';
  const replay = new Program({
    output(p, b) { text += decoder.decode(b); },
    ready() {},
    waiting(p, consumed, snapshot) {
      if (game.hiddenReplay !== replay || consumed !== keepBytes) return;
      game.program.stop();
      game.program = replay;
      p.handlers = liveHandlers;
      p.decoder = decoder;
      terminal.reset(true);
      terminal.show(text);
      settle(snapshot);
    },
    exit() { status('The take-back run ended early.'); game.hiddenReplay = null; updateControls(); },
    failed(p, message) { status(`Take back failed: ${message}`); game.hiddenReplay = null; updateControls(); },
  });
  game.hiddenReplay = replay;
  for (const line of lines) replay.send(line);
  status(`Taking back: the program replays ${lines.length} input line${lines.length === 1 ? '' : 's'}…`);
  updateBoard();
}

// ---- Settings -----------------------------------------------------------------

// The page's strength setting, typed as LE FNODEL.
export function setLevel(value) {
  game.level = value || game.level;
  send(`LE FNODEL ${game.level}`);
}

// The side the player plays: a new game begins with it.
export function setSide(side) {
  if (side === game.side) return;
  game.side = side;
  newGame();
}

// A position of the move list shown on the board, read only; null: the game.
export function view(position) {
  closePromotion();
  game.viewing = position;
  $('board-wrap').classList.toggle('viewing', !!position);
  updateBoard();
  emit('viewing', position);
}

// Shows the finished game read only, with its result.
export function markFinished(result) {
  game.finished = result;
  updateBoard();
}

// ---- Hints --------------------------------------------------------------------

let hintBusy = false;
export let hintsAsked = 0;  // searches asked for, for the tests

// The move Velmar would play here; a second request while one searches is
// ignored, so that the board never waits for more than one hint. The
// search is the one the last-search view draws ('hint' event), so that the
// analyst searches once for both.
export async function hint() {
  if (!game.shown || hintBusy) return;
  const asked = game.shown;
  hintBusy = true;
  hintsAsked += 1;
  updateControls();
  $('hint').setAttribute('aria-busy', 'true');
  $('hint-text').textContent = 'Velmar is thinking about a hint…';
  let answer = null;
  try {
    answer = await game.analyst.ask('search', asked.state, asked.variables);
  } finally {
    hintBusy = false;
    $('hint').removeAttribute('aria-busy');
    updateControls();
  }
  if (game.shown.state !== asked.state) return;
  if (answer) emit('hint', { snapshot: asked, answer });
  if (!answer || !answer.move) {
    $('hint-text').textContent = 'No move to hint: the game is over.';
    return;
  }
  $('hint-text').textContent = `Hint: Velmar would play ${answer.move.text} here (${answer.move.from}-${answer.move.to}).`;
  $('hint-text').dataset.announcement = answer.announcement;
  board.setAutoShapes([{ orig: answer.move.from, dest: answer.move.to, brush: 'green' }]);
}
