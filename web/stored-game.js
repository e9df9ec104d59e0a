// The game kept in the browser across reloads: saved at each wait for input
// and when the page is hidden, and at start-up typed in again line by line.
import { terminal } from './terminal.js';
import { clearGame, loadGame, saveGame, textCheck } from './storage.js';
import { DEFAULT_LEVEL, busy, game, newGame, startProgram, status } from './game.js';

let keepFailed = false;

// The game as it stands: the lines typed, the settings, the page's state and
// a check of the terminal's text (what the storage and a link carry).
export function gameAsKept() {
  const { program } = game;
  return {
    lines: program.lines.map((line) => line.slice(0, -1)),
    loaded: game.loaded,
    level: game.level,
    side: game.side,
    check: textCheck(terminal.outputText),
    page: game.hooks.pageState(),
  };
}

// The game as it stands, into the browser's storage.
export function keep() {
  const { program } = game;
  if (!program || busy()) return;
  const failure = saveGame(gameAsKept());
  if (failure && !keepFailed) {
    keepFailed = true;
    status(`This game cannot be kept in the browser (${failure}): a reload will start a new one.`);
  }
}
window.addEventListener('pagehide', keep);

// At start-up: the stored game, typed in again line by line, or a new game.
export function resumeOrStart() {
  const stored = loadGame();
  if (!stored) {
    newGame();
    return;
  }
  const drop = (reason) => {
    clearGame();
    game.level = DEFAULT_LEVEL;
    newGame();
    status(`The game kept in this browser could not be brought back (${reason}); a new game begins.`);
  };
  if (stored.error) {
    drop(stored.error);
    return;
  }
  typeIn(stored, drop);
}

// A kept game (gameAsKept's) typed in again line by line; `drop(reason)`
// where it does not come back the same.
export function typeIn(stored, drop) {
  game.level = stored.level;
  game.side = stored.side;
  startProgram([], {
    lines: stored.lines,
    verbatim: true,
    loaded: stored.loaded || null,
    done: () => {
      if (textCheck(terminal.outputText) !== stored.check) {
        drop('the program is not the one that played it');
        return false;
      }
      game.hooks.restorePageState(stored.page || null);
      return true;
    },
  });
}
