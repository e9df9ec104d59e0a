// The evaluation explained: the game position's static value as the
// program's EVALU8 computes it at the root of a search, each term for each
// side with its weight, worked out by the analyst with the program's
// variables (ExplainEvaluation beside EVALU8). It follows every move and
// every change of a variable.
import { pageEvents } from './events.js';
import { game } from './game.js';
import { el, panel } from './panel.js';

const body = panel('evaluation-panel', 'Evaluation (EVALU8)');
const summary = el('p', { id: 'eval-summary', 'aria-live': 'polite' });
const table = el('table', { id: 'eval-table', class: 'numbers' });
// At a phone's width the table scrolls in a box of its own, by keyboard
// too, rather than widening the page.
const tableBox = el('div', { class: 'scroll-x', tabindex: '0', role: 'region', 'aria-label': 'The terms of the evaluation' }, table);
body.append(summary, tableBox, el('p', {
  class: 'panel-note',
  text: 'Scores are on the program\'s scale, a pawn = 64, from White\'s side unless marked. Each positional term is a raw count (with its first-level weights) times its weight, summed and divided by 64. The trace (SW TR ON) prints this value as the first EVALU8 line of the next search.',
}));

const TERMS = {
  major: 'Mobility of rooks and queens: squares they attack',
  rook: 'Rooks: doubled (FRDUBL), on the seventh rank (FRK7TH)',
  pawn: 'Pawns: side by side (FPFLNX), diagonal (FPCONN), blocked (FPBLOK), advance (FPAD..)',
  minor: 'Mobility of knights and bishops: squares they attack',
  king: 'King: in a corner sanctuary (FKSANQ), pawn shield (FKPSHD)',
};

let shownFor = null;

function row(cells, header = false) {
  return el('tr', {}, ...cells.map((c, i) => el(i === 0 || header ? 'th' : 'td', i === 0 && !header ? { scope: 'row' } : header ? { scope: 'col' } : {}, String(c))));
}

function draw(e) {
  const side = e.side === 'w' ? 'White' : 'Black';
  const tail = e.material - e.balance;
  table.replaceChildren(
    el('caption', { text: 'The terms of the evaluation' }),
    row(['Term', 'Weight', 'White', 'Black', 'Weighted'], true),
    ...e.terms.map((t) => row([TERMS[t.term], `${t.weight} ${t.weightValue}`, t.white, t.black, t.weighted])),
    row(['Positional score: the weighted sum ' + e.weightedSum + ' ÷ 64', '', '', '', e.positional]),
    row(['Material at face value, White minus Black', '', '', '', e.balance]),
    row(['Trade-down bonus and cap (FTRADE, FTRDSL, FTRPDK, FTRPWN, FMAXMT)', '', '', '', tail]),
    row(['Material score', '', '', '', e.material]),
    row(['Total from White\'s side', '', '', '', e.material + e.positional]),
  );
  table.dataset.value = e.value;
  table.dataset.evalu8 = e.evalu8;
  const shortcut = e.shortcut ? ' (material alone decides here: the terms are skipped)' : '';
  summary.textContent = `EVALU8: ${e.value} for ${side}, the side to move` +
    (e.side === 'b' ? ' (the total from White\'s side, turned round)' : '') + `${shortcut}.`;
  summary.dataset.value = e.value;
}

async function refresh() {
  const snapshot = game.shown;
  if (!snapshot || !body.closest('details').open) return;
  const key = snapshot.state + ' ' + snapshot.variables.join(' ');
  if (key === shownFor) return;
  // For the tests: the position shown, and whether an answer is awaited.
  table.dataset.pending = 'yes';
  const answer = await game.analyst.ask('evaluation', snapshot.state, snapshot.variables);
  if (!game.shown || game.shown.state + ' ' + game.shown.variables.join(' ') !== key || !answer) return;
  shownFor = key;
  table.dataset.fen = snapshot.fen;
  table.dataset.pending = 'no';
  draw(answer);
}

body.closest('details').addEventListener('toggle', refresh);
pageEvents.addEventListener('position', refresh);
// A variable changed with LE changes the value without a move.
pageEvents.addEventListener('waiting', refresh);
