// Checks velmar-review on a file of three games whose second has a move
// that is not legal (4. Kd3, the king two squares away), with chess.js as
// the independent PGN reader:
//  - the status is 0 and standard error (not a terminal) holds exactly one
//    line, naming game 2, its players and the move, and nothing else;
//  - the other two games are written, each loading in chess.js in strict
//    mode with every move, from its FEN tag where it has one;
//  - every move but a mating one has its [%eval] comment; the faults known
//    by hand carry their NAG and class (3...Nf6 walks into Qxf7#; 1. Kf1
//    misses Rd8#, and 2. Rd2 leaves the rook to the knight), and each
//    variation is a legal line from the position before the marked move;
//  - a file of bad games only gives status 1, with each game named;
//  - standard input is read for "-", and a missing file is status 1.
'use strict';
const { Chess } = require('chess.js');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [program, fixture] = process.argv.slice(2);
let failures = 0;
function check(ok, message) {
  if (!ok) {
    failures += 1;
    console.log(`FAIL ${message}`);
  }
}

function review(args, input) {
  const r = spawnSync(program, args, { input: input ?? '', maxBuffer: 1 << 26 });
  return { status: r.status, out: r.stdout.toString(), err: r.stderr.toString() };
}

// The main line's SANs and, for each variation, the main-line ply it
// replaces and its SANs (velmar-review writes no variation inside another).
function movesAndVariations(pgn) {
  const text = pgn.replace(/^\[.*\]$/gm, '').replace(/\{[^}]*\}/g, ' ');
  const tokens = text.replace(/([()])/g, ' $1 ').split(/\s+/).filter((t) => t !== '');
  const main = [];
  const variations = [];
  let current = null;
  for (const token of tokens) {
    if (token === '(') {
      current = { ply: main.length - 1, sans: [] };
    } else if (token === ')') {
      variations.push(current);
      current = null;
    } else if (/^\d+\.+$/.test(token) || token.startsWith('$') || /^(1-0|0-1|1\/2-1\/2|\*)$/.test(token)) {
      continue;
    } else {
      (current ? current.sans : main).push(token);
    }
  }
  return { main, variations };
}

const result = review([fixture]);
check(result.status === 0, `status ${result.status}, expected 0; stderr: ${result.err}`);
const errLines = result.err.split('\n').filter((l) => l !== '');
check(
  errLines.length === 1 && /^velmar-review: game 2 \(Cleo - Dan\), move 4\. Kd3: illegal move Kd3; left out$/.test(errLines[0]),
  `standard error: ${JSON.stringify(result.err)}`,
);

const games = result.out.split(/\n(?=\[Event )/).filter((g) => g.trim() !== '');
check(games.length === 2, `${games.length} games written, expected 2`);
const expected = [
  { white: 'Anna', plies: 7, marks: { 5: ['$4', 'Mate walked into'] } },
  { white: 'Eve', plies: 6, marks: { 0: ['$4', 'Missed mate: misses mate in 1'], 2: ['$4', 'Blunder: loses a rook'] } },
];
games.forEach((pgn, g) => {
  const want = expected[g];
  if (!want) return;
  check(pgn.includes(`[White "${want.white}"]`), `game ${g + 1}: its tags are kept`);
  check(/\[Annotator "Velmar 0\.5, FNODEL 25000"\]/.test(pgn), `game ${g + 1}: Annotator tag`);
  check(pgn.split('\n').every((l) => l.length <= 79), `game ${g + 1}: a line longer than 79`);
  const chess = new Chess();
  try {
    chess.loadPgn(pgn, { strict: true });
  } catch (e) {
    check(false, `game ${g + 1} does not load: ${e.message}\n${pgn}`);
    return;
  }
  const history = chess.history({ verbose: true });
  check(history.length === want.plies, `game ${g + 1}: ${history.length} plies, expected ${want.plies}`);
  // Comments by the position after each move.
  const comments = new Map(chess.getComments().map((c) => [c.fen, c.comment]));
  history.forEach((move, ply) => {
    const comment = comments.get(move.after) ?? '';
    const mate = move.san.endsWith('#');
    check(mate || /^\[%eval (-?\d+\.\d\d|#-?\d+)\]/.test(comment), `game ${g + 1} ply ${ply + 1} ${move.san}: comment '${comment}'`);
    const mark = want.marks[ply];
    if (mark) check(comment.includes(mark[1]), `game ${g + 1} ${move.san}: '${comment}' lacks '${mark[1]}'`);
  });
  const { main, variations } = movesAndVariations(pgn);
  check(main.length === want.plies, `game ${g + 1}: main line of ${main.length}`);
  // The NAGs of the main line: exactly the marked moves have one.
  const nags = [...pgn.replace(/\{[^}]*\}/g, ' ').replace(/\([^)]*\)/g, ' ').matchAll(/(\S+) (\$\d+)/g)].map((m) => [m[1], m[2]]);
  const markedPlies = Object.keys(want.marks).map(Number);
  for (const ply of markedPlies) {
    check(nags.some(([san, nag]) => san === main[ply] && nag === want.marks[ply][0]), `game ${g + 1}: ${main[ply]} lacks ${want.marks[ply][0]}`);
    check(variations.some((v) => v.ply === ply), `game ${g + 1}: no variation for ${main[ply]}`);
  }
  for (const v of variations) {
    const board = new Chess(history[v.ply].before);
    try {
      for (const san of v.sans) board.move(san, { strict: true });
    } catch (e) {
      check(false, `game ${g + 1}: variation at ply ${v.ply + 1} (${v.sans.join(' ')}) is not legal: ${e.message}`);
    }
    check(v.sans[0] !== main[v.ply], `game ${g + 1}: the variation repeats the move played`);
  }
});
// Velmar's move where White missed the mate.
check(/\(1\. Rd8# \{\[%eval #1\]\}\)/.test(games[1] ?? ''), 'the missed mate: Rd8# as the variation');

// Only bad games: status 1, each named, nothing written.
const bad = review(['-'], '[White "A"]\n[Black "B"]\n\n1. e4 e5 2. Ke3 *\n\n1. Nf4 *\n');
check(bad.status === 1, `only bad games: status ${bad.status}`);
check(bad.out === '', 'only bad games: nothing on standard output');
check(/game 1 \(A - B\), move 2\. Ke3: /.test(bad.err) && /game 2, move 1\. Nf4: /.test(bad.err) && /no game could be read/.test(bad.err),
  `only bad games: ${bad.err}`);

// Standard input, and the budget and side: Black's moves alone.
const fromInput = review(['--nodes', '1000', '--side', 'black', '-'], fs.readFileSync(fixture));
check(fromInput.status === 0, `from standard input: status ${fromInput.status}`);
check(/FNODEL 1000/.test(fromInput.out) && !/White: \d+ moves/.test(fromInput.out) && /Black: \d+ moves/.test(fromInput.out),
  'the budget and the side');

const missing = review([path.join(os.tmpdir(), 'velmar-review-no-such-file.pgn')]);
check(missing.status === 1 && /^velmar-review: cannot read .*no-such-file\.pgn: No such file or directory\n$/.test(missing.err),
  `a missing file: ${missing.status} ${missing.err}`);

if (failures > 0) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('velmar-review: all checks passed');
