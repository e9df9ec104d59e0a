// The terminal the program talks through: its output as printed, the line
// being typed after it, and the keys of a console line editor. A line
// entered goes to the handler set with onLine.
import { Terminal } from './vendor/xterm.js';
import { encoder } from './bytes.js';

const $ = (id) => document.getElementById(id);

export const term = new Terminal({
  cols: 80,
  rows: 30,
  convertEol: true,
  scrollback: 10000,
  fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
  fontSize: 14,
  cursorBlink: true,
  screenReaderMode: true,
  theme: { background: '#000000', foreground: '#d8d8d8' },
});
term.open($('terminal'));
// The field that takes the keys carries the terminal's name (a screen
// reader says it on reaching the field).
term.textarea.setAttribute('aria-label', "Velmar's console: type moves and commands, Enter sends the line");
// The terminal's own live region would read out every board diagram (or say
// that there is too much to read): the page announces moves in words instead
// (announce.js), and the terminal's rows stay there to read.
for (const region of $('terminal').querySelectorAll('.live-region')) {
  region.setAttribute('aria-live', 'off');
  region.setAttribute('aria-hidden', 'true');
}

// The line being typed is drawn after the program's output and taken away
// again when it is sent, so that the terminal holds exactly what the
// program printed (its echo shows the statement, as at the console).
const edit = { text: '', column: 0 };
let outputText = '';  // everything the program printed, as shown
let greetingAt = null; // when the first prompt was shown, after the page began to load
let lineHandler = () => {};
let held = null;       // keys typed while the page shows a move being typed
let pending = 0;       // writes the terminal has not drawn yet

// The terminal draws what it is given a moment later, in order: everything
// goes through this one stream, a reset too (RIS), so that nothing written
// before a reset can land after it.
function write(data) {
  pending += 1;
  term.write(data, () => { pending -= 1; });
}

// The program keeps the first 73 bytes of a line and drops the rest: what
// it will drop is shown dim. The line is kept within its row (a character
// beyond ASCII counted as two columns, the most it can take), its start
// given as "…" when it does not fit.
const LINE_BYTES = 73;
function editShown() {
  const chars = [...edit.text];
  const room = Math.max(2, term.cols - edit.column - 1);
  const width = (c) => (c < '\x80' ? 1 : 2);
  let used = chars.reduce((sum, c) => sum + width(c), 0);
  let start = 0;
  if (used > room) {
    while (used > room - 1) used -= width(chars[start++]);
  }
  let bytes = 0;
  let shown = start > 0 ? '…' : '';
  let dim = false;
  chars.forEach((c, i) => {
    bytes += encoder.encode(c).length;
    if (i < start) return;
    if (bytes > LINE_BYTES && !dim) {
      shown += '\x1b[2m';
      dim = true;
    }
    shown += c === '\t' ? ' ' : c;
  });
  return dim ? shown + '\x1b[22m' : shown;
}
// Spaces that end a line are not drawn past its row: the program pads some
// lines (its echo of a statement, to 75 columns), and on a row narrower
// than that the padding would wrap into a blank row under every echo.
// Spaces at the end of a write are drawn as far as the row goes, the rest
// held until the line goes on (they are drawn then, wrapping as they would
// have) or ends (they are dropped).
let column = 0;      // the cursor's column as drawn, 0 to cols (cols: the row is full)
let heldSpaces = 0;  // spaces not drawn at the end of the last write
function rowed(text) {
  const cols = term.cols;
  const advance = (n) => {
    for (let i = 0; i < n; i++) column = column >= cols ? 1 : column + 1;
  };
  let out = '';
  let spaces = heldSpaces;
  const room = () => Math.min(spaces, Math.max(0, cols - column));
  for (const c of text) {
    if (c === ' ') {
      spaces += 1;
      continue;
    }
    if (c === '\n') {
      out += ' '.repeat(room()) + c;
      spaces = 0;
      column = 0;
      continue;
    }
    out += ' '.repeat(spaces);
    advance(spaces);
    spaces = 0;
    out += c;
    if (c === '\r') column = 0;
    else if (c === '\t') advance(8 - (column % 8));
    else if (c >= ' ') advance(1);
  }
  const now = room();
  out += ' '.repeat(now);
  advance(now);
  heldSpaces = spaces - now;
  return out;
}

function eraseEdit() {
  if (edit.text === '') return '';
  return '\r' + (edit.column > 0 ? `\x1b[${edit.column}C` : '') + '\x1b[K';
}

export const terminal = {
  // What the program printed, shown after what it printed before.
  show(text) {
    const erase = eraseEdit();
    outputText += text;
    if (greetingAt === null && outputText.includes('Enter move')) greetingAt = performance.now();
    const shown = rowed(text);
    edit.column = column % term.cols;
    write(erase + shown + editShown());
  },
  // The line being typed.
  get editText() { return edit.text; },
  setEdit(text) {
    const erase = eraseEdit();
    edit.text = text;
    write(erase + editShown());
  },
  // Empties the terminal for another run of the program; `keepEdit` keeps
  // the line being typed. The reset is drawn in its turn: what was written
  // before it and is not drawn yet is wiped with the rest.
  reset(keepEdit = false) {
    write('\x1bc');
    outputText = '';
    if (!keepEdit) edit.text = '';
    edit.column = 0;
    column = 0;
    heldSpaces = 0;
  },
  // Whether the terminal shows everything written to it.
  get drawn() { return pending === 0; },
  get outputText() { return outputText; },
  get greetingAt() { return greetingAt; },
  // The terminal's lines as text, wrapped lines joined.
  text() {
    const buffer = term.buffer.active;
    const lines = [];
    for (let i = 0; i < buffer.length; i++) {
      const line = buffer.getLine(i);
      const text = line.translateToString(true);
      if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text; else lines.push(text);
    }
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return lines.join('\n');
  },
  // The terminal's rows as drawn: { text, wrapped } (wrapped: the row goes
  // on from the one before).
  rows() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i++) {
      const line = buffer.getLine(i);
      rows.push({ text: line.translateToString(true), wrapped: line.isWrapped });
    }
    return rows;
  },
  focus() { term.focus(); },
  get fontSize() { return term.options.fontSize; },
  get fittedTo() { return fittedTo; },
  // handler(line): a line entered with Enter.
  onLine(handler) { lineHandler = handler; },
  // While held, keys wait in order; release types them after what the page typed.
  hold() { if (held === null) held = []; },
  release() {
    const keys = held || [];
    held = null;
    for (const data of keys) typed(data);
  },
};

let fittedTo = null;  // the window's width the terminal last fitted itself to
// The column of the last line's end at this width, as the terminal wraps it.
function wrappedColumn() {
  const length = outputText.length - outputText.lastIndexOf('\n') - 1;
  return length === 0 ? 0 : ((length - 1) % term.cols) + 1;
}
// The rows: 30 at most, fewer where the screen is shorter than the
// terminal's place on the page needs, so that the line typed (the last
// row) is in view under the board on a phone, and beside it held sideways.
function fitRows() {
  const box = $('terminal');
  const screen = box.querySelector('.xterm-screen');
  const rowHeight = (screen && screen.offsetHeight / term.rows) || term.options.fontSize * 1.2;
  const top = box.getBoundingClientRect().top + window.scrollY;
  const room = window.innerHeight - top - (box.offsetHeight - (screen ? screen.offsetHeight : 0)) - 4;
  return Math.max(12, Math.min(30, Math.floor(room / rowHeight)));
}
function fitTerminal() {
  // 80 columns where they fit at a readable size; fewer on a phone, where
  // long lines wrap.
  const width = $('terminal').clientWidth - 8;
  const charWidth = 0.6;
  let size = Math.floor(width / 80 / charWidth);
  let cols = 80;
  // 12 px at least, legible on a phone.
  if (size < 12) {
    size = 12;
    cols = Math.max(20, Math.floor(width / (size * charWidth)));
  }
  size = Math.min(size, 15);
  if (term.options.fontSize !== size) term.options.fontSize = size;
  if (term.cols !== cols) {
    term.resize(cols, term.rows);
    column = wrappedColumn();
    heldSpaces = 0;
    edit.column = column % term.cols;
  }
  const rows = fitRows();
  if (term.rows !== rows) term.resize(term.cols, rows);
  fittedTo = window.innerWidth;
}
window.addEventListener('resize', fitTerminal);
fitTerminal();

// Keys as a console line editor takes them: Enter sends the line (a pasted
// text sends each of its lines), Backspace takes back a character, Ctrl-U
// (and Ctrl-C, which cannot interrupt the program here) drops the line.
// Other characters are typed as they are and sent as UTF-8, as a console
// sends them; cursor keys and other escape sequences are not typed.
function typed(data) {
  if (data.startsWith('\x1b')) return;
  if (held !== null) {
    held.push(data);
    return;
  }
  for (const ch of data.replace(/\r\n/g, '\r').replace(/\n/g, '\r')) {
    if (ch === '\r') {
      lineHandler(edit.text);
    } else if (ch === '\x7f' || ch === '\b') {
      terminal.setEdit([...edit.text].slice(0, -1).join(''));
    } else if (ch === '\x15' || ch === '\x03') {
      terminal.setEdit('');
    } else if (ch >= ' ' || ch === '\t') {
      terminal.setEdit(edit.text + ch);
    }
  }
}
term.onData(typed);

const accessKeys = new Map([...document.querySelectorAll('[accesskey]')].map((e) => [e.accessKey, e]));
let keyDown = false;
term.attachCustomKeyEventHandler((event) => {
  if (event.type === 'keydown') keyDown = true;
  if (event.type === 'keyup') keyDown = false;
  // Tab leaves the terminal, as it leaves any other field of the page.
  if (event.key === 'Tab') return false;
  // Alt with a control's access key works here too (the terminal would
  // take it for a Meta key).
  const control = event.altKey && !event.ctrlKey && !event.metaKey && accessKeys.get(event.key.toLowerCase());
  if (control) {
    if (event.type === 'keydown') {
      event.preventDefault();
      if (control.tagName === 'SELECT') control.focus(); else if (!control.disabled) control.click();
    }
    return false;
  }
  // Ctrl-C with a selection copies it (the browser's copy, which the
  // terminal fills in).
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'c' && term.hasSelection()) return false;
  return true;
});
// In its screen-reader mode the terminal takes typed characters from key
// events only; text that comes without a key (an input method's or the
// system's character picker, dictation) is taken here.
term.textarea.addEventListener('input', (event) => {
  if (!keyDown && !event.isComposing && event.inputType === 'insertText' && event.data) typed(event.data);
});
term.textarea.addEventListener('blur', () => { keyDown = false; });
