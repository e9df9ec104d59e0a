// The controls beside the board: new game, take back, hint, turn board,
// strength, the record's download and continuing a game from a PGN or FEN.
import { board } from './board.js';
import { game, setLevel, startProgram, takeBack } from './game.js';

const $ = (id) => document.getElementById(id);

$('new-game').addEventListener('click', () => startProgram());
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => board.toggleOrientation());
$('hint').addEventListener('click', async () => {
  if (!game.shown) return;
  const asked = game.shown;
  $('hint-text').textContent = 'Velmar is thinking about a hint…';
  const hint = await game.analyst.ask('hint', asked.state, asked.variables);
  if (game.shown.state !== asked.state) return;
  if (!hint || !hint.move) {
    $('hint-text').textContent = 'No move to hint: the game is over.';
    return;
  }
  $('hint-text').textContent = `Hint: Velmar would play ${hint.move.text} here (${hint.move.from}-${hint.move.to}).`;
  $('hint-text').dataset.announcement = hint.announcement;
  board.setAutoShapes([{ orig: hint.move.from, dest: hint.move.to, brush: 'green' }]);
});
$('level').addEventListener('change', () => setLevel($('level').value));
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
$('load-file').addEventListener('change', async () => {
  const file = $('load-file').files[0];
  if (file) $('load-text').value = await file.text();
});
$('load-button').addEventListener('click', async () => {
  const answer = await game.analyst.ask('load', $('load-text').value);
  if (!answer.ok) {
    $('load-status').textContent = `Cannot continue from it: ${answer.error}`;
    return;
  }
  const what = answer.kind === 'PGN' ? `the PGN's last position (after ${answer.plies} plies)` : 'the FEN';
  $('load-status').textContent = `The program sets up ${what} with BO and ST.`;
  startProgram(answer.statements);
});
