// What the page keeps with the game beside the lines typed (in the browser's
// storage and in a link): the clock, a result the page gave, and the sound
// and notation settings.
import { game } from './game.js';
import { keep } from './stored-game.js';
import { clockState, restoreClock } from './time-control.js';
import { restoreResult, resultState } from './results.js';
import { sound } from './sound.js';
import { notation } from './notation.js';

const $ = (id) => document.getElementById(id);

game.hooks.pageState = () => ({
  clock: clockState(),
  result: resultState(),
  sound: sound.on,
  algebraic: notation.algebraic,
});

game.hooks.restorePageState = (state) => {
  const page = state && typeof state === 'object' ? state : {};
  if (typeof page.sound === 'boolean') {
    sound.on = page.sound;
    $('sound').checked = page.sound;
  }
  if (typeof page.algebraic === 'boolean') notation.algebraic = page.algebraic;
  restoreClock(page.clock);
  restoreResult(page.result);
};

for (const id of ['sound', 'algebraic']) $(id).addEventListener('change', () => keep());
