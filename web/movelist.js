// The move list beside the board: the game's moves numbered, each in the
// program's announcement with its SAN beside, as buttons. Choosing one
// shows its position on the board, read only, with a way back to the game
// and "take back to here". The list is one Tab stop (the move shown, or the
// last): the arrow keys go to the move before or after, Home and End to the
// first and the last, and the focus stays on the move chosen as the list is
// drawn again; Escape goes back to the game and to where the focus was
// before the list.
import { pageEvents } from './events.js';
import { game, view } from './game.js';
import { takeBack, takeBackTarget } from './take-back.js';
import { terminal } from './terminal.js';

const $ = (id) => document.getElementById(id);
const list = $('moves');
let viewed = null;  // the index of the ply viewed
let focusBefore = null;  // where the focus was before it came into the list

function render(record) {
  const focused = list.contains(document.activeElement);
  list.textContent = '';
  if (!record) return;
  const current = viewed !== null ? viewed : record.plies.length - 1;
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
    button.tabIndex = i === current ? 0 : -1;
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
  const stop = list.querySelector(`[data-ply="${current}"]`);
  if (focused && stop) stop.focus();
  if (viewed === null) list.scrollTop = list.scrollHeight;
  else stop?.scrollIntoView({ block: 'nearest' });
}

list.addEventListener('focusin', (event) => {
  if (!list.contains(event.relatedTarget)) focusBefore = event.relatedTarget;
});
list.addEventListener('keydown', (event) => {
  const button = event.target.closest('button.ply');
  if (!button || !game.record || event.altKey || event.ctrlKey || event.metaKey) return;
  const i = Number(button.dataset.ply);
  const last = game.record.plies.length - 1;
  const to = { ArrowLeft: i - 1, ArrowUp: i - 1, ArrowRight: i + 1, ArrowDown: i + 1, Home: 0, End: last }[event.key];
  if (to === undefined) return;
  event.preventDefault();
  show(Math.max(0, Math.min(last, to)));
});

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
  list.querySelector('button[tabindex="0"]')?.focus();
});
$('take-back-here').addEventListener('click', () => {
  const target = takeBackTarget(viewed + 1);
  leave();
  if (target !== null) takeBack(target, null);
});
// Escape: back to the game, and the focus back where it was.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || (viewed === null && !list.contains(document.activeElement))) return;
  const inList = list.contains(document.activeElement);
  leave();
  if (inList || document.activeElement === document.body) {
    if (focusBefore && focusBefore.isConnected) focusBefore.focus(); else terminal.focus();
  }
});

pageEvents.addEventListener('game', ({ detail: { record } }) => {
  if (viewed !== null && (!record || viewed >= record.plies.length)) leave();
  render(record);
});
pageEvents.addEventListener('started', () => { viewed = null; $('viewing').hidden = true; render(null); });
pageEvents.addEventListener('takenBack', () => leave());
pageEvents.addEventListener('result', () => render(game.record));
