// Checks the record of `velmar --pgn` with an independent PGN reader
// (chess.js, in strict mode, so every SAN must be exactly right):
//  - every written game loads, from its FEN tag when it has one;
//  - in the structured sessions, each game's final position (placement,
//    side to move, castling rights) and result equal the program's, read
//    from the PR and PO listings that the checker adds after each game;
//  - in random sessions, standard output is the same with and without the
//    option, every game loads, and the last one ends where the program is.
'use strict';
const { Chess } = require('chess.js');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const program = process.argv[2];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmar-pgn-check-'));
let failures = 0;

function fail(session, message) {
  failures += 1;
  console.log(`FAIL ${session}: ${message}`);
}

// Standard output of a run; its standard error goes to `errors`, when given.
function run(input, record, errors) {
  const args = record ? ['--pgn', record] : [];
  const r = spawnSync(program, args, { input, maxBuffer: 1 << 28 });
  if (r.status !== 0) throw new Error(`velmar ${args.join(' ')} exited with ${r.status}: ${r.stderr}`);
  if (errors) errors.push(...r.stderr.toString('latin1').split('\n').filter((l) => l !== ''));
  return r.stdout.toString('latin1');
}

const Echo = (statement) => ' ' + statement.padEnd(73, ' ') + ' ';

// The final positions the program shows: a PR board and a PO listing after
// each marker. Returns placement, side and castling rights as chess.js
// writes them in FEN.
function positionsShown(output) {
  const lines = output.split('\n');
  const shown = [];
  for (let i = 0; i < lines.length; ++i) {
    if (lines[i] !== Echo('PR')) continue;
    const ranks = [];
    for (let j = i + 1; ranks.length < 8; ++j) {
      const m = /^ [1-8] ([-PRNBQKprnbqk]{8})$/.exec(lines[j]);
      if (m) ranks.push(m[1]);
    }
    const placement = ranks.map((r) => r.replace(/-+/g, (g) => String(g.length))).join('/');
    let k = i + 1;
    while (lines[k] !== Echo('PO')) ++k;
    const side = lines[k + 1].includes('WHITE') ? 'w' : 'b';
    const names = ['WHITE KING', 'WHITE LONG', 'BLACK KING', 'BLACK LONG'];
    let rights = '';
    for (let n = 0; n < 4; ++n) {
      if (lines.slice(k + 4, k + 8).some((l) => l.startsWith(names[n]))) rights += 'KQkq'[n];
    }
    shown.push({ placement, side, rights: rights || '-', at: i });
  }
  return shown;
}

// The games of a record file.
function gamesOf(text) {
  if (text.length === 0) return [];
  return text.split(/\n\n(?=\[Event )/).map((g) => g.trim() + '\n');
}

function expectedResult(chess) {
  if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1' : '1-0';
  if (chess.isStalemate()) return '1/2-1/2';
  return '*';
}

// Loads one game; returns the chess.js game or null after reporting.
function load(session, index, game) {
  const chess = new Chess();
  try {
    chess.loadPgn(game, { strict: true });
  } catch (e) {
    fail(session, `game ${index + 1} does not load: ${e.message}\n${game}`);
    return null;
  }
  const headers = chess.getHeaders();
  if (headers.Result !== expectedResult(chess)) {
    fail(session, `game ${index + 1}: Result ${headers.Result}, chess.js finds ${expectedResult(chess)}`);
  }
  const lines = game.split('\n');
  if (lines.some((l) => l.length > 80)) fail(session, `game ${index + 1} has a line longer than 80 characters`);
  return chess;
}

function samePosition(chess, shown) {
  const [placement, side, rights] = chess.fen().split(' ');
  return placement === shown.placement && side === shown.side && rights === shown.rights;
}

// A structured session: a list of games, each a list of input lines that
// sets the game up (IN, BO/ST) and plays it. Each game is followed by PR and
// PO; games in which no move is played leave nothing in the record, and
// neither do those whose index is in `leftOut` (from a position that no game
// reaches), each with one line on standard error.
function checkSession(name, games, leftOut = []) {
  const record = path.join(work, `${name}.pgn`);
  let input = 'SW PA OFF\n';
  for (const g of games) input += g.join('\n') + '\nPR\nPO\n';
  input += 'EN\n';
  const plain = run(input, null);
  const errors = [];
  const output = run(input, record, errors);
  if (plain !== output) fail(name, 'standard output differs with --pgn');
  const leftOutLines = errors.filter((l) => /^velmar: the game from this position is left out of .*: /.test(l));
  if (leftOutLines.length !== leftOut.length || errors.length !== leftOut.length) {
    fail(name, `standard error: ${JSON.stringify(errors)}, expected ${leftOut.length} games left out`);
  }
  const shown = positionsShown(output);
  const written = gamesOf(fs.readFileSync(record, 'latin1'));
  const lines = output.split('\n');
  let game = 0;
  let from = 0;
  for (const [index, end] of shown.entries()) {
    const moves = lines.slice(from, end.at).filter((l) => /^( Your|   My) move - /.test(l)).length;
    from = end.at;
    if (moves === 0 || leftOut.includes(index)) continue;
    if (game >= written.length) {
      fail(name, `the record has ${written.length} games, the session played more`);
      return;
    }
    const chess = load(name, game, written[game]);
    if (chess) {
      if (chess.history().length !== moves) fail(name, `game ${game + 1}: ${chess.history().length} moves, ${moves} played`);
      if (!samePosition(chess, end)) {
        fail(name, `game ${game + 1} ends in ${chess.fen()}, the program shows ${JSON.stringify(end)}`);
      }
    }
    game += 1;
  }
  if (game !== written.length) fail(name, `the record has ${written.length} games, ${game} were played`);
  console.log(`${name}: ${written.length} games checked`);
}

// A small deterministic generator for the random sessions.
function generator(seed) {
  let x = seed >>> 0;
  return () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x;
  };
}

const Statements = [
  'GO', 'GO 2', 'GO 5', 'PR', 'PR X', 'PO', 'PM', 'WH', 'PB T', 'IN', 'XY', 'P-K4', 'P-Q4', 'P-QB4', 'P-KB4',
  'N-KB3', 'N-QB3', 'PXP', 'NXP', 'BXN', 'QXP', 'O-O', 'O-O-O', 'B-QB4', 'B-N5', 'Q-KR5', 'R-Q1', 'K-K2',
  'P-K8=Q', 'P-Q8=N', 'SW RE OFF', 'SW RE ON', 'SW TR ON', 'SW TR OFF', 'LE FNODEL 300', 'LE FNODEL 40',
  'ST D G', 'ST G', 'ST N 3', 'BO RNBQKBNR PPPPPPPP 8 8 8 8 D PPPPPPPP RNBQKBNR',
  // Castling rights and en-passant squares only where the board backs them:
  // a castling without its rook or a capture of a pawn that was never there
  // is no move of chess, and no PGN reader takes it.
  'BO R3K2R PPPPPPPP 8 8 8 8 D PPPPPPPP R3K2R;ST L OO OOO D OO OOO', 'BO 4K3 8 8 3DPLP3 8 8 8 4DK3;ST D G EP K N 9',
  'BO 4K3 3P4 8 8 8 8 D 1P1P4 4K3', 'BO 6K1 8 8 8 8 8 D 5PPP 6K1',
];

// Boards that no game reaches (two kings of a colour, none, a pawn on an end
// rank, the side not to move in check) and rights or en-passant squares that
// the board does not back, each used soon after: the record leaves out what
// readers would refuse, so every game written must still load.
const UnreadableStatements = [
  'BO 4K2K 8 8 8 8 8 8 4DK3', 'BO 4K3 8 8 8 8 8 8 8', 'BO P3K3 8 8 8 8 8 8 4DK3', 'BO 4K3 8 8 8 8 8 8 4DKP2',
  'BO 4K3 8 8 8 8 8 8 3DKR3;ST D G', 'BO 4K3 8 8 8 8 8 8 4DK3;ST OO OOO D OO OOO', 'O-O;O-O', 'O-O-O;O-O-O',
  'BO 4K3 PPPPPPPP 8 8 8 8 D PPPPPPPP 4K3;ST OO OOO D OO OOO', 'BO 4K3 8 8 3DPLN3 8 8 8 4DK3;ST D G EP K',
  'PXN', 'PXP',
];

function randomSession(seed, statements = Statements) {
  const next = generator(seed);
  let input = 'SW PA OFF\nLE FNODEL 400\n';
  const count = 40 + (next() % 40);
  for (let i = 0; i < count; ++i) {
    // One or two statements; a line keeps at most 73 characters.
    let line = statements[next() % statements.length];
    const second = statements[next() % statements.length];
    if (next() % 2 === 0 && line.length + 1 + second.length <= 73) line += ';' + second;
    input += line + '\n';
  }
  return input + 'PR\nPO\nEN\n';
}

// A random session; with `statements` (the unreadable ones added), where
// the last game may be left out, only the games written are checked.
function checkRandomSession(seed, statements) {
  const name = statements ? `unreadable-${seed}` : `random-${seed}`;
  const record = path.join(work, `${name}.pgn`);
  const input = randomSession(seed, statements);
  const plain = run(input, null);
  const output = run(input, record);
  if (plain !== output) {
    fail(name, 'standard output differs with --pgn');
    fs.writeFileSync(path.join(work, `${name}.in`), input);
  }
  const written = gamesOf(fs.readFileSync(record, 'latin1'));
  let last = null;
  written.forEach((g, i) => {
    last = load(name, i, g);
  });
  // The last game, when it is the one still on the board, ends where the program is.
  const shown = positionsShown(output);
  const end = shown[shown.length - 1];
  // Unless the position was edited after the last move played (WH only
  // repeats an announcement).
  const lines = output.split('\n');
  let lastMove = -1;
  let lastEdit = -1;
  lines.forEach((l, i) => {
    if (/^( Your|   My) move - /.test(l) && lines[i - 1] !== Echo('WH')) lastMove = i;
    if (/^ (BO|ST|IN)/.test(l)) lastEdit = i;
  });
  if (!statements && last && end && lastEdit < lastMove && !samePosition(last, end)) {
    fail(name, `last game ends in ${last.fen()}, the program shows ${JSON.stringify(end)}`);
  }
  return written.length;
}

// ---- The sessions ---------------------------------------------------------------

// Self-play from the initial position for a few hundred plies.
checkSession('self-play', [['LE FNODEL 2000', 'GO 300'], ['IN', 'LE FNODEL 300', 'GO 300']]);

// Several games in one run, with IN between, the user and the computer playing.
checkSession('games-with-in', [
  ['LE FNODEL 800', 'P-K4', 'GO 30'],
  ['IN', 'P-Q4', 'P-QB4', 'GO 40'],
  ['IN', 'GO', 'N-KB3', 'GO 25'],
  ['IN'],
]);

// Set-up positions: castling rights, en passant, Black to move, move numbers.
checkSession('set-up', [
  // Both sides may castle both ways.
  ['LE FNODEL 800', 'BO R3K2R PPPBBPPP 2N2Q1DP 1PL2P3 3PN3 DBN2PNP1 P1PPQPB1 R3K2R', 'ST OO OOO D OO OOO L G', 'GO 40'],
  // Black to move with an en-passant capture available, from move 20.
  ['BO 4K3 8 8 3DPLP3 8 8 8 4DK3', 'ST D G EP K N 20', 'GO 30'],
  // White to capture en passant.
  ['BO 4K3 8 8 8 3DPLP3 8 8 4DK3', 'ST EP Q N 5', 'PXP', 'GO 30'],
  // Promotions close by.
  ['BO 4K3 P7 8 8 8 8 D 1P6 4K3', 'ST D G', 'GO 60'],
  // A mate for the computer to find.
  ['LE FNODEL 25000', 'BO R5K1 5PPP 8 8 8 8 D5PPP 1R4K1', 'R-R2', 'GO'],
]);

// Positions that no game reaches: those games stay out of the record.
checkSession('unreachable', [
  ['SW RE OFF', 'BO 4K3 8 8 8 8 8 8 4DK3', 'K-Q2', 'K-Q2'],
  ['BO 4K2K 8 8 8 8 8 8 4DK3', 'K-Q2'],
  ['IN', 'P-K4', 'P-K4'],
  ['BO 4K3 8 8 8 8 8 8 8', 'K-Q2'],
  ['BO P3K3 8 8 8 8 8 8 4DK3', 'K-Q2'],
  ['BO 4K3 8 8 8 8 8 8 4DKP2', 'K-Q2'],
  ['BO 4K3 8 8 8 8 8 8 3DKR3', 'ST D G', 'K-Q2'],
  ['BO 4K3 8 8 8 8 8 8 3DK4', 'ST D G', 'K-Q2'],
], [1, 3, 4, 5, 6]);

let games = 0;
for (let seed = 1; seed <= 40; ++seed) games += checkRandomSession(seed * 7919);
console.log(`random sessions: ${games} games checked`);
games = 0;
const WithUnreadable = Statements.concat(UnreadableStatements);
for (let seed = 1; seed <= 40; ++seed) games += checkRandomSession(seed * 104729, WithUnreadable);
console.log(`random sessions with unreadable positions and moves: ${games} games checked`);

fs.rmSync(work, { recursive: true, force: true });
if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log('all records check');
