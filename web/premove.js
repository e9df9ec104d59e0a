// Premoves: while Velmar thinks, the player may make the next move on the
// board ahead; it is played as soon as Velmar has moved if it is then
// legal, and cancelled with a word if not. Escape, or a click elsewhere on
// the board, cancels it.
import { board, onPremove, sideToMove } from './board.js';
import { pageEvents } from './events.js';
import { busy, game, status } from './game.js';

let premove = null;   // { orig, dest }
let playing = false;  // the board is playing it: its own unset is no cancel

// The player may premove while the program works on Velmar's move.
game.hooks.premoveSide = () => {
  const { program, shown } = game;
  if (!program || !program.alive || program.waiting || busy() || !shown || game.viewing || game.finished) return undefined;
  if (game.hooks.ended() || sideToMove(shown) === game.side) return undefined;
  return game.side;
};

onPremove({
  set(orig, dest) {
    premove = { orig, dest };
    status(`Premove ${orig}-${dest}: played when Velmar has moved, if it is legal then (Escape cancels).`);
  },
  unset() {
    if (playing || !premove) return;
    const { orig, dest } = premove;
    premove = null;
    status(`Premove ${orig}-${dest} cancelled.`);
  },
});

// Velmar has moved, the program waits and the board knows the legal
// moves: the premove is played, through the board's own move (typed into
// the terminal), or cancelled.
function tryPremove() {
  const { shown, moves, program } = game;
  if (!premove || !shown || !moves || game.movesState !== shown.state || game.moves !== game.movesFor) return;
  if (sideToMove(shown) !== game.side || !program || !program.alive || !program.waiting || busy()) return;
  const { orig, dest } = premove;
  premove = null;
  const legal = !game.hooks.ended() && moves.moves.some((m) => m.from === orig && m.to === dest && m.text);
  playing = true;
  const played = legal && board.playPremove();
  playing = false;
  if (!played) {
    board.cancelPremove();
    status(`Premove ${orig}-${dest} cancelled: it is not legal after Velmar's move.`);
  }
}
pageEvents.addEventListener('moves', tryPremove);
pageEvents.addEventListener('waiting', tryPremove);

function cancel() {
  if (!premove) return;
  board.cancelPremove();
}
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') cancel();
});
pageEvents.addEventListener('started', () => { premove = null; board.cancelPremove(); });
pageEvents.addEventListener('takenBack', cancel);
pageEvents.addEventListener('result', cancel);

export const premoves = { get current() { return premove; } };
