// The game review: the game on the board (the program's record) reviewed by
// the analyst with Velmar's own search, one position per question so that
// the board's questions are answered between them, with a progress bar and
// a way to cancel. Then a graph of the score over the moves (White's view,
// held at ten pawns, mates at the edge, the marked moves as coloured dots,
// each point a way to its position in the move list), the same as a table,
// the marked moves with their reasons and Velmar's line as arrows, the
// counts per side, a try again of a marked move, and the annotated PGN
// (velmar-review's, for the same game and budget) to download. The review
// is kept with the game across a reload.
import { divertMoves } from './board.js';
import { pageEvents } from './events.js';
import { game, view } from './game.js';
import { el, panel, showViewedShapes } from './panel.js';
import { clearReview, loadReview, saveReview } from './storage.js';

const FNODEL = 3;  // index of FNODEL among the 27 variables
const BUDGETS = ['100', '1000', '10000', '25000', '100000', '300000'];
// Reviewing searches every position: above this the page reviews at this
// budget unless another is chosen, and says so.
const REVIEW_CAP = '25000';
const PLURALS = {
  inaccuracy: 'inaccuracies', mistake: 'mistakes', blunder: 'blunders', 'missed mate': 'missed mates', 'mate walked into': 'mates walked into',
};
const MARKS = { inaccuracy: '?!', mistake: '?', blunder: '??', 'missed mate': '??', 'mate walked into': '??' };

const body = panel('review-panel', 'Review');
const budget = el('select', { id: 'review-budget' },
  ...BUDGETS.map((b) => el('option', { value: b, text: `FNODEL ${b}` })));
budget.value = REVIEW_CAP;
let budgetChosen = false;
const sides = el('select', { id: 'review-sides' },
  el('option', { value: '3', text: 'Both sides' }),
  el('option', { value: '1', text: 'White' }),
  el('option', { value: '2', text: 'Black' }));
const start = el('button', { type: 'button', id: 'review-start', text: 'Review the game' });
const cancel = el('button', { type: 'button', id: 'review-cancel', text: 'Cancel the review', hidden: true });
const progress = el('progress', { id: 'review-progress', max: '1', value: '0', hidden: true, 'aria-label': 'Review progress' });
const statusLine = el('p', { id: 'review-status', role: 'status', 'aria-live': 'polite' });
const note = el('p', { id: 'review-note', class: 'panel-note' });
const graph = el('div', { id: 'review-graph' });
const counts = el('div', { id: 'review-counts' });
const marked = el('ol', { id: 'review-marked', 'aria-label': 'The marked moves' });
const tryBox = el('div', { id: 'review-try', hidden: true, role: 'group', 'aria-label': 'Try again' });
const tryText = el('p', { id: 'review-try-text', 'aria-live': 'polite' });
const tryShow = el('button', { type: 'button', id: 'review-try-show', text: 'Show Velmar\'s move' });
const tryBack = el('button', { type: 'button', id: 'review-try-back', text: 'Back to the review' });
tryBox.append(tryText, tryShow, ' ', tryBack);
const table = el('table', { id: 'review-table', class: 'numbers' });
const tableBox = el('div', { class: 'scroll-box', tabindex: '0', role: 'region', 'aria-label': 'The review move by move' }, table);
const download = el('button', { type: 'button', id: 'review-download', text: 'Download the annotated PGN', hidden: true });
body.append(
  el('p', { class: 'panel-note', text: 'Velmar searches every position of the game on the board and marks the moves that give away half a pawn or more (inaccuracy), a pawn (mistake), three pawns (blunder), or a mate.' }),
  el('label', { class: 'block' }, 'Search each position at ', budget),
  el('label', { class: 'block' }, 'Review the moves of ', sides),
  start, ' ', cancel, progress, statusLine, note, graph, counts, marked, tryBox, tableBox, download);

let current = null;  // { pgn, budget, sides, begun, result }
let running = null;  // the review in progress: { cancelled }
let trying = null;   // the try again: { index, move }
let completed = 0;   // reviews done since the page loaded

const pawns = (units) => (units / 64).toFixed(2);
const moveNumberText = (begun, i) => {
  const [, side, , , , number] = begun.startFen.split(' ');
  const whiteFirst = side === 'w';
  const ply = i + (whiteFirst ? 0 : 1);
  const n = Number(number) + Math.floor(ply / 2);
  return ply % 2 === 0 ? `${n}.` : `${n}…`;
};
const sideName = (move) => (move.played.side === 'w' ? 'White' : 'Black');
const scoreText = (score, mate) => (mate !== null ? (mate === 0 ? 'mate' : `mate in ${Math.abs(mate)} for ${mate > 0 ? 'White' : 'Black'}`) : pawns(score));

// The game's budget, and the one the review runs at.
function levelNote() {
  const level = Number(game.level);
  if (!budgetChosen) budget.value = level > Number(REVIEW_CAP) ? REVIEW_CAP : (BUDGETS.includes(game.level) ? game.level : REVIEW_CAP);
  note.textContent = Number(budget.value) < level
    ? `The review searches at FNODEL ${budget.value}, less than the game's ${level}, to be quicker; choose another budget above.`
    : '';
}
budget.addEventListener('change', () => {
  budgetChosen = true;
  levelNote();
});

function updateButtons() {
  const canStart = !running && game.shown && game.shown.pgn && game.record && game.record.plies.length > 0;
  start.disabled = !canStart;
  cancel.hidden = !running;
  progress.hidden = !running;
}

async function run() {
  if (running || !game.shown) return;
  const pgn = game.shown.pgn;
  const variables = [...game.shown.variables];
  const nodes = Number(budget.value);
  variables[FNODEL] = nodes;
  const who = Number(sides.value);
  leaveTry();
  running = { cancelled: false };
  const mine = running;
  progress.value = 0;
  statusLine.textContent = `Reviewing the game at FNODEL ${nodes}…`;
  updateButtons();
  try {
    const begun = await game.analyst.ask('reviewBegin', pgn, variables, nodes, who);
    if (!begun.ok) {
      statusLine.textContent = `This game cannot be reviewed: ${begun.error}.`;
      return;
    }
    const total = begun.positions;
    for (let done = 0; done < total;) {
      if (mine.cancelled) {
        statusLine.textContent = 'The review was cancelled.';
        return;
      }
      ({ done } = await game.analyst.ask('reviewStep'));
      progress.value = done / total;
      progress.setAttribute('aria-valuetext', `${done} of ${total} positions`);
    }
    const result = await game.analyst.ask('reviewResult');
    if (!result.ok) {
      statusLine.textContent = `The review failed: ${result.error}.`;
      return;
    }
    current = { pgn, budget: nodes, sides: who, begun, result };
    completed += 1;
    const failure = saveReview(current);
    render();
    statusLine.textContent = `Review done: ${begun.plies.length} moves at FNODEL ${nodes}.` +
      (failure ? ` It cannot be kept in the browser (${failure}).` : '');
  } catch (error) {
    statusLine.textContent = `The review failed: ${error.message}.`;
  } finally {
    if (running === mine) running = null;
    updateButtons();
  }
}
start.addEventListener('click', run);
cancel.addEventListener('click', () => {
  if (running) running.cancelled = true;
});

// The move list's entry for the position after ply i (the list itself shows it).
function goToPly(i) {
  const button = document.querySelector(`#moves [data-ply="${i}"]`);
  if (button) button.click();
}

const ns = 'http://www.w3.org/2000/svg';
function drawGraph() {
  graph.replaceChildren();
  const { begun, result } = current;
  const w = 320, h = 120, pad = 6;
  const points = [{ score: result.startScore, mate: result.startMate }, ...result.moves.map((m) => ({ score: m.score, mate: m.mate }))];
  const limit = 640;  // ten pawns
  const clamp = (p) => (p.mate !== null ? (p.mate > 0 || (p.mate === 0 && p.score > 0) ? limit : -limit) : Math.max(-limit, Math.min(limit, p.score)));
  const x = (i) => pad + i * ((w - 2 * pad) / Math.max(points.length - 1, 1));
  const y = (v) => h / 2 - v * ((h / 2 - pad) / limit);
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${w} ${h}`);
  svg.setAttribute('id', 'review-svg');
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-labelledby', 'review-svg-title');
  const shape = (tag, attributes, parent = svg) => {
    const node = document.createElementNS(ns, tag);
    for (const [k, v] of Object.entries(attributes)) node.setAttribute(k, v);
    parent.append(node);
    return node;
  };
  const markedMoves = result.moves.filter((m) => m.marked).length;
  shape('title', { id: 'review-svg-title' }).textContent =
    `The score over the game, from White's point of view: ${points.length} points, ${markedMoves} marked moves. The table below gives the same.`;
  shape('rect', { x: 0, y: 0, width: w, height: h / 2, class: 'review-white-half' });
  shape('line', { x1: 0, x2: w, y1: y(0), y2: y(0), class: 'chart-zero' });
  const line = points.map((p, i) => `${x(i)},${y(clamp(p))}`).join(' ');
  shape('polygon', { points: `${x(0)},${y(0)} ${line} ${x(points.length - 1)},${y(0)}`, class: 'review-area' });
  shape('polyline', { points: line, class: 'chart-score' });
  points.forEach((p, i) => {
    const move = i > 0 ? result.moves[i - 1] : null;
    const cls = move && move.marked ? `review-dot review-${move.class.replace(/ /g, '-')}` : 'review-point';
    const dot = shape('circle', { cx: x(i), cy: y(clamp(p)), r: move && move.marked ? 4 : 2, class: cls, 'data-ply': i - 1 });
    if (move) {
      shape('title', {}, dot).textContent = `${moveNumberText(begun, i - 1)} ${move.san}: ${scoreText(move.score, move.mate)}`;
      dot.addEventListener('click', () => goToPly(i - 1));
    }
  });
  graph.append(svg);
}

function drawTable() {
  const { begun, result } = current;
  const rows = result.moves.map((m, i) => {
    const go = el('button', { type: 'button', class: 'review-go', 'data-ply': i, text: `${moveNumberText(begun, i)} ${m.san}` });
    go.addEventListener('click', () => goToPly(i));
    return el('tr', {}, el('th', { scope: 'row' }, go), el('td', { text: scoreText(m.score, m.mate) }),
      el('td', { text: m.reviewed ? m.class : '—' }));
  });
  table.replaceChildren(el('caption', { text: 'The score after each move (White\'s view, in pawns) and its class' }),
    el('tr', {}, el('th', { scope: 'col', text: 'Move' }), el('th', { scope: 'col', text: 'Score' }), el('th', { scope: 'col', text: 'Class' })),
    ...rows);
}

function drawCounts() {
  const { result } = current;
  counts.replaceChildren(...result.sides.map((s, side) => {
    if (!s.reviewed) return '';
    const parts = Object.keys(PLURALS).filter((c) => s.counts[c] > 0)
      .map((c) => `${s.counts[c]} ${s.counts[c] === 1 ? c : PLURALS[c]}`);
    return el('p', { class: 'review-side', 'data-side': side === 0 ? 'w' : 'b',
      text: `${side === 0 ? 'White' : 'Black'}: ${s.moves} moves, average loss ${s.average} centipawns; ${parts.length ? parts.join(', ') : 'nothing marked'}.` });
  }));
}

// The position before ply i, as the move list's view takes it.
function positionBefore(i) {
  const { begun } = current;
  if (i === 0) return { fen: begun.startFen, state: begun.start, lastMove: '' };
  const p = begun.plies[i - 1];
  return { fen: p.fen, state: p.state, lastMove: p.from + p.to, check: /[+#]$/.test(p.san) };
}

function lineText(line) {
  return line.map((m) => m.san).join(' ');
}

function arrows(move) {
  const shapes = [{ orig: move.played.from, dest: move.played.to, brush: 'red' }];
  if (move.best) shapes.push({ orig: move.best.from, dest: move.best.to, brush: 'green' });
  move.line.slice(1, 4).forEach((m) => shapes.push({ orig: m.from, dest: m.to, brush: 'paleBlue' }));
  return shapes;
}

// A position of the review on the board, read only unless it carries its
// moves (a try), with the page's way back to the game.
let ownView = false;  // the review itself changes the position viewed
function showPosition(position, text) {
  ownView = true;
  try {
    view(position);
  } finally {
    ownView = false;
  }
  document.getElementById('viewing-text').textContent = text;
  document.getElementById('viewing').hidden = false;
  document.getElementById('take-back-here').disabled = true;
}

function showMarked(i) {
  const move = current.result.moves[i];
  const before = positionBefore(i);
  const label = `the position before ${moveNumberText(current.begun, i)} ${move.san}`;
  showPosition({ ...before, label }, `Viewing ${label}: red the move played, green Velmar's, blue its line.`);
  showViewedShapes('review', arrows(move));
}

function drawMarked() {
  const { begun, result } = current;
  marked.replaceChildren(...result.moves.map((m, i) => [m, i]).filter(([m]) => m.marked).map(([m, i]) => {
    const name = `${moveNumberText(begun, i)} ${m.san}${MARKS[m.class]}`;
    const show = el('button', { type: 'button', class: 'review-show', text: 'Show', 'aria-label': `Show ${name} on the board` });
    show.addEventListener('click', () => showMarked(i));
    const again = el('button', { type: 'button', class: 'review-again', text: 'Try again', 'aria-label': `Try again in place of ${name}` });
    again.addEventListener('click', () => tryAgain(i));
    const best = m.best ? ` Velmar: ${m.best.san} (${m.bestEval}), the line ${lineText(m.line)}.` : '';
    return el('li', { class: `review-item review-${m.class.replace(/ /g, '-')}`, 'data-ply': i },
      el('span', { class: 'review-move', text: `${name} ${sideName(m)}, ${m.class}` }),
      el('span', { class: 'review-reason', text: ` (${m.eval || 'mate'}): ${m.reason}.${best}` }), ' ', show, ' ', again);
  }));
  if (!marked.children.length) marked.append(el('li', { text: 'No move is marked.' }));
}

function render() {
  if (!current) {
    [graph, counts, marked, table].forEach((node) => node.replaceChildren());
    download.hidden = true;
    return;
  }
  drawGraph();
  drawCounts();
  drawMarked();
  drawTable();
  download.hidden = false;
}

download.addEventListener('click', () => {
  if (!current) return;
  const blob = new Blob([current.result.pgn], { type: 'application/x-chess-pgn' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = 'velmar-review.pgn';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// ---- Try again ------------------------------------------------------------------

async function tryAgain(i) {
  const move = current.result.moves[i];
  const before = positionBefore(i);
  const moves = await game.analyst.ask('moves', before.state);
  if (!moves) return;
  trying = { index: i, move, before, moves };
  tryBox.hidden = false;
  tryShow.disabled = !move.best;
  tryText.textContent = `Try again: find a better move for ${sideName(move)} than ${moveNumberText(current.begun, i)} ${move.san}. Make it on the board.`;
  showPosition({ ...before, moves, label: `a try in place of ${move.san}` }, `Trying a move in place of ${move.san}.`);
  divertMoves(tried);
  // The board, to move on; the try's words come to a screen reader as they change.
  document.getElementById('board').scrollIntoView({ block: 'nearest' });
}

async function tried(orig, dest) {
  if (!trying) return;
  const { index, before, moves } = trying;
  const candidates = moves.moves.filter((m) => m.from === orig && m.to === dest);
  if (candidates.length === 0) return;
  // A promotion tried on the board is taken as a queen's.
  const chosen = candidates.find((m) => m.promotion === 'q') || candidates[0];
  const answer = await game.analyst.ask('reviewTry', index, orig, dest, chosen.promotion);
  if (!trying || trying.index !== index) return;
  showPosition({ ...before, moves, label: `a try in place of ${trying.move.san}` }, `Trying a move in place of ${trying.move.san}.`);
  divertMoves(tried);
  if (!answer.ok) {
    tryText.textContent = `That move cannot be judged: ${answer.error}.`;
    return;
  }
  const j = answer.judged;
  if (answer.good) {
    tryText.textContent = `${j.san}: well found, as good as Velmar's choice (${j.class}, ${j.eval || 'mate'}).`;
    showViewedShapes('review', [{ orig: j.played.from, dest: j.played.to, brush: 'green' }]);
  } else {
    tryText.textContent = `${j.san} is a ${j.class} too (${j.eval || 'mate'}): ${j.reason}. Try another, or show Velmar's move.`;
    showViewedShapes('review', [{ orig: j.played.from, dest: j.played.to, brush: 'red' }]);
  }
}

tryShow.addEventListener('click', () => {
  if (!trying || !trying.move.best) return;
  const { move, before } = trying;
  showPosition({ ...before, label: `Velmar's move in place of ${move.san}` }, `Velmar's move in place of ${move.san}.`);
  divertMoves(tried);
  showViewedShapes('review', arrows(move).slice(1));
  tryText.textContent = `Velmar plays ${move.best.san} (${move.bestEval}), the line ${lineText(move.line)}.`;
});

function leaveTry() {
  if (!trying) return;
  trying = null;
  divertMoves(null);
  tryBox.hidden = true;
  document.getElementById('viewing').hidden = true;
  view(null);
}
tryBack.addEventListener('click', () => {
  leaveTry();
  marked.querySelector('.review-again')?.focus();
});

// ---- The game ---------------------------------------------------------------------

pageEvents.addEventListener('started', ({ detail }) => {
  if (running) running.cancelled = true;
  leaveTry();
  // The review stays with the game brought back after a reload; any other
  // game starts without one.
  if (!detail.resumed) {
    current = null;
    clearReview();
    statusLine.textContent = '';
  }
  render();
  updateButtons();
});
pageEvents.addEventListener('game', () => {
  levelNote();
  updateButtons();
});
// The try ends when another position is viewed, or the game again.
pageEvents.addEventListener('viewing', ({ detail }) => {
  if (trying && !ownView) {
    trying = null;
    divertMoves(null);
    tryBox.hidden = true;
  }
});
pageEvents.addEventListener('position', () => levelNote());

current = loadReview();
render();
updateButtons();

// For the tests.
window.velmarReview = {
  get running() { return !!running; },
  get completed() { return completed; },
  get result() { return current && current.result; },
  get begun() { return current && current.begun; },
};
