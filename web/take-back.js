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

// The latest wait for input at or before `plies` plies of the game the
// record is at (a new game or a set-up begins another one, so there is
// nothing to take back right after it): the move list's "take back to
// here". Without `plies`: where Take back goes (takeBackPlan's).
export function takeBackTarget(plies = null) {
  if (plies === null) {
    const plan = takeBackPlan();
    return plan ? plan.target : null;
  }
  const { checkpoints } = game;
  if (!canTakeBack()) return null;
  const now = checkpoints[checkpoints.length - 1].snapshot;
  for (let j = checkpoints.length - 2; j >= 0; j--) {
    const then = checkpoints[j].snapshot;
    if (then.game === now.game && then.plies < now.plies && then.plies <= plies) return j;
  }
  return null;
}

const canTakeBack = () => {
  const { program, checkpoints } = game;
  return !!program && program.alive && program.waiting && checkpoints.length >= 2 && !busy();
};

// The side to move k plies after a snapshot's position.
const sideAfter = (snapshot, k) => {
  const side = snapshot.fen.split(' ')[1];
  return k % 2 === 0 ? side : side === 'w' ? 'b' : 'w';
};

// Where Take back goes, and what it types there: { target, after } or null.
// Back to the player's last move: to the wait before it, where Velmar
// answered it with one move at most (its reply, or none after the player's
// own mate or stalemate). Otherwise (Velmar played on, GO n; a loaded
// game's moves, which nobody typed here) back to the latest position with
// the player's side to move: a wait, or inside a lone GO n the same GO with
// fewer moves from the wait before it, so that the terminal shows what the
// program prints for that. Statements typed after that wait (switches,
// variables) are taken back with the moves.
export function takeBackPlan() {
  if (!canTakeBack()) return null;
  const { checkpoints, program, movers } = game;
  const nowPoint = checkpoints[checkpoints.length - 1];
  const now = nowPoint.snapshot;
  const earlier = (j) => checkpoints[j].snapshot.game === now.game && checkpoints[j].snapshot.plies < now.plies;
  const who = movers.game === now.game ? movers.who : [];
  let mine = -1;
  for (let i = now.plies - 1; i >= 0 && mine < 0; i--) if (who[i] === 'You') mine = i;
  if (mine >= 0 && now.plies - mine <= 2) {
    for (let j = checkpoints.length - 2; j >= 0; j--) {
      if (earlier(j) && checkpoints[j].snapshot.plies <= mine) return { target: j, after: null };
    }
  }
  const player = game.side === 'black' ? 'b' : 'w';
  let latest = null;
  for (let j = checkpoints.length - 2; j >= 0; j--) {
    if (!earlier(j)) continue;
    if (latest === null) latest = j;
    const then = checkpoints[j];
    const lines = program.lines.slice(then.lines, nowPoint.lines);
    const go = lines.length === 1 && /^ *GO +(\d+) *\n$/i.exec(lines[0]);
    if (go) {
      for (let k = now.plies - then.snapshot.plies - 1; k >= 1; k--) {
        if (sideAfter(then.snapshot, k) === player) return { target: j, after: `GO ${k}` };
      }
    }
    if (sideAfter(then.snapshot, 0) === player) return { target: j, after: null };
  }
  // Nowhere the player's side was to move: the wait before the last move.
  return latest === null ? null : { target: latest, after: null };
}

// Takes back to the wait `target` (takeBackTarget's), then types `after`.
// The program is deterministic: its state at that wait is the one a fresh
// run given the same input up to there reaches. The worker keeps the
// module's state at each wait and goes back to it; where it cannot, a fresh
// run replays the input unseen and then takes the place of the present one.
export function takeBack(target = undefined, after = null) {
  if (target === undefined) {
    const plan = takeBackPlan();
    if (!plan) return;
    ({ target, after } = plan);
  }
  if (target === null) return;
  closePromotion();
  endPendingMove();
  game.viewing = null;
  const point = game.checkpoints[target];
  const program = game.program;
  const settle = (snapshot) => {
    game.hiddenReplay = null;
    game.checkpoints = game.checkpoints.slice(0, target + 1);
    game.movers.plies = snapshot.plies;
    // A finished loaded game taken back goes on from there.
    game.finished = '';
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
