// The banner over the board: how the game has ended, by the rules, at the
// position shown.
import { sideToMove } from './board.js';
import { game } from './game.js';

const ENDS = {
  threefold: 'Draw by threefold repetition: this position has stood three times.',
  fifty: 'Draw by the fifty-move rule: fifty moves each without a capture or a pawn move.',
  material: 'Draw: neither side has the material left to mate.',
};

// The banner's text for the position shown, '' when the game goes on.
export function bannerText() {
  const { shown, moves, record } = game;
  if (!shown) return '';
  // A result the page gave: a resignation, a draw, the flag.
  if (game.hooks.ended()) return game.result.banner;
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
