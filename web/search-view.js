// The last search drawn: after each computer move, the analyst repeats the
// program's own search on the position it searched, with the variables it
// had then, and this view lays out what came back: the root moves in the
// order the root list ends in, with the values they backed up in the last
// iteration; the principal variation as arrows and in the program's
// notation; and each iteration's depth, moves made and score as a chart.
// It is checked against the move the program played (and its "Nodes" and
// "Score"). The hint shows the same for the position on the board.
import { pageEvents } from './events.js';
import { game } from './game.js';
import { el, panel, showShapes } from './panel.js';

const body = panel('search-panel', 'Last search (PS, TR)');
const heading = el('p', { id: 'search-heading', 'aria-live': 'polite', text: 'No search yet: the view fills after the computer\'s move or a hint.' });
const check = el('p', { id: 'search-check' });
const pvText = el('p', { id: 'search-pv' });
const showPv = el('input', { type: 'checkbox', id: 'search-arrows', checked: true });
const chart = el('div', { id: 'search-chart' });
const roots = el('table', { id: 'search-roots', class: 'numbers' });
// The root list scrolls in a box of its own, by keyboard too.
const rootsBox = el('div', { class: 'scroll-box', tabindex: '0', role: 'region', 'aria-label': 'Root moves' }, roots);
body.append(heading, check, pvText, el('label', {}, showPv, ' Draw the principal variation on the board'), chart, rootsBox);

let last = null;       // the last search drawn: { answer, before, after, kind, played, fen }
let pending = null;    // the position the program is searching, as it began
let queue = Promise.resolve();

const boundText = (r) => (r.value === null ? '—' : r.bound === 'upper' ? `≤ ${r.value}` : r.bound === 'lower' ? `≥ ${r.value}` : String(r.value));

function pvLine(pv) {
  return pv.map((m) => `${m.side === 'w' ? 'White' : 'Black'} ${m.notation}`).join(', ');
}

function drawChart(iterations) {
  chart.replaceChildren();
  if (!iterations.length) return;
  // Drawn at the size it is shown (one unit a pixel), so that its labels
  // keep their 12 px; drawn again when the width changes.
  chartWidth = chart.clientWidth;
  const w = Math.round(Math.min(360, Math.max(240, chartWidth || 300))), h = 110, pad = 24;
  const scores = iterations.map((it) => it.score);
  const top = Math.max(...scores, 0), bottom = Math.min(...scores, 0);
  const span = Math.max(top - bottom, 1);
  const maxNodes = Math.max(...iterations.map((it) => it.nodes), 1);
  const x = (i) => pad + (i + 0.5) * ((w - 2 * pad) / iterations.length);
  const y = (score) => 8 + (top - score) * ((h - pad - 8) / span);
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${w} ${h}`);
  svg.setAttribute('width', w);
  svg.setAttribute('height', h);
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-labelledby', 'search-chart-title');
  const shape = (tag, attributes) => {
    const node = document.createElementNS(ns, tag);
    for (const [k, v] of Object.entries(attributes)) node.setAttribute(k, v);
    svg.append(node);
    return node;
  };
  shape('title', { id: 'search-chart-title' }).textContent =
    'Iterations: ' + iterations.map((it) => `depth ${it.depth}, ${it.nodes} moves made, score ${it.score}`).join('; ');
  const barWidth = (w - 2 * pad) / iterations.length * 0.6;
  iterations.forEach((it, i) => {
    const barHeight = (it.nodes / maxNodes) * (h - pad - 8);
    shape('rect', { x: x(i) - barWidth / 2, y: h - pad - barHeight, width: barWidth, height: barHeight, class: 'chart-nodes' });
    const label = shape('text', { x: x(i), y: h - pad + 12, 'text-anchor': 'middle', class: 'chart-label' });
    label.textContent = String(it.depth);
  });
  shape('line', { x1: pad, x2: w - pad, y1: y(0), y2: y(0), class: 'chart-zero' });
  shape('polyline', { points: iterations.map((it, i) => `${x(i)},${y(it.score)}`).join(' '), class: 'chart-score' });
  iterations.forEach((it, i) => shape('circle', { cx: x(i), cy: y(it.score), r: 3, class: 'chart-score-dot' }));
  const caption = el('p', { class: 'panel-note', text: 'Bars: moves made by the end of each depth (of the budget FNODEL); line: the score after it.' });
  const rows = iterations.map((it) => el('tr', {}, el('th', { scope: 'row', text: String(it.depth) }), el('td', { text: String(it.nodes) }), el('td', { text: String(it.score) })));
  const table = el('table', { class: 'numbers', id: 'search-iterations' },
    el('caption', { text: 'Iterations' }),
    el('tr', {}, el('th', { scope: 'col', text: 'Depth' }), el('th', { scope: 'col', text: 'Moves made' }), el('th', { scope: 'col', text: 'Score' })),
    ...rows);
  chart.append(svg, caption, table);
}

let chartWidth = 0;
const redrawChart = () => {
  if (!last || chart.clientWidth === 0 || chart.clientWidth === chartWidth) return;
  drawChart(last.answer.iterations);
};
window.addEventListener('resize', redrawChart);
body.closest('details')?.addEventListener('toggle', redrawChart);

function drawArrows() {
  if (!last || !last.answer.move || !showPv.checked || !game.shown) {
    showShapes('search', []);
    return;
  }
  // On the position searched (a hint), the whole line; on the position after
  // the program's move, the line from there on.
  let pv = null;
  if (game.shown.state === last.before) pv = last.answer.pv;
  else if (last.after && game.shown.state === last.after) pv = last.answer.pv.slice(1);
  if (!pv) {
    showShapes('search', []);
    return;
  }
  const brushes = ['paleGreen', 'paleRed'];
  showShapes('search', pv.slice(0, 6).map((m, i) => ({ orig: m.from, dest: m.to, brush: brushes[i % 2] })));
}

function draw() {
  const { answer, kind, played } = last;
  body.dataset.kind = kind;
  // For the tests: the position after the move searched for.
  body.dataset.fen = last.fen || '';
  if (!answer.move) {
    heading.textContent = 'The search found no legal move: the game is over.';
    roots.replaceChildren();
    chart.replaceChildren();
    pvText.textContent = '';
    check.textContent = '';
    drawArrows();
    return;
  }
  const side = answer.pv.length && answer.pv[0].side === 'b' ? 'Black' : 'White';
  heading.textContent = `${kind === 'hint' ? 'Hint: the search' : `The search for ${side}'s move`} chose ${answer.notation}` +
    ` (${answer.move.from}-${answer.move.to}), score ${answer.score}, ${answer.nodes} moves made.`;
  body.dataset.move = answer.move.from + answer.move.to + answer.move.promotion;
  body.dataset.notation = answer.notation;
  body.dataset.score = answer.score;
  body.dataset.nodes = answer.nodes;
  if (kind === 'move') {
    const same = played === answer.move.from + answer.move.to;
    body.dataset.check = same ? 'same' : 'different';
    check.textContent = same
      ? `The program played the same move, ${played.slice(0, 2)}-${played.slice(2)}.`
      : `The program played ${played.slice(0, 2)}-${played.slice(2)}: the repeat of its search differs.`;
  } else {
    delete body.dataset.check;
    check.textContent = 'Not played: the program plays it on GO with these variables.';
  }
  pvText.textContent = `Principal variation: ${pvLine(answer.pv)}.`;
  roots.replaceChildren(
    el('caption', { text: 'Root moves, best first, with the values they backed up in the last iteration (≤: at most, the search only showed it no better)' }),
    el('tr', {}, el('th', { scope: 'col', text: 'Move' }), el('th', { scope: 'col', text: 'Squares' }), el('th', { scope: 'col', text: 'Value' })),
    ...answer.roots.map((r) => el('tr', {},
      el('th', { scope: 'row', text: r.notation }),
      el('td', { text: `${r.from}-${r.to}` }),
      el('td', { text: boundText(r) }))),
  );
  drawChart(answer.iterations);
  drawArrows();
}

// One search at a time in the analyst, in the order asked. While the view
// is closed only the latest request is kept, and worked out once it opens:
// the analyst then stays free for the board. A hint's search comes done.
const details = body.closest('details');
let waitingRequest = null;
function analyse(before, variables, kind, after = null, played = null, fen = null, answer = null) {
  if (!details.open) {
    waitingRequest = [before, variables, kind, after, played, fen, answer];
    return queue;
  }
  if (answer) {
    queue = queue.then(() => {
      last = { answer, before, after, kind, played, fen };
      draw();
    });
    return queue;
  }
  queue = queue.then(async () => {
    const answer = await game.analyst.ask('search', before, variables);
    if (!answer) return;
    last = { answer, before, after, kind, played, fen };
    draw();
  }).catch(() => {});
  return queue;
}

// The computer's turn prints " Thinking....." and flushes it before its
// search: the snapshot with it is the position and the variables searched.
pageEvents.addEventListener('output', ({ detail }) => {
  if (detail.snapshot && detail.text.includes(' Thinking.....')) pending = detail.snapshot;
});
pageEvents.addEventListener('position', ({ detail }) => {
  if (pending && detail.lastMove && detail.state !== pending.state) {
    const searched = pending;
    pending = null;
    analyse(searched.state, searched.variables, 'move', detail.state, detail.lastMove, detail.fen);
  } else {
    drawArrows();
  }
});
// A search that found no move ends without a position of its own.
pageEvents.addEventListener('waiting', () => { pending = null; });
pageEvents.addEventListener('hint', ({ detail: { snapshot, answer } }) => {
  analyse(snapshot.state, snapshot.variables, 'hint', null, null, null, answer);
});
showPv.addEventListener('change', drawArrows);
details.addEventListener('toggle', () => {
  if (!details.open || !waitingRequest) return;
  const request = waitingRequest;
  waitingRequest = null;
  analyse(...request);
});
