// Take back: to an earlier wait for input of the program's run, by the
// module's state kept at that wait or, where it was not kept, by a fresh
// run given the same input unseen.
import { Program } from './instances.js';
import { ConsoleDecoder } from './bytes.js';
import { terminal } from './terminal.js';
import { emit } from './events.js';
import { busy, follow, game, liveHandlers, send, status, updateBoard, updateControls } from './game.js';
import { closePromotion, endPendingMove } from './board-moves.js';
import { keep } from './stored-game.js';

// Where a take-back goes: the latest wait for input at least two moves back
// in the game the record is at (a new game or a set-up begins another one,
// so there is nothing to take back right after it); with only one move to
// take back, the latest wait before it. Statements typed after that wait
// (switches, variables) are taken back with the moves. `plies`: to the
// latest wait at or before that many plies of the game instead.
export function takeBackTarget(plies = null) {
  const { program, checkpoints } = game;
  if (!program || !program.alive || !program.waiting || checkpoints.length < 2 || busy()) return null;
  const now = checkpoints[checkpoints.length - 1].snapshot;
  let oneBack = null;
  for (let j = checkpoints.length - 2; j >= 0; j--) {
    const then = checkpoints[j].snapshot;
    if (then.game !== now.game || then.plies >= now.plies) continue;
    if (plies !== null) {
      if (then.plies <= plies) return j;
      continue;
    }
    if (then.plies <= now.plies - 2) return j;
    if (oneBack === null) oneBack = j;
  }
  return oneBack;
}

// A lone GO n between the wait taken back to and now played more than the
// move pair: the take back types GO with two fewer, so that it ends with
// the same side to move after the same moves, less the last two.
function shorterGo(target) {
  const then = game.checkpoints[target];
  const now = game.checkpoints[game.checkpoints.length - 1];
  const lines = game.program.lines.slice(then.lines, now.lines);
  const played = now.snapshot.plies - then.snapshot.plies;
  const go = lines.length === 1 && /^ *GO +(\d+) *\n$/i.exec(lines[0]);
  return go && played > 2 ? `GO ${played - 2}` : null;
}

// Takes back to the wait `target` (takeBackTarget's), then types `after`.
// The program is deterministic: its state at that wait is the one a fresh
// run given the same input up to there reaches. The worker keeps the
// module's state at each wait and goes back to it; where it cannot, a fresh
// run replays the input unseen and then takes the place of the present one.
export function takeBack(target = takeBackTarget(), after = undefined) {
  if (target === null) return;
  if (after === undefined) after = shorterGo(target);
  closePromotion();
  endPendingMove();
  game.viewing = null;
  const point = game.checkpoints[target];
  const program = game.program;
  const settle = (snapshot) => {
    game.hiddenReplay = null;
    game.checkpoints = game.checkpoints.slice(0, target + 1);
    status('');
    // The strength is the page's setting, not part of the game: it stays.
    const chosen = game.level;
    follow(snapshot);
    if (game.level !== chosen) send(`LE FNODEL ${chosen}`);
    // Back among a loaded game's moves: the computer's replies go on again.
    const { loaded } = game;
    if (loaded && point.lines > loaded.from && point.lines <= loaded.to) {
      game.loaded = { from: loaded.from, to: game.program.lines.length };
      send('SW RE ON');
    }
    if (after) send(after);
    keep();
    emit('takenBack', snapshot);
    terminal.focus();
  };
  game.hiddenReplay = { restoring: true };
  updateBoard();
  program.restore(point.consumed).then((snapshot) => {
    if (game.program !== program) return;
    if (snapshot) {
      program.lines = program.lines.slice(0, point.lines);
      const text = terminal.outputText.slice(0, point.output);
      terminal.reset(true);
      terminal.show(text);
      settle(snapshot);
    } else {
      replayTo(target, settle);
    }
  });
}

function replayTo(target, settle) {
  const keepBytes = game.checkpoints[target].consumed;
  const lines = game.program.lines.slice(0, game.checkpoints[target].lines).map((line) => line.slice(0, -1));
  const decoder = new ConsoleDecoder();
  let text = '';
  const replay = new Program({
    output(p, b) { text += decoder.decode(b); },
    ready() {},
    waiting(p, consumed, snapshot) {
      if (game.hiddenReplay !== replay || consumed !== keepBytes) return;
      game.program.stop();
      game.program = replay;
      p.handlers = liveHandlers;
      p.decoder = decoder;
      terminal.reset(true);
      terminal.show(text);
      settle(snapshot);
    },
    exit() { status('The take-back run ended early.'); game.hiddenReplay = null; updateControls(); },
    failed(p, message) { status(`Take back failed: ${message}`); game.hiddenReplay = null; updateControls(); },
  });
  game.hiddenReplay = replay;
  for (const line of lines) replay.send(line);
  status(`Taking back: the program replays ${lines.length} input line${lines.length === 1 ? '' : 's'}…`);
  updateBoard();
}
