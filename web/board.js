// The board: shows a snapshot of the program's game position and offers
// the legal moves the analyst found for it. A move made on it goes to the
// handler set with onMove(handler(orig, dest)).
import { Chessground } from './vendor/chessground.min.js';

export const boardElement = document.getElementById('board');
let moveHandler = () => {};
let diverted = null;  // a view that takes the board's moves for a while

export const board = Chessground(boardElement, {
  coordinates: true,
  movable: { free: false, color: undefined, showDests: true },
  premovable: {
    enabled: true,
    showDests: true,
    events: { set: (orig, dest) => premoveHandler.set(orig, dest), unset: () => premoveHandler.unset() },
  },
  draggable: { showGhost: true },
  events: { move: (orig, dest) => (diverted || moveHandler)(orig, dest) },
});

export function onMove(handler) { moveHandler = handler; }
// The board's moves go to `handler` instead (null: back to the game's).
export function divertMoves(handler) { diverted = handler; }
// handlers.set(orig, dest) and handlers.unset(): a premove made and dropped.
let premoveHandler = { set() {}, unset() {} };
export function onPremove(handlers) { premoveHandler = handlers; }

// The side to move in a snapshot: 'white' or 'black'.
export const sideToMove = (snapshot) => (snapshot.fen.split(' ')[1] === 'b' ? 'black' : 'white');

// Shows the snapshot; the side to move may move when `movable` and the
// legal moves are known (only those with a text the program reads back).
// `premoveSide`: the side that may make its next move ahead, while the
// other thinks.
export function drawPosition(snapshot, moves, movable, premoveSide = undefined) {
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
  boardElement.setAttribute('aria-label', describe(snapshot, side));
  board.set({
    fen: snapshot.fen.split(' ')[0],
    turnColor: side,
    lastMove: last,
    check: snapshot.check ? side : false,
    movable: { color: movable && moves ? side : premoveSide, dests },
  });
}

const NAMES = { k: 'king', q: 'queen', r: 'rook', b: 'bishop', n: 'knight', p: 'pawn' };
const PLURALS = { k: 'king', q: 'queens', r: 'rooks', b: 'bishops', n: 'knights', p: 'pawns' };

// The board in words, for a screen reader: whose side is at the bottom,
// who is to move, the last move, and every piece on its square.
export function describe(snapshot, side = sideToMove(snapshot)) {
  const squares = { w: {}, b: {} };
  snapshot.fen.split(' ')[0].split('/').forEach((row, r) => {
    let file = 0;
    for (const c of row) {
      if (c >= '1' && c <= '8') {
        file += Number(c);
        continue;
      }
      const colour = c === c.toUpperCase() ? 'w' : 'b';
      const kind = c.toLowerCase();
      (squares[colour][kind] ||= []).push(String.fromCharCode(97 + file) + (8 - r));
      file += 1;
    }
  });
  const pieces = (colour) => ['k', 'q', 'r', 'b', 'n', 'p']
    .filter((kind) => squares[colour][kind])
    .map((kind) => {
      const on = squares[colour][kind];
      return `${on.length === 1 ? NAMES[kind] : PLURALS[kind]} ${on.join(' ')}`;
    }).join(', ');
  const bottom = board.state.orientation === 'black' ? 'Black' : 'White';
  const last = snapshot.lastMove ? ` Last move ${snapshot.lastMove.slice(0, 2)} to ${snapshot.lastMove.slice(2, 4)}.` : '';
  const check = snapshot.check ? ' Check.' : '';
  return `Chess board, ${bottom} at the bottom. ${side === 'white' ? 'White' : 'Black'} to move.${last}${check} ` +
    `White: ${pieces('w')}. Black: ${pieces('b')}.`;
}
