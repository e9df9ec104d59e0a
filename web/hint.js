// The hint: the move Velmar would play here, without playing it.
import { board } from './board.js';
import { emit } from './events.js';
import { game, updateControls } from './game.js';

const $ = (id) => document.getElementById(id);

export let hintBusy = false;
export let hintsAsked = 0;  // searches asked for, for the tests

// The move Velmar would play here; a second request while one searches is
// ignored, so that the board never waits for more than one hint. The
// search is the one the last-search view draws ('hint' event), so that the
// analyst searches once for both.
export async function hint() {
  if (!game.shown || hintBusy) return;
  const asked = game.shown;
  hintBusy = true;
  hintsAsked += 1;
  updateControls();
  $('hint').setAttribute('aria-busy', 'true');
  $('hint-text').textContent = 'Velmar is thinking about a hint…';
  let answer = null;
  try {
    answer = await game.analyst.ask('search', asked.state, asked.variables);
  } finally {
    hintBusy = false;
    $('hint').removeAttribute('aria-busy');
    updateControls();
  }
  if (game.shown.state !== asked.state) return;
  if (answer) emit('hint', { snapshot: asked, answer });
  if (!answer || !answer.move) {
    $('hint-text').textContent = 'No move to hint: the game is over.';
    return;
  }
  $('hint-text').textContent = `Hint: Velmar would play ${answer.move.text} here (${answer.move.from}-${answer.move.to}).`;
  $('hint-text').dataset.announcement = answer.announcement;
  board.setAutoShapes([{ orig: answer.move.from, dest: answer.move.to, brush: 'green' }]);
}
