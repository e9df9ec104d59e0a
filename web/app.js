// The page around the console program: the terminal it talks through, the
// board that follows its game, and the controls. Every rule of chess, every
// move text and the game record come from the WebAssembly module (see
// velmar-worker.js); the page's modules only lay them out and pass lines on:
//   bytes.js      the program's bytes as text
//   instances.js  the module's instances: the program and the analyst
//   terminal.js   the terminal and its line editor
//   board.js      the board
//   events.js     what happens in the game, for views to follow
//   storage.js    the game kept in the browser across reloads
//   game.js       the page's state of the game and the program's run
//   board-moves.js  moves made on the board, and the promotion choice
//   take-back.js  take back, to a wait for input kept or replayed
//   stored-game.js  the game kept across reloads, brought back at start-up
//   hint.js       the hint
//   banner.js     the banner: how the game has ended
//   controls.js   the buttons and fields beside the board
//   movelist.js   the move list, and viewing its positions
//   announce.js   the moves in words for a screen reader
//   notation.js   moves typed in algebraic notation, typed as Velmar's own
//   results.js    resigning, draws offered and claimed, the flag: the result
//   clock.js, time-control.js  the clocks, and Velmar's budget from its time
//   sound.js      short sounds for moves, checks and the end
//   premove.js    a move made ahead while Velmar thinks
//   redo.js       the moves taken back, played again
//   link.js, share.js  the game in a link, and opening one
//   play-state.js what is kept with the game beside its lines
//   loader.js     continuing a game from a PGN or FEN
//   panel.js      what the views in #panels share (their arrows, say)
//   attack-maps.js, evaluation-view.js, weights-panel.js, search-view.js:
//                 the program's attack maps, evaluation, variables and last
//                 search, each worked out by the analyst with its own code
//   review-view.js the game review, by the analyst with the review's code
// A view of its own (a side panel, say) goes in a module of its own, put
// into #panels, that follows pageEvents and asks game.analyst.
import { encoder } from './bytes.js';
import { terminal } from './terminal.js';
import { pageEvents } from './events.js';
import { busy, game } from './game.js';
import * as hints from './hint.js';
import { Program } from './instances.js';
import { board, sideToMove } from './board.js';
import { clockSource } from './clock.js';
import { sound } from './sound.js';
import { premoves } from './premove.js';
import { redoLine } from './redo.js';
import { timing } from './time-control.js';
import { start } from './share.js';
import './results.js';
import './play-state.js';
import './controls.js';
import './movelist.js';
import './announce.js';
import './notation.js';
import './loader.js';
import './attack-maps.js';
import './evaluation-view.js';
import './weights-panel.js';
import './search-view.js';
import './review-view.js';

let takenBack = 0;
pageEvents.addEventListener('takenBack', () => { takenBack += 1; });

// For the tests, and for anyone curious at the browser's console.
window.velmarPage = {
  terminalText: () => terminal.text(),
  terminalRows: () => terminal.rows(),
  outputText: () => terminal.outputText,
  // Whether the terminal shows all that was written to it (it draws a moment later).
  get drawn() { return terminal.drawn; },
  get editText() { return terminal.editText; },
  get terminalFontSize() { return terminal.fontSize; },
  // The window's width the terminal last fitted its columns and type to.
  get terminalFittedTo() { return terminal.fittedTo; },
  get hintsAsked() { return hints.hintsAsked; },
  greetingAt: () => terminal.greetingAt,
  get waiting() { return !!(game.program && game.program.waiting && !busy()); },
  // 'waiting' for input, 'busy', 'ended', or 'replaying' (a take-back, or
  // lines the page types in one by one: a game brought back or loaded).
  get state() {
    if (busy()) return 'replaying';
    if (!game.program || !game.program.alive) return 'ended';
    return game.program.waiting ? 'waiting' : 'busy';
  },
  // Input lines the program has read (all of them once it has ended).
  get consumedLines() {
    const { program } = game;
    if (!program) return 0;
    if (!program.alive) return program.lines.length;
    let bytes = 0;
    let count = 0;
    for (const line of program.lines) {
      bytes += encoder.encode(line).length;
      if (bytes > program.consumed) break;
      count += 1;
    }
    return count;
  },
  get movesKnown() {
    return !!(game.moves && game.shown && game.moves === game.movesFor && game.movesState === game.shown.state);
  },
  get checkpoints() { return game.checkpoints.length; },
  // The clocks read the time from clockSource: manualClock() makes it
  // stand still until advanceClock(ms).
  manualClock() { clockSource.manual(); },
  advanceClock(ms) { clockSource.advance(ms); },
  clockLeft: (side) => (timing.clock ? timing.clock.remaining(side) : null),
  get clockRunning() { return timing.clock ? timing.clock.running : null; },
  get velmarSpent() { return timing.velmarSpent.slice(); },
  // Velmar's messages held back once the page has seen that it is to move,
  // as if it went on thinking, and let through.
  holdWhileVelmarThinks() {
    Program.holdAfter((data) => data.type === 'output' && data.snapshot && sideToMove(data.snapshot) !== game.side);
  },
  releaseProgram() { Program.release(); },
  get lines() { return game.program ? game.program.lines.map((line) => line.slice(0, -1)) : []; },
  get premove() { return premoves.current; },
  // Whether the board takes a premove now (its pieces still, not moving).
  get premovable() {
    const s = board.state;
    return s.movable.color === game.side && s.turnColor !== game.side && !s.animation.current;
  },
  get redoable() { return redoLine.length; },
  get sounds() { return sound.played.slice(); },
  get result() { return game.hooks.ended() ? game.result.result : null; },
  // Take backs done, and whether the board offers the side to move its moves.
  get takenBack() { return takenBack; },
  get boardTakesMoves() { return board.state.movable.color !== undefined; },
};

// Start-up: the game kept from before, or the program's greeting.
start();
