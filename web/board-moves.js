// Moves made on the board: typed into the terminal as the program's own
// text and sent, keys pressed meanwhile kept for after it, and the
// promotion choice for a pawn reaching the last rank.
import { onMove } from './board.js';
import { terminal } from './terminal.js';
import { game, sendLine, status, updateBoard } from './game.js';

const $ = (id) => document.getElementById(id);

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
export function endPendingMove() {
  if (!pendingMove) return;
  clearTimeout(pendingMove.timer);
  pendingMove = null;
  terminal.setEdit('');
  terminal.release();
}
