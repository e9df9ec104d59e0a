// The game: the page's state of it, the run of the console program the
// page types into, and what the board, the controls and the record show of
// it. The analyst (the second instance) works out everything about
// positions; the page only passes lines on and lays out answers. Moves made
// on the board (board-moves.js), take back (take-back.js), the game kept
// across reloads (stored-game.js), the hint (hint.js) and the banner
// (banner.js) each have a module of their own.
import { Analyst, Program } from './instances.js';
import { terminal } from './terminal.js';
import { board, drawPosition } from './board.js';
import { emit } from './events.js';
import { clearGame } from './storage.js';
import { closePromotion, endPendingMove } from './board-moves.js';
import { takeBackTarget } from './take-back.js';
import { keep } from './stored-game.js';
import { hintBusy } from './hint.js';
import { bannerText } from './banner.js';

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
  // Who made each move of the game: 'You' for a move the player typed (the
  // program says "Your move - "), 'Velmar' for the program's own ("My move
  // - "), '' for a move of a loaded game, which the page typed for it. Read
  // from the output as the moves are made: a move line in output that
  // raised the game's count of moves (WH prints one again, raising none).
  movers: { game: null, plies: 0, who: [] },
  // What a loaded game had that the program's record cannot carry: its
  // FEN's halfmove clock ({ fen, halfmove }: the set-up's FEN as the record
  // writes it) and its result (shown while the game stands finished). The
  // record shown, downloaded and read carries them.
  facts: null,
  // A line entered and being read before it is sent (algebraic input).
  unsent: null,
  // A result the page gave (a resignation, a draw, the flag's fall), and
  // the FNODEL values the clock typed for Velmar's moves (not strengths).
  result: null,
  budgets: new Set(),
  // Where the modules of play (results.js, time-control.js, premove.js,
  // notation.js, share.js) join in; each sets its own.
  hooks: {
    recordText: (pgn) => pgn,      // the record as shown, with the page's result
    ended: () => false,            // whether the page's result stands: no board moves
    lineFilter: null,              // async (line) => the line to type for it
    openingLines: () => [],        // typed before Velmar opens a new game
    premoveSide: () => undefined,  // the side that may premove now
    pageState: () => null,         // what the page keeps with the game
    restorePageState: () => {},
  },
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
// `facts`: what a loaded game has that the record cannot carry.
export function startProgram(lines = [], fed = null, facts = null) {
  if (game.program) game.program.stop();
  endPendingMove();
  closePromotion();
  game.hiddenReplay = null;
  game.feeding = null;
  game.checkpoints = [];
  game.record = null;
  game.finished = fed && fed.finished ? fed.finished : '';
  game.viewing = null;
  game.result = null;
  game.loaded = fed && fed.loaded ? fed.loaded : null;
  game.facts = facts || (fed && fed.facts) || null;
  game.movers = { game: null, plies: 0, who: [] };
  terminal.reset();
  $('hint-text').textContent = '';
  $('notation-help').textContent = '';
  board.set({ orientation: game.side });
  game.program = new Program(liveHandlers);
  const first = [];
  if (game.level !== DEFAULT_LEVEL && !(fed && fed.verbatim)) first.push(`LE FNODEL ${game.level}`);
  first.push(...lines);
  for (const line of first) game.program.send(line);
  if (fed) game.feeding = { lines: fed.lines, next: 0, done: fed.done, check: fed.check || null, verbatim: !!fed.verbatim };
  // The loader's range counts from the first line it types.
  if (game.loaded && !fed.verbatim) game.loaded = { from: game.loaded.from + first.length, to: game.loaded.to + first.length };
  status('');
  // Another game: the one kept before is gone (kept again at the first wait).
  if (!(fed && fed.verbatim)) clearGame();
  emit('started', { program: game.program, fed: !!fed, resumed: !!(fed && fed.verbatim) });
  terminal.focus();
}

// A new game as the player's side: as Black, the computer opens.
export function newGame() {
  clearGame();
  startProgram(game.side === 'black' ? [...game.hooks.openingLines(), 'GO'] : []);
}

export const liveHandlers = {
  output(p, bytes, snapshot) {
    if (p !== game.program) return;
    const text = p.decoder.decode(bytes);
    terminal.show(text);
    if (snapshot) {
      noteMovers(text, snapshot);
      follow(snapshot);
    }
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
      // A check on the way: the output once so many lines are in.
      if (feeding.check && p.lines.length === feeding.check.lines) {
        const { ok } = feeding.check;
        feeding.check = null;
        if (ok() === false) return;
      }
      if (feeding.next < feeding.lines.length) {
        p.send(feeding.lines[feeding.next++]);
        // A loaded game is kept as it is typed in, its lines still to come with it.
        keep();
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
    emit('ended', { code });
  },
  failed(p, message) { status(`The program could not be started: ${message}`); },
};

// ---- Following the program ---------------------------------------------------

// Whether the page is typing in a loaded game's moves (the line the program
// is on lies between the loader's SW RE OFF and SW RE ON).
function typingLoadedMoves() {
  const { loaded, program } = game;
  const line = program ? program.lines.length - 1 : -1;
  return busy() && !!loaded && line > loaded.from && line < loaded.to;
}

function noteMovers(text, snapshot) {
  if (game.movers.game !== snapshot.game) game.movers = { game: snapshot.game, plies: 0, who: [] };
  const movers = game.movers;
  const rise = snapshot.plies - movers.plies;
  movers.plies = snapshot.plies;
  if (rise <= 0) return;
  const lines = [...text.matchAll(/^ *(Your|My) move - /gm)].map((m) => m[1]);
  const loadedMove = typingLoadedMoves();
  for (let k = 0; k < rise; k++) {
    const line = lines[lines.length - rise + k];
    movers.who[snapshot.plies - rise + k] = loadedMove ? '' : line === 'My' ? 'Velmar' : line === 'Your' ? 'You' : undefined;
  }
}

// The record as the page shows it: the program's, with what a loaded game
// had that it cannot carry (its FEN's halfmove clock; its result while the
// game stands finished), then with a result the page gave (results.js).
export function shownRecord(pgn) {
  const { facts } = game;
  let text = pgn;
  if (facts && facts.fen) {
    const [placement, side, castling, ep, , number] = facts.fen.split(' ');
    const tag = `[FEN "${placement} ${side} ${castling} ${ep} 0 ${number}"]`;
    text = text.replace(tag, `[FEN "${placement} ${side} ${castling} ${ep} ${facts.halfmove} ${number}"]`);
  }
  if (facts && facts.result && game.finished) {
    text = text.replace('[Result "*"]', `[Result "${facts.result}"]`).replace(/ \*(\s*)$/, ` ${facts.result}$1`);
  }
  return game.hooks.recordText(text);
}

// The board follows the program's game position.
export async function follow(snapshot) {
  if (!snapshot) return;
  const changed = !game.shown || game.shown.state !== snapshot.state;
  const recordChanged = !game.shown || game.shown.pgn !== snapshot.pgn;
  game.shown = snapshot;
  const pgn = $('pgn');
  pgn.textContent = shownRecord(snapshot.pgn);
  // The record box shows the latest move.
  if (recordChanged) pgn.scrollTop = pgn.scrollHeight;
  // The strength a new game starts with is the program's, however it was
  // set; a budget the clock typed is not a strength.
  const fnodel = String(snapshot.variables[FNODEL]);
  if (!game.budgets.has(fnodel)) game.level = fnodel;
  const select = $('level');
  select.value = [...select.options].some((o) => o.value === game.level) ? game.level : '';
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
    record = await game.analyst.ask('game', shownRecord(snapshot.pgn));
  } catch (error) {
    record = null;
  }
  if (game.shown !== snapshot && game.shown.pgn !== snapshot.pgn) return;
  game.record = record && record.ok ? record : null;
  updateBoard();
  emit('game', { snapshot, record: game.record });
}

export function updateBoard() {
  const { shown, moves, program } = game;
  if (!shown) return;
  const ready = program && program.alive && program.waiting && moves && !busy() && !pausing() &&
    !game.finished && !game.viewing && !game.hooks.ended();
  // A position viewed is read only, unless a view offers its moves (a try).
  if (game.viewing) drawPosition(game.viewing, game.viewing.moves || null, !!game.viewing.moves);
  else drawPosition(shown, moves, !!ready, ready ? undefined : game.hooks.premoveSide());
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

// ---- Lines --------------------------------------------------------------------

// A line typed or composed: sent to the program as the console would send it.
export function sendLine(line) {
  // While the page replays, the line waits, still typed, for the program to take it.
  if (busy()) return;
  closePromotion();
  terminal.setEdit('');
  const filter = game.hooks.lineFilter;
  if (!filter) {
    sendNow(line);
    return;
  }
  // The line may be read first (algebraic input): keys typed meanwhile wait.
  // Kept meanwhile as the line typed, not yet sent (stored-game.js).
  terminal.hold();
  game.unsent = line;
  filter(line).catch(() => line).then((typed) => {
    game.unsent = null;
    if (busy()) terminal.setEdit(line); else sendNow(typed);
    terminal.release();
  });
}
function sendNow(line) {
  emit('line', { line, snapshot: game.shown, output: terminal.outputText.length });
  send(line);
}
terminal.onLine(sendLine);

// A line the page types for the user, leaving what the user is typing.
export function send(line) {
  const { program } = game;
  if (!program || !program.alive || busy()) return;
  program.send(line);
  // Kept at once: a reload, or the browser closed, while the program works
  // on the line brings it back typed again.
  keep();
  updateBoard();
}

// ---- Settings -----------------------------------------------------------------

// The page's strength setting, typed as LE FNODEL.
export function setLevel(value) {
  game.level = value || game.level;
  game.budgets.delete(game.level);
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
  game.facts = { ...(game.facts || {}), result };
  if (game.shown) $('pgn').textContent = shownRecord(game.shown.pgn);
  updateBoard();
  keep();
}
