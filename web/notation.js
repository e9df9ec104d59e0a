// Moves in the notation players use. A line that the program refuses but
// that reads as one legal move in algebraic notation (Nc3, exd5, e8=Q,
// e2e4, e7e8q) is typed into the program as the program's own descriptive
// text for that move instead, with a line under the terminal that says so;
// an ambiguous or illegal one is typed as it is, and the line says why.
// The module works it out (its move reader, its move list, the record's
// SAN). With the setting off, a refused line that reads as a legal move
// only gets a line saying how Velmar writes it.
import { pageEvents } from './events.js';
import { game } from './game.js';
import { terminal } from './terminal.js';

const $ = (id) => document.getElementById(id);
const help = $('notation-help');
let typed = null;  // the player's last line: { line, snapshot, output }
let note = null;   // the line under the terminal for the line about to be typed: { line, text }

const REFUSED = /Syntax error\.|Illegal move|Invalid Command/;

export const notation = {
  get algebraic() { return $('algebraic').checked; },
  set algebraic(on) { $('algebraic').checked = !!on; },
};

// What is typed for a line: its descriptive text where it is an algebraic
// move the program would refuse.
game.hooks.lineFilter = async (line) => {
  note = null;
  if (!notation.algebraic || !game.shown || !/^\s*\S{2,12}\s*$/.test(line)) return line;
  // The line is read where the program next waits: a line typed while it
  // works (Velmar thinking, lines typed before) waits for that, with the
  // keys after it. Into a paused listing it goes as it is.
  const program = await idle();
  if (!program || terminal.outputText.endsWith(' Pausing \n')) return line;
  const answer = await game.analyst.ask('algebraicInput', game.shown.state, line);
  if (!answer) return line;
  if (answer.kind === 'move') {
    note = { line: answer.text, text: `${line.trim()} typed as ${answer.text} (${answer.san}).` };
    return answer.text;
  }
  if (answer.kind === 'refused') {
    const reason = answer.reason.startsWith(line.trim()) ? answer.reason : `${line.trim()}: ${answer.reason}`;
    note = { line, text: `${reason}.` };
  }
  return line;
};

// The program, once it waits with all its input read (at once if it does);
// null when it has ended or another run has begun.
function idle() {
  const program = game.program;
  const ready = () => program.alive && program.waiting && program.consumed === program.sent && game.program === program;
  if (!program || !program.alive) return Promise.resolve(null);
  if (ready()) return Promise.resolve(program);
  return new Promise((resolve) => {
    const check = () => {
      if (game.program !== program || !program.alive) done(null);
      else if (ready()) done(program);
    };
    const done = (value) => {
      for (const name of ['waiting', 'started', 'ended']) pageEvents.removeEventListener(name, check);
      resolve(value);
    };
    for (const name of ['waiting', 'started', 'ended']) pageEvents.addEventListener(name, check);
  });
}

pageEvents.addEventListener('line', ({ detail }) => {
  typed = detail;
  help.textContent = note && note.line === detail.line ? note.text : '';
  if (note) typed = null;  // said already
  note = null;
});
pageEvents.addEventListener('started', () => { typed = null; help.textContent = ''; });
pageEvents.addEventListener('waiting', async () => {
  if (!typed || !typed.snapshot) return;
  const { line, snapshot, output } = typed;
  typed = null;
  if (!REFUSED.test(terminal.outputText.slice(output))) return;
  const answer = await game.analyst.ask('algebraic', snapshot.state, line).catch(() => null);
  if (!answer || !answer.move || !answer.move.text) return;
  help.textContent = `${line.trim()} is ${answer.move.text} here: Velmar reads descriptive notation (see Help).`;
});
