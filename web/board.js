// The board: shows a snapshot of the program's game position and offers
// the legal moves the analyst found for it. A move made on it goes to the
// handler set with onMove(handler(orig, dest)).
import { Chessground } from './vendor/chessground.min.js';

export const boardElement = document.getElementById('board');
let moveHandler = () => {};

export const board = Chessground(boardElement, {
  coordinates: true,
  movable: { free: false, color: undefined, showDests: true },
  premovable: { enabled: false },
  draggable: { showGhost: true },
  events: { move: (orig, dest) => moveHandler(orig, dest) },
});

export function onMove(handler) { moveHandler = handler; }

// The side to move in a snapshot: 'white' or 'black'.
export const sideToMove = (snapshot) => (snapshot.fen.split(' ')[1] === 'b' ? 'black' : 'white');

// Shows the snapshot; the side to move may move when `movable` and the
// legal moves are known (only those with a text the program reads back).
export function drawPosition(snapshot, moves, movable) {
  const side = sideToMove(snapshot);
  const last = snapshot.lastMove ? [snapshot.lastMove.slice(0, 2), snapshot.lastMove.slice(2, 4)] : undefined;
  const dests = new Map();
  if (movable && moves) {
    for (const m of moves.moves) {
      if (!m.text) continue;
      if (!dests.has(m.from)) dests.set(m.from, []);
      if (!dests.get(m.from).includes(m.to)) dests.get(m.from).push(m.to);
    }
  }
  boardElement.dataset.fen = snapshot.fen;
  board.set({
    fen: snapshot.fen.split(' ')[0],
    turnColor: side,
    lastMove: last,
    check: snapshot.check ? side : false,
    movable: { color: movable && moves ? side : undefined, dests },
  });
}
