// Help for the notation where it is needed: a line the program refused
// that reads as a legal move in algebraic notation (e4, Nf3, e2e4) gets a
// line under the terminal saying how Velmar writes that move, from the
// program's own move text.
import { pageEvents } from './events.js';
import { game } from './game.js';
import { terminal } from './terminal.js';

const help = document.getElementById('notation-help');
let typed = null;  // the player's last line: { line, snapshot, output }

const REFUSED = /Syntax error\.|Illegal move|Invalid Command/;

pageEvents.addEventListener('line', ({ detail }) => {
  typed = detail;
  help.textContent = '';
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
