// Redo: after a take back, the moves taken back are played again one by
// one, until another move is made. The page follows the game's line: the
// record's moves with those taken back after them; each redo types the next
// move of that line (or GO where it is Velmar's), and the line holds while
// the record is the start of it.
import { pageEvents } from './events.js';
import { sideToMove } from './board.js';
import { busy, game, send } from './game.js';

const $ = (id) => document.getElementById(id);
let line = null;  // { game, start, plies: [{ san, typed }] }
let at = 0;       // the record's length within the line

pageEvents.addEventListener('game', ({ detail: { snapshot, record } }) => {
  if (!record || !snapshot) return;
  const plies = record.plies;
  const within = line && line.game === snapshot.game && line.start === record.start.fen &&
    plies.length <= line.plies.length && plies.every((p, i) => p.san === line.plies[i].san);
  if (!within) line = { game: snapshot.game, start: record.start.fen, plies: plies.map(({ san, typed }) => ({ san, typed })) };
  at = plies.length;
  update();
});
pageEvents.addEventListener('started', () => {
  line = null;
  at = 0;
  update();
});

export function canRedo() {
  const { program, shown } = game;
  return !!(line && at < line.plies.length && program && program.alive && program.waiting && !busy() && shown &&
    shown.game === line.game && shown.plies === at && !game.viewing && !game.hooks.ended());
}

export function redo() {
  if (!canRedo()) return;
  const next = line.plies[at];
  // The player's move is typed; Velmar's own it plays again with GO.
  send(sideToMove(game.shown) === game.side && next.typed ? next.typed : 'GO');
}

function update() { $('redo').disabled = !canRedo(); }
$('redo').addEventListener('click', redo);
for (const name of ['waiting', 'moves', 'takenBack', 'position', 'result']) pageEvents.addEventListener(name, update);

export const redoLine = { get length() { return line ? line.plies.length - at : 0; } };
