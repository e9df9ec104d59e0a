// The 27 evaluation and search variables, with their names and values as
// the program holds them (PL shows them). A value changed here is typed
// into the terminal as the console takes it, LE NAME VALUE, and sent; the
// reset types an LE line for every variable away from its start value. The
// strength levels are FNODEL and follow from it.
import { pageEvents } from './events.js';
import { game, send } from './game.js';
import { terminal } from './terminal.js';
import { el, panel } from './panel.js';

const body = panel('weights-panel', 'Weights (LE, PL)');
// A text field commits its value on Enter and when it is left: 'change'.
const list = el('table', { id: 'weights-table', class: 'numbers' });
const reset = el('button', { type: 'button', id: 'weights-reset', text: 'Start values' });
const note = el('p', { id: 'weights-note', 'aria-live': 'polite' });
body.append(
  el('p', { class: 'panel-note', text: 'Change a value and press Enter (or leave the field): the page types LE with the name and value into the terminal. PL NAME shows a value there.' }),
  el('div', { class: 'scroll-box tall' }, list), reset, note,
);

// What each weighs, in a line (the README's table says more).
const MEANING = {
  FKPSHD: 'King: each own pawn beside the king (pawn shield)',
  FKSANQ: 'King: standing in a corner sanctuary',
  FMAXMT: 'Material: largest difference counted at face value',
  FNODEL: 'Search: node budget, the moves made per computer move (the strength)',
  FPADQR: 'Pawn advance per rank, QR file (a)',
  FPADQN: 'Pawn advance per rank, QN file (b)',
  FPADQB: 'Pawn advance per rank, QB file (c)',
  FPADQF: 'Pawn advance per rank, Q file (d)',
  FPADKF: 'Pawn advance per rank, K file (e)',
  FPADKB: 'Pawn advance per rank, KB file (f)',
  FPADKN: 'Pawn advance per rank, KN file (g)',
  FPADKR: 'Pawn advance per rank, KR file (h)',
  FPBLOK: 'Pawns: taken off for each pawn with a piece right ahead',
  FPCONN: 'Pawns: each pair diagonally next to each other',
  FPFLNX: 'Pawns: each pair side by side',
  FRDUBL: 'Rooks: doubled, one seeing the other',
  FRK7TH: 'Rooks: times n × n for n rooks on the seventh rank',
  FTRADE: 'Material: strength of the trade-down bonus',
  FTRDSL: 'Material: total below which trading down pays',
  FTRPDK: 'Material: pawn factor of the bonus, numerator constant',
  FTRPWN: 'Material: pawn factor of the bonus, denominator constant',
  FWKING: 'Weight of the king term (64 = face value)',
  FWMAJM: 'Weight of the mobility of rooks and queens',
  FWMINM: 'Weight of the mobility of knights and bishops',
  FWPAWN: 'Weight of the pawn-structure term',
  FWROOK: 'Weight of the rook term',
  WINDOW: 'Search: half-width of the aspiration window',
};

let variables = null;  // [{ name, default }] from the program's table
const inputs = [];

// Lines typed one after another, each shown in the terminal before it goes;
// keys pressed meanwhile wait and are typed after it. A half-typed line is
// the player's: nothing is typed over it.
let typing = Promise.resolve();
function typeLine(line) {
  typing = typing.then(() => new Promise((resolve) => {
    if (terminal.editText !== '') {
      note.textContent = `Finish the line in the terminal (Enter) or clear it (Ctrl-U) first: ${line} was not typed.`;
      show(game.shown);
      resolve();
      return;
    }
    terminal.setEdit(line);
    terminal.hold();
    setTimeout(() => {
      if (terminal.editText === line) {
        terminal.setEdit('');
        send(line);
      }
      terminal.release();
      resolve();
    }, 250);
  }));
  return typing;
}

// The program reads at most 2147483639 (and any sign); the page types only
// whole numbers it reads as given.
const readable = (text) => /^[+-]?\d+$/.test(text.trim()) && Math.abs(Number(text)) <= 2147483639;

function build() {
  list.replaceChildren(el('caption', { text: 'The 27 variables, in the order PL lists them' }));
  variables.forEach((v, i) => {
    const id = `weight-${v.name}`;
    const input = el('input', {
      id, type: 'text', inputmode: 'numeric', size: 8, 'data-name': v.name, 'aria-describedby': `${id}-meaning`,
    });
    input.addEventListener('change', () => {
      const text = input.value.trim();
      if (!readable(text)) {
        note.textContent = `${v.name}: ${text} is not a whole number the program reads; nothing typed.`;
        input.value = String(game.shown.variables[i]);
        return;
      }
      note.textContent = '';
      typeLine(`LE ${v.name} ${Number(text)}`);
    });
    inputs.push(input);
    list.append(el('tr', {},
      el('th', { scope: 'row' }, el('label', { for: id, text: v.name })),
      el('td', {}, input),
      el('td', { id: `${id}-meaning`, class: 'meaning', text: `${MEANING[v.name] || ''} (start ${v.default})` })));
  });
}

// The values the program holds, unless one is being edited.
function show(snapshot) {
  if (!variables || !snapshot) return;
  inputs.forEach((input, i) => {
    if (document.activeElement !== input) input.value = String(snapshot.variables[i]);
  });
}

reset.addEventListener('click', () => {
  if (!variables || !game.shown) return;
  const away = variables.filter((v, i) => game.shown.variables[i] !== v.default);
  note.textContent = away.length ? `Typing ${away.length} LE line${away.length === 1 ? '' : 's'}.` : 'Every variable has its start value.';
  for (const v of away) typeLine(`LE ${v.name} ${v.default}`);
});

game.analyst.ask('variables').then((answer) => {
  variables = answer;
  build();
  show(game.shown);
});
pageEvents.addEventListener('waiting', (event) => show(event.detail));
