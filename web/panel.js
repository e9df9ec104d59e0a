// What the views beside the board share: a panel of its own in #panels (a
// disclosure with a heading line), elements built from a short description,
// square names, and the arrows each view draws on the board.
import { board } from './board.js';
import { pageEvents } from './events.js';

// el('p', { class: 'x', text: 'Hi' }, child, ...): an element. Attributes
// go in as given; `text` is the text content; children are elements or text.
export function el(tag, attributes = {}, ...children) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'text') element.textContent = value;
    else if (value !== false && value !== null && value !== undefined) element.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children) element.append(child);
  return element;
}

// A panel in #panels: a <details> with its summary; returns its body.
export function panel(id, summary) {
  const body = el('div', { class: 'panel-body' });
  const details = el('details', { id, class: 'panel', 'aria-labelledby': `${id}-summary` },
    el('summary', { id: `${id}-summary`, text: summary }), body);
  document.getElementById('panels').append(details);
  return body;
}

// a1 .. h8 in square order (a1 = 0, h8 = 63), as the program numbers them.
export const SQUARES = Array.from({ length: 64 }, (_, i) => String.fromCharCode(97 + (i % 8)) + (1 + Math.floor(i / 8)));

// The arrows of several views on one board: each view sets its own list,
// and the board shows them together; what the rest of the page sets on the
// board (the hint's arrow) is one more list, so that no one's replace the
// others'. On 'position' every list goes, and the views set theirs again.
// While the move list shows an earlier position, they wait.
const owners = new Map();
let viewing = false;
const setBoardShapes = board.setAutoShapes.bind(board);
// A view may draw on a position it shows (viewed shapes), until the
// position viewed changes.
const viewedOwners = new Map();
function drawShapes() { setBoardShapes(viewing ? [...viewedOwners.values()].flat() : [...owners.values()].flat()); }
export function showViewedShapes(owner, shapes) {
  viewedOwners.set(owner, shapes);
  drawShapes();
}
board.setAutoShapes = (shapes) => showShapes('page', shapes);
export function showShapes(owner, shapes) {
  owners.set(owner, shapes);
  drawShapes();
}
pageEvents.addEventListener('position', () => owners.clear());
pageEvents.addEventListener('viewing', ({ detail }) => {
  viewing = !!detail;
  viewedOwners.clear();
  drawShapes();
});
