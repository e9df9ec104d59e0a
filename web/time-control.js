// The clock in play: the time control chosen (a new game begins with it),
// both clocks shown and said on request, the side to move's clock running
// from the game's first move, the flag's fall ending the game, and
// Velmar's node budget for each move set from its remaining time, typed
// into the program as `LE FNODEL n` at the player's turn.
import { CONTROLS, ChessClock, controlById, formatTime, nodeBudget, readClockState, speed, spokenTime } from './clock.js';
import { pageEvents } from './events.js';
import { sideToMove } from './board.js';
import { busy, game, newGame, send, status } from './game.js';
import { flagFell, resultStands } from './results.js';

const $ = (id) => document.getElementById(id);
const FNODEL = 3;
const select = $('time-control');
for (const control of CONTROLS) {
  const option = document.createElement('option');
  option.value = control.id;
  option.textContent = control.label;
  select.append(option);
}

export const timing = {
  control: '',    // the control chosen: a new game starts with it
  clock: null,
  plies: null,    // the plies of the game at the last position followed
  thinking: null, // when Velmar's clock began to run (the browser's time), for its speed
  velmarSpent: [], // the time each of Velmar's moves of this game took on its clock
};

const velmarSide = () => (game.side === 'white' ? 'black' : 'white');

function freshClock() {
  if (timing.clock) timing.clock.dispose();
  timing.clock = new ChessClock(controlById(timing.control), (side) => {
    render();
    flagFell(side);
  });
  timing.clock.onTick = render;
  timing.plies = null;
  timing.velmarSpent = [];
  render();
}

function render() {
  const { clock } = timing;
  $('clocks').hidden = !clock || !clock.timed;
  if (!clock || !clock.timed) return;
  for (const side of ['white', 'black']) {
    const element = $(`clock-${side}`);
    const left = clock.remaining(side);
    element.querySelector('.clock-time').textContent = formatTime(left);
    element.classList.toggle('running', clock.running === side);
    element.classList.toggle('low', left < 10000);
    const who = side === game.side ? 'you' : 'Velmar';
    element.querySelector('.clock-side').textContent = `${side === 'white' ? 'White' : 'Black'} (${who})`;
    element.setAttribute('aria-label', `${side === 'white' ? 'White' : 'Black'}'s clock (${who}): ${spokenTime(left)}`);
    // The player's clock below Velmar's, as the board has the player below.
    element.style.order = side === game.side ? 2 : 1;
  }
}

// Both clocks in words, into the status line (a polite live region).
export function sayClocks() {
  const { clock } = timing;
  if (!clock || !clock.timed) {
    status('The game is untimed: choose a clock for a timed game.');
    return;
  }
  const part = (side) => `${side === 'white' ? 'White' : 'Black'} ${spokenTime(clock.remaining(side))}`;
  const running = clock.running ? ` ${clock.running === 'white' ? 'White' : 'Black'}'s clock is running.` : '';
  status(`Clocks: ${part(game.side)} for you, ${part(velmarSide())} for Velmar.${running}`);
}
$('say-clocks').addEventListener('click', sayClocks);

select.addEventListener('change', () => {
  timing.control = select.value;
  newGame();
});

// Which clock runs: the side to move's, from the game's first move on;
// none once the game is over or while the page types a game in.
function follow(snapshot) {
  const { clock } = timing;
  if (!clock || !clock.timed || busy() || !snapshot) return;
  const over = resultStands() || game.finished || (game.moves && game.moves.moves.length === 0 && game.shown === snapshot);
  if (over || !game.program || !game.program.alive) {
    clock.stop();
    render();
    return;
  }
  const side = sideToMove(snapshot);
  const moved = timing.plies !== null && snapshot.plies > timing.plies;
  timing.plies = snapshot.plies;
  if (snapshot.plies === 0) return;
  const before = clock.running;
  clock.run(side, moved);
  if (before === velmarSide() && side !== before && clock.spent) timing.velmarSpent.push(clock.spent.ms);
  // Velmar's speed, from how long its moves take in the browser.
  if (before !== side) {
    if (side === velmarSide()) timing.thinking = { at: performance.now(), fnodel: snapshot.variables[FNODEL] };
    else if (timing.thinking) {
      speed.learn(timing.thinking.fnodel, performance.now() - timing.thinking.at);
      timing.thinking = null;
    }
  }
  render();
}
pageEvents.addEventListener('position', ({ detail }) => follow(detail));
pageEvents.addEventListener('moves', ({ detail }) => follow(detail.snapshot));
pageEvents.addEventListener('result', () => {
  if (timing.clock) timing.clock.stop();
  render();
});

// Velmar's budget for its next move: at each wait for the player's move,
// from Velmar's time left (which stands still while the player thinks).
function budgetLine() {
  const { clock } = timing;
  if (!clock || !clock.timed || clock.flagged) return null;
  const budget = String(nodeBudget(clock.remaining(velmarSide()), clock.increment, Number(game.level) || 25000));
  // Below the strength it is the clock's, which the strength setting does not follow.
  if (budget !== game.level) game.budgets.add(budget);
  return budget;
}
pageEvents.addEventListener('waiting', ({ detail: snapshot }) => {
  if (!snapshot || busy() || resultStands() || sideToMove(snapshot) !== game.side) return;
  if (!game.program || !game.program.alive) return;
  const budget = budgetLine();
  if (budget && budget !== String(snapshot.variables[FNODEL])) send(`LE FNODEL ${budget}`);
});
// As Black, Velmar's first move has its budget too.
game.hooks.openingLines = () => {
  if (!timing.clock || timing.control !== timing.clock.control.id) freshClock();
  const budget = budgetLine();
  return budget && budget !== game.level ? [`LE FNODEL ${budget}`] : [];
};

// Each run of the program has clocks of its own; a game typed in again
// has its clocks back when it is all in (restoreClock).
pageEvents.addEventListener('started', ({ detail }) => {
  freshClock();
  // A new game starts from no move; a game typed in is followed from its end.
  timing.plies = detail.fed ? null : 0;
});

// Kept with the game: the control and both clocks.
export function clockState() {
  return timing.clock && timing.clock.timed ? timing.clock.state() : { control: '' };
}
export function restoreClock(state) {
  const valid = readClockState(state);
  timing.control = valid ? valid.control : '';
  select.value = timing.control;
  freshClock();
  // The clocks as they were kept, the one that ran running again (the time
  // the page was closed does not count); the next position followed is
  // no move of its own.
  if (valid) timing.clock.restore(valid);
  timing.plies = null;
  render();
}
