// The attack maps on the board: the program's own AttacksTo and AttacksFrom
// of the game position (what PB TO and PB FROM print after a rebuild), read
// by the analyst. A toggle draws on every square how many White and how
// many Black pieces attack it; a square chosen (on the board, or in the
// list, which also gives every count as text) draws arrows from each piece
// that attacks it, and from its piece to every square that piece attacks.
import { board } from './board.js';
import { pageEvents } from './events.js';
import { game } from './game.js';
import { el, panel, SQUARES, showShapes } from './panel.js';

const body = panel('maps-panel', 'Attack maps (PB TO, PB FROM)');
const toggle = el('input', { type: 'checkbox', id: 'maps-toggle' });
const chooser = el('select', { id: 'maps-square' });
const detail = el('p', { id: 'maps-detail', 'aria-live': 'polite' });
body.append(
  el('p', { class: 'panel-note', text: 'Each square shows how many White (light) and Black (dark) pieces attack or defend it. Choose a square for arrows: blue and red from the White and Black pieces that attack it, green to the squares its own piece attacks.' }),
  el('label', {}, toggle, ' Show the attack counts on the board'),
  el('label', { class: 'block' }, 'Square ', chooser),
  detail,
);

// The counts drawn over the board; the list and the text say the same.
const overlay = el('div', { id: 'maps-overlay', 'aria-hidden': 'true', hidden: true });
document.getElementById('board-wrap').append(overlay);
const cells = SQUARES.map((square) => {
  const cell = el('div', { class: 'maps-cell', 'data-square': square });
  overlay.append(cell);
  return cell;
});

let maps = null;       // the analyst's answer for the position shown
let mapsState = null;  // and the position it is for
let selected = '';

function colourName(piece) { return piece === piece.toUpperCase() ? 'White' : 'Black'; }
function pieceWord(piece) {
  const names = { p: 'pawn', r: 'rook', n: 'knight', b: 'bishop', q: 'queen', k: 'king' };
  return `${colourName(piece)} ${names[piece.toLowerCase()]}`;
}
const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

function fillChooser() {
  const keep = chooser.value || selected;
  chooser.replaceChildren(el('option', { value: '', text: maps ? 'none (no arrows)' : 'none' }));
  if (maps) {
    // From White's eighth rank down, as the board is seen from White.
    for (let rank = 7; rank >= 0; rank--) {
      for (let file = 0; file < 8; file++) {
        const i = rank * 8 + file;
        const s = maps.squares[i];
        const on = s.piece ? ` (${pieceWord(s.piece)})` : '';
        chooser.append(el('option', {
          value: SQUARES[i],
          text: `${SQUARES[i]}${on}: attacked by ${s.white} White, ${s.black} Black`,
        }));
      }
    }
  }
  chooser.value = keep;
}

// The counts are the game position's: not drawn over an earlier one.
let viewing = false;

function drawOverlay() {
  overlay.hidden = !(toggle.checked && maps) || viewing;
  if (overlay.hidden) return;
  const flipped = board.state.orientation === 'black';
  maps.squares.forEach((s, i) => {
    const file = i % 8;
    const rank = Math.floor(i / 8);
    const cell = cells[i];
    cell.style.left = `${(flipped ? 7 - file : file) * 12.5}%`;
    cell.style.top = `${(flipped ? rank : 7 - rank) * 12.5}%`;
    cell.dataset.white = s.white;
    cell.dataset.black = s.black;
    cell.replaceChildren(
      s.white ? el('span', { class: 'maps-white', text: String(s.white) }) : '',
      s.black ? el('span', { class: 'maps-black', text: String(s.black) }) : '',
    );
    cell.classList.toggle('maps-selected', SQUARES[i] === selected);
  });
}

function describe() {
  const i = SQUARES.indexOf(selected);
  if (!maps || i < 0) {
    detail.textContent = '';
    delete detail.dataset.to;
    delete detail.dataset.from;
    showShapes('maps', []);
    return;
  }
  const s = maps.squares[i];
  detail.dataset.square = selected;
  detail.dataset.to = s.to.join(' ');
  detail.dataset.from = s.from.join(' ');
  const by = s.to.map((a) => `${maps.squares[SQUARES.indexOf(a)].piece.toUpperCase()} on ${a}`);
  let text = `${selected}${s.piece ? `, ${pieceWord(s.piece)}` : ', empty'}: attacked by ` +
    `${plural(s.white, 'White piece')} and ${plural(s.black, 'Black piece')}` +
    (by.length ? ` (${by.join(', ')})` : '') + '.';
  if (s.piece) text += ` Its ${pieceWord(s.piece).split(' ')[1]} attacks ${s.from.length ? s.from.join(', ') : 'no square'}.`;
  detail.textContent = text;
  const shapes = s.to.map((a) => ({
    orig: a,
    dest: selected,
    brush: colourName(maps.squares[SQUARES.indexOf(a)].piece) === 'White' ? 'blue' : 'red',
  }));
  for (const t of s.from) shapes.push({ orig: selected, dest: t, brush: 'green' });
  showShapes('maps', shapes);
}

function redraw() {
  drawOverlay();
  describe();
}

// The maps of the position shown, asked for when a view needs them.
async function refresh() {
  const snapshot = game.shown;
  if (!snapshot || (!toggle.checked && !selected && !body.closest('details').open)) return;
  if (mapsState === snapshot.state) {
    redraw();
    return;
  }
  const answer = await game.analyst.ask('maps', snapshot.state);
  if (!game.shown || game.shown.state !== snapshot.state) return;
  maps = answer;
  mapsState = snapshot.state;
  // For the tests: the position the counts are for.
  overlay.dataset.fen = snapshot.fen;
  fillChooser();
  redraw();
}

toggle.addEventListener('change', refresh);
chooser.addEventListener('change', () => {
  selected = chooser.value;
  refresh();
});
body.closest('details').addEventListener('toggle', refresh);
// A square clicked on the board while the counts are shown is chosen.
board.set({
  events: {
    select: (square) => {
      if (!toggle.checked) return;
      selected = selected === square ? '' : square;
      chooser.value = selected;
      refresh();
    },
  },
});
document.getElementById('flip').addEventListener('click', drawOverlay);
pageEvents.addEventListener('viewing', ({ detail }) => {
  viewing = !!detail;
  drawOverlay();
});
pageEvents.addEventListener('position', () => {
  maps = null;
  mapsState = null;
  refresh();
});

