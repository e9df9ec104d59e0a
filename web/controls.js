// The controls beside the board: new game, take back, hint, turn board,
// the side played, strength, and the record's download.
import { board } from './board.js';
import { pageEvents } from './events.js';
import { game, newGame, setLevel, setSide } from './game.js';
import { hint } from './hint.js';
import { takeBack } from './take-back.js';

const $ = (id) => document.getElementById(id);

$('new-game').addEventListener('click', () => newGame());
$('banner-new').addEventListener('click', () => newGame());
$('take-back').addEventListener('click', () => takeBack());
$('flip').addEventListener('click', () => board.toggleOrientation());
$('hint').addEventListener('click', () => hint());
$('level').addEventListener('change', () => setLevel($('level').value));
$('side').addEventListener('change', () => setSide($('side').value));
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
// The side control shows the side played, however it was chosen.
export function showSide() { $('side').value = game.side; }
pageEvents.addEventListener('started', showSide);
