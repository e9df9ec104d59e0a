// How a game ends by the players rather than on the board: resigning, a
// draw offered and accepted, a draw claimed, the flag's fall, and a
// position where neither side can mate. The result goes into the record as
// PGN tools write it (the Result tag, a Termination tag, a comment before
// the result), into the banner and at the end of the move list, and the
// board takes no more moves. The program itself knows nothing of it: the
// record shown is its own with the result put in.
import { emit, pageEvents } from './events.js';
import { sideToMove } from './board.js';
import { busy, game, shownRecord, status, updateBoard } from './game.js';

const $ = (id) => document.getElementById(id);
// Velmar takes a draw when its own search scores the position at no more
// than this for itself: a quarter of a pawn, in 64ths of a pawn.
export const DRAW_MARGIN = 16;

const other = (side) => (side === 'white' ? 'black' : 'white');
const named = (side) => (side === 'white' ? 'White' : 'Black');

// Whether the page's result stands at the position shown: the game of the
// record it was given in, at its ply, or after it with no line typed since
// (Velmar's reply to a move made before a flag fell, say). A take back, or
// a move typed after it, lets the game go on.
export function resultStands() {
  const r = game.result;
  const shown = game.shown;
  if (!r || !shown || shown.game !== r.game) return false;
  return shown.plies === r.plies || (shown.plies > r.plies && !r.typedAfter);
}
game.hooks.ended = resultStands;

// Ends the game with a result: '1-0', '0-1' or '1/2-1/2'; `termination`
// as PGN's Termination tag has it ('normal', 'time forfeit'); `comment` the
// sentence the record gives before the result; `banner` what the banner says.
export function endGame(result, termination, comment, banner) {
  if (!game.shown) return;
  game.result = { result, termination, comment, banner, game: game.shown.game, plies: game.shown.plies, typedAfter: false };
  $('pgn').textContent = shownRecord(game.shown.pgn);
  updateBoard();
  emit('result', game.result);
}

// The program's record with the page's result in it.
export function recordText(pgn) {
  if (!pgn || !resultStands()) return pgn;
  const { result, termination, comment } = game.result;
  let text = pgn.replace(/^\[Result "[^"]*"\]$/m, `[Result "${result}"]`);
  text = text.replace(/^((?:\[[^\n]*\]\n)+)/, (tags) => `${tags}[Termination "${termination}"]\n`);
  return text.replace(/(^|\s)(?:\*|1-0|0-1|1\/2-1\/2)\s*$/, `$1{${comment}} ${result}\n`);
}
game.hooks.recordText = recordText;

// Whether the player may end the game now: it goes on, and the program
// waits for the player's input.
function playable() {
  const { program, shown, moves } = game;
  return !!(program && program.alive && program.waiting && !busy() && shown && moves &&
    moves.moves.length > 0 && !game.finished && !resultStands() && !game.viewing);
}

// ---- Resigning -----------------------------------------------------------------

let confirming = false;
function setConfirming(on) {
  confirming = on;
  const button = $('resign');
  button.textContent = on ? 'Confirm: resign' : 'Resign';
  button.setAttribute('aria-label', on ? 'Confirm: resign the game' : 'Resign');
}
export function resign() {
  if (!playable()) return;
  if (!confirming) {
    setConfirming(true);
    status('Press Resign again to resign the game.');
    return;
  }
  setConfirming(false);
  const loser = game.side;
  const result = loser === 'white' ? '0-1' : '1-0';
  endGame(result, 'normal', `${named(loser)} resigns.`, `${named(loser)} resigns: ${named(other(loser))} wins, ${result}.`);
  status('');
}
$('resign').addEventListener('click', resign);
$('resign').addEventListener('blur', () => setConfirming(false));

// ---- A draw offered --------------------------------------------------------------

let offering = false;
// Velmar judges the position with its own search at its strength, as a
// hint would, and takes the draw when it does not think itself better by
// more than DRAW_MARGIN.
export async function offerDraw() {
  if (!playable() || offering) return;
  const asked = game.shown;
  offering = true;
  updateControls();
  status('Velmar considers your offer of a draw…');
  let answer = null;
  try {
    answer = await game.analyst.ask('search', asked.state, asked.variables);
  } catch (error) {
    answer = null;
  } finally {
    offering = false;
  }
  if (game.shown !== asked || !playable()) {
    status('The draw offer lapsed: the game moved on.');
    updateControls();
    return;
  }
  if (!answer || typeof answer.score !== 'number') {
    status('Velmar could not consider the offer.');
    updateControls();
    return;
  }
  // The search's score is the side to move's.
  const forVelmar = sideToMove(asked) === game.side ? -answer.score : answer.score;
  if (forVelmar <= DRAW_MARGIN) {
    endGame('1/2-1/2', 'normal', 'Drawn by agreement.', 'Velmar accepts the draw: drawn by agreement, 1/2-1/2.');
    status(`Velmar accepts the draw (its search scores the position ${forVelmar} for itself, in 64ths of a pawn).`);
  } else {
    status(`Velmar declines the draw: its search scores the position ${forVelmar} for itself ` +
      `(${(forVelmar / 64).toFixed(1)} pawns), more than it would give up. Play on.`);
    emit('declined', { score: forVelmar });
  }
  updateControls();
}
$('offer-draw').addEventListener('click', offerDraw);

// ---- A draw claimed --------------------------------------------------------------

export async function claimDraw() {
  if (!playable()) return;
  const asked = game.shown;
  let claim = null;
  try {
    claim = await game.analyst.ask('claim', asked.pgn);
  } catch (error) {
    claim = null;
  }
  if (game.shown !== asked || !playable()) return;
  if (!claim || !claim.ok) {
    status('The claim cannot be judged: the record cannot be read.');
    return;
  }
  if (claim.repetitions >= 3) {
    endGame('1/2-1/2', 'normal', 'Draw claimed by threefold repetition.',
      'Draw claimed by threefold repetition: 1/2-1/2.');
    status('');
  } else if (claim.halfmoves >= 100) {
    endGame('1/2-1/2', 'normal', 'Draw claimed by the fifty-move rule.',
      'Draw claimed by the fifty-move rule: 1/2-1/2.');
    status('');
  } else {
    const times = claim.repetitions === 1 ? 'once' : claim.repetitions === 2 ? 'twice' : `${claim.repetitions} times`;
    const moves = Math.floor(claim.halfmoves / 2);
    status(`No draw to claim: this position has stood ${times} (three times are needed), and ` +
      `${moves} move${moves === 1 ? '' : 's'} each have been played since the last capture or pawn move ` +
      '(fifty are needed). Play on.');
    emit('claimRefused', claim);
  }
}
$('claim-draw').addEventListener('click', claimDraw);

// ---- The flag --------------------------------------------------------------------

// The side whose flag fell loses, unless the other could not mate by any
// series of legal moves: then the game is drawn.
export async function flagFell(side) {
  if (!game.shown || resultStands()) return;
  const asked = game.shown;
  let claim = null;
  try {
    claim = await game.analyst.ask('claim', asked.pgn);
  } catch (error) {
    claim = null;
  }
  const winner = other(side);
  const canMate = !claim || !claim.ok || (winner === 'white' ? claim.whiteCanMate : claim.blackCanMate);
  if (canMate) {
    const result = winner === 'white' ? '1-0' : '0-1';
    endGame(result, 'time forfeit', `${named(side)} lost on time.`,
      `${named(side)}'s flag has fallen: ${named(winner)} wins on time, ${result}.`);
  } else {
    endGame('1/2-1/2', 'time forfeit', `${named(side)} lost on time, but ${named(winner)} cannot mate.`,
      `${named(side)}'s flag has fallen, but ${named(winner)} cannot mate: drawn, 1/2-1/2.`);
  }
}

// ---- Neither side can mate ---------------------------------------------------------

// A dead position ends the game by the rules at once: its draw is recorded.
pageEvents.addEventListener('game', ({ detail: { snapshot, record } }) => {
  if (!record || record.end !== 'material' || busy() || resultStands() || game.shown !== snapshot) return;
  if (game.finished) return;
  endGame('1/2-1/2', 'normal', 'Neither side can mate: drawn.',
    'Draw: neither side has the material left to mate. The record has 1/2-1/2.');
});

// A move or command typed after the result: the player goes on.
pageEvents.addEventListener('line', () => {
  if (resultStands()) game.result.typedAfter = true;
});
pageEvents.addEventListener('position', () => setConfirming(false));

export function updateControls() {
  const can = playable();
  $('resign').disabled = !can;
  $('offer-draw').disabled = !can || offering;
  $('claim-draw').disabled = !can;
}
pageEvents.addEventListener('waiting', updateControls);
pageEvents.addEventListener('moves', updateControls);
pageEvents.addEventListener('started', updateControls);
pageEvents.addEventListener('result', updateControls);
pageEvents.addEventListener('takenBack', updateControls);
pageEvents.addEventListener('position', updateControls);

// Kept with the game.
export function resultState() {
  return resultStands() ? { ...game.result } : null;
}
export function restoreResult(state) {
  if (!state || typeof state !== 'object' || !game.shown) return;
  const texts = ['result', 'termination', 'comment', 'banner'].every((k) => typeof state[k] === 'string');
  if (!texts || !['1-0', '0-1', '1/2-1/2'].includes(state.result) || !Number.isInteger(state.plies) ||
    !Number.isInteger(state.game)) return;
  game.result = { ...state, typedAfter: !!state.typedAfter };
  $('pgn').textContent = shownRecord(game.shown.pgn);
  updateBoard();
  emit('result', game.result);
}
