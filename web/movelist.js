// The move list beside the board: the game's moves numbered, each in the
// program's announcement with its SAN beside, as buttons. Choosing one
// shows its position on the board, read only, with a way back to the game
// and "take back to here".
import { pageEvents } from './events.js';
import { game, view } from './game.js';
import { takeBack, takeBackTarget } from './take-back.js';

const $ = (id) => document.getElementById(id);
const list = $('moves');
let viewed = null;  // the index of the ply viewed

function render(record) {
  list.textContent = '';
  if (!record) return;
  const [, side, , , , number] = record.start.fen.split(' ');
  let moveNumber = Number(number) || 1;
  let row = null;
  record.plies.forEach((ply, i) => {
    const white = (i % 2 === 0) === (side === 'w');
    if (white || row === null) {
      row = document.createElement('li');
      row.value = moveNumber;
      const num = document.createElement('span');
      num.className = 'number';
      num.textContent = `${moveNumber}.`;
      row.append(num);
      if (!white) {
        const gap = document.createElement('span');
        gap.className = 'ply';
        gap.textContent = '…';
        row.append(gap);
      }
      list.append(row);
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'ply';
    button.dataset.ply = i;
    const text = document.createElement('span');
    text.textContent = ply.announcement;
    const san = document.createElement('span');
    san.className = 'san';
    san.textContent = ply.san;
    button.append(text, ' ', san);
    button.setAttribute('aria-label', `${moveNumber}${white ? '' : '…'} ${white ? 'White' : 'Black'} ${ply.announcement} (${ply.san})`);
    if (i === viewed) button.setAttribute('aria-current', 'true');
    button.addEventListener('click', () => show(i));
    row.append(' ', button);
    if (!white) moveNumber += 1;
  });
  // The game's result ends the list: the page's own (a resignation, a
  // draw, the flag) or the record's (a mate, a stalemate).
  const result = game.hooks.ended() ? game.result
    : (/^\[Result "(1-0|0-1|1\/2-1\/2)"\]$/m.exec(game.shown ? game.shown.pgn : '') || [])[1];
  if (result) {
    const end = document.createElement('li');
    end.className = 'result';
    end.textContent = typeof result === 'string' ? result : `${result.result} (${result.comment})`;
    list.append(end);
  }
  if (viewed === null) list.scrollTop = list.scrollHeight;
}

function show(i) {
  const record = game.record;
  if (!record || !record.plies[i]) return;
  const ply = record.plies[i];
  // The last move is the game's own position: back to it.
  if (i === record.plies.length - 1) {
    leave();
    return;
  }
  viewed = i;
  const label = list.querySelector(`[data-ply="${i}"]`).getAttribute('aria-label');
  view({ fen: ply.fen, lastMove: ply.from + ply.to, check: /[+#]$/.test(ply.san), label });
  $('viewing-text').textContent = `Viewing the position after ${label}: read only.`;
  $('viewing').hidden = false;
  $('take-back-here').disabled = takeBackTarget(i + 1) === null;
  render(record);
}

function leave() {
  if (viewed === null && !game.viewing) return;
  viewed = null;
  $('viewing').hidden = true;
  view(null);
  render(game.record);
}

$('back-to-game').addEventListener('click', () => {
  leave();
  $('moves').querySelector('button:last-of-type')?.focus();
});
$('take-back-here').addEventListener('click', () => {
  const target = takeBackTarget(viewed + 1);
  leave();
  if (target !== null) takeBack(target, null);
});
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && viewed !== null) leave();
});

pageEvents.addEventListener('game', ({ detail: { record } }) => {
  if (viewed !== null && (!record || viewed >= record.plies.length)) leave();
  render(record);
});
pageEvents.addEventListener('started', () => { viewed = null; $('viewing').hidden = true; render(null); });
pageEvents.addEventListener('takenBack', () => leave());
pageEvents.addEventListener('result', () => render(game.record));
