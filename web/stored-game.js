// The game kept in the browser across reloads: saved at each wait for input,
// at each line sent and when the page is hidden, and at start-up typed in
// again line by line. A reload while the program works on a line (a search)
// brings the game back to the wait before it, checked there, and types the
// line again.
import { terminal } from './terminal.js';
import { clearGame, loadGame, saveGame, textCheck } from './storage.js';
import { DEFAULT_LEVEL, game, newGame, startProgram, status } from './game.js';

let keepFailed = false;

// The game as it stands: the lines typed, the settings, the page's state and
// a check of the terminal's text (what the storage and a link carry). The
// check is of the text at the last wait with every line read (`checked`
// lines read there); the lines after it (one the program works on, a
// loaded game's still to type) are typed again after the check. Null
// before the first wait.
export function gameAsKept() {
  const { program, checkpoints, feeding } = game;
  const last = checkpoints[checkpoints.length - 1];
  if (!program || !last) return null;
  const rest = feeding && !feeding.verbatim ? feeding.lines.slice(feeding.next) : [];
  return {
    lines: [...program.lines.map((line) => line.slice(0, -1)), ...rest],
    checked: last.lines,
    loaded: game.loaded,
    level: game.level,
    side: game.side,
    check: textCheck(terminal.outputText.slice(0, last.output)),
    finished: game.finished,
    facts: game.facts,
    // The line entered and not sent yet (being read as algebraic input):
    // back in the terminal, to be sent again.
    unsent: game.unsent || undefined,
    page: game.hooks.pageState(),
  };
}

// The game as it stands, into the browser's storage: not during a take back
// (the game before it stays kept), nor while a kept game is typed in again
// (it is the one kept); while a loaded game is typed in, with its lines
// still to type.
export function keep() {
  const { feeding } = game;
  if (game.hiddenReplay || (feeding && feeding.verbatim)) return;
  const kept = gameAsKept();
  if (!kept) return;
  const failure = saveGame(kept);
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
  // The lines read at the check (all of them in a game kept before there was `checked`).
  const checked = Number.isInteger(stored.checked) && stored.checked >= 0 && stored.checked <= stored.lines.length
    ? stored.checked : stored.lines.length;
  startProgram([], {
    lines: stored.lines,
    verbatim: true,
    loaded: stored.loaded || null,
    facts: stored.facts || null,
    finished: stored.finished || '',
    check: {
      lines: checked,
      ok: () => {
        if (textCheck(terminal.outputText) === stored.check) return true;
        drop('the program is not the one that played it');
        return false;
      },
    },
    // The lines after the check typed again, the page's state as it was.
    done: () => {
      game.hooks.restorePageState(stored.page || null);
      if (typeof stored.unsent === 'string' && stored.unsent !== '' && !stored.unsent.includes('\n')) {
        terminal.setEdit(stored.unsent);
        status(`The line you had entered (${stored.unsent}) was not sent before the page went: it is back in the terminal, Enter sends it.`);
      }
      return true;
    },
  });
}
