// The game kept in the browser across reloads: saved at each wait for input,
// at each line sent and when the page is hidden, and at start-up typed in
// again line by line. A reload while the program works on a line (a search)
// brings the game back to the wait before it, checked there, and types the
// line again.
import { terminal } from './terminal.js';
import { clearGame, loadGame, saveGame, textCheck } from './storage.js';
import { DEFAULT_LEVEL, game, newGame, startProgram, status } from './game.js';

let keepFailed = false;

// The game as it stands, into the browser's storage.
export function keep() {
  const { program, checkpoints, feeding } = game;
  // Not during a take back (the game before it stays kept), nor while a
  // kept game is typed in again (it is the one kept); while a loaded game
  // is typed in, its lines still to type are kept with it.
  if (!program || game.hiddenReplay || (feeding && feeding.verbatim)) return;
  const rest = feeding ? feeding.lines.slice(feeding.next) : [];
  // The last wait with every line read, and the text the program had
  // printed there; before the first, nothing to keep.
  const last = checkpoints[checkpoints.length - 1];
  if (!last) return;
  const checked = last.lines;
  const text = terminal.outputText.slice(0, last.output);
  const failure = saveGame({
    lines: [...program.lines.map((line) => line.slice(0, -1)), ...rest],
    checked,
    loaded: game.loaded,
    level: game.level,
    side: game.side,
    check: textCheck(text),
    finished: game.finished,
    facts: game.facts,
  });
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
  game.level = stored.level;
  game.side = stored.side;
  const checked = stored.checked === undefined ? stored.lines.length : stored.checked;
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
    // The lines after the check, typed again, have their answers now.
    done: () => true,
  });
}
