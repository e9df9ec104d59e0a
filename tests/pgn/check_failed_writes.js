// velmar --pgn when the record's writes fail, through the real program:
//   size-limit  the file may grow to N bytes (prlimit --fsize, RLIMIT_FSIZE,
//               with SIGXFSZ at its default action), for every N from 0 to
//               past the session's end;
//   full-disk   the record is on a tmpfs of one page (4096 bytes) that
//               already holds an earlier game of S bytes, for every S that
//               lets the disk fill somewhere in the session (mounted in a
//               namespace of its own, as root or in a user namespace;
//               skipped, status 77, where neither is allowed).
// Every run must end with status 1 and one line on standard error, after a
// beginning of the usual output, and leave a file that chess.js loads (in
// strict mode) holding exactly the earlier games, the finished games and the
// current game up to its last move whose update fitted, with the room it
// needs past the text.
'use strict';
const { Chess } = require('chess.js');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [program, mode] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmar-failed-writes-'));
let failures = 0;
function fail(message) {
  failures += 1;
  if (failures <= 20) console.log(`FAIL ${message}`);
}

// The user plays both sides: the fool's mate (its last move changes the
// Result tag), then a new game.
const input = ['SW RE OFF', 'P-KB3', 'P-K4', 'P-KN4', 'Q-KR5', 'IN', 'P-K4', 'P-K4', 'N-KB3', 'EN', ''].join('\n');

function tags(result) {
  return (
    '[Event "Casual game"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "-"]\n' +
    `[White "Player"]\n[Black "Player"]\n[Result "${result}"]\n\n`
  );
}
// The file after each move, with what chess.js must find in it, and the
// room its update needs past the text (its first write reaches that far):
// a game's first move is written inside a comment that ends on a line of
// its own (";}\n", 3 bytes); a move after the last carries the result on
// past it, with a line ";} *\n" (5 bytes); the mate changes a tag, and the
// game's moves stand on one line meanwhile, after ";} " and before a line
// end (3 + 23 + 1 bytes).
const mate = tags('0-1') + '1. f3 e5 2. g4 Qh4# 0-1\n';
const mated = { moves: ['f3', 'e5', 'g4', 'Qh4#'], result: '0-1' };
const States = [
  { text: '', games: [], room: 0 },
  { text: tags('*') + '1. f3 *\n', games: [{ moves: ['f3'], result: '*' }], room: 3 },
  { text: tags('*') + '1. f3 e5 *\n', games: [{ moves: ['f3', 'e5'], result: '*' }], room: 5 },
  { text: tags('*') + '1. f3 e5 2. g4 *\n', games: [{ moves: ['f3', 'e5', 'g4'], result: '*' }], room: 5 },
  { text: mate, games: [mated], room: 3 + '1. f3 e5 2. g4 Qh4# 0-1'.length + 1 },
  { text: mate + '\n' + tags('*') + '1. e4 *\n', games: [mated, { moves: ['e4'], result: '*' }], room: 3 },
  { text: mate + '\n' + tags('*') + '1. e4 e5 *\n', games: [mated, { moves: ['e4', 'e5'], result: '*' }], room: 5 },
  {
    text: mate + '\n' + tags('*') + '1. e4 e5 2. Nf3 *\n',
    games: [mated, { moves: ['e4', 'e5', 'Nf3'], result: '*' }],
    room: 5,
  },
];

// What the file must hold when writes past byte `limit` fail, after `earlier`
// (a file that ends in a line end): the last state before the first one
// whose update does not fit, with its room. `fits` when none fails.
function expectedState(earlier, limit) {
  const separator = earlier.text === '' ? '' : '\n';
  let last = { text: earlier.text, games: earlier.games };
  for (const state of States.slice(1)) {
    const text = earlier.text + separator + state.text;
    if (text.length + state.room > limit) return { ...last, fits: false };
    last = { text, games: earlier.games.concat(state.games) };
  }
  return { ...last, fits: true };
}

const masked = (text) => text.replace(/^\[Date "\d{4}\.\d\d\.\d\d"\]$/gm, '[Date "????.??.??"]');

function gamesOf(text) {
  if (text.trim() === '') return [];
  return text.split(/\n\n(?=\[Event )/).map((g) => g.trim() + '\n');
}

const plain = spawnSync(program, [], { input }).stdout.toString('latin1');

// One run's results against what `earlier` and `limit` call for.
function check(name, run, file, earlier, limit, reason) {
  const expected = expectedState(earlier, limit);
  const stdout = run.stdout.toString('latin1');
  const stderr = run.stderr.toString('latin1');
  if (expected.fits) {
    if (run.status !== 0) fail(`${name}: status ${run.status} (signal ${run.signal}), expected 0: ${stderr}`);
  } else {
    if (run.status !== 1) fail(`${name}: status ${run.status} (signal ${run.signal}), expected 1`);
    if (stderr !== `velmar: cannot write to ${file}: ${reason}\n`) {
      fail(`${name}: standard error ${JSON.stringify(stderr)}`);
    }
    if (!plain.startsWith(stdout)) fail(`${name}: standard output is not the start of the usual output`);
  }
  const written = masked(fs.readFileSync(run.copy || file, 'latin1'));
  if (written !== expected.text) {
    fail(`${name}: the file holds\n${written}\ninstead of\n${expected.text}`);
    return;
  }
  const games = gamesOf(written);
  if (games.length !== expected.games.length) fail(`${name}: ${games.length} games, expected ${expected.games.length}`);
  games.forEach((game, i) => {
    const chess = new Chess();
    try {
      chess.loadPgn(game, { strict: true });
    } catch (e) {
      fail(`${name}: game ${i + 1} does not load: ${e.message}\n${game}`);
      return;
    }
    const want = expected.games[i];
    if (!want) return;
    if (chess.history().join(' ') !== want.moves.join(' ')) fail(`${name}: game ${i + 1} has ${chess.history()}`);
    if (chess.getHeaders().Result !== want.result) fail(`${name}: game ${i + 1} Result ${chess.getHeaders().Result}`);
  });
}

const finalSize = States[States.length - 1].text.length + States[States.length - 1].room;

function sizeLimit() {
  const record = path.join(work, 'games.pgn');
  const nothing = { text: '', games: [] };
  for (let limit = 0; limit <= finalSize; ++limit) {
    fs.rmSync(record, { force: true });
    // prlimit sets the limit in bytes; the child starts with every signal at its default action.
    const run = spawnSync('prlimit', [`--fsize=${limit}`, program, '--pgn', record], { input });
    if (run.error) {
      console.log(`skipped: prlimit cannot be run (${run.error.message})`);
      process.exit(77);
    }
    check(`limit ${limit}`, run, record, nothing, limit, 'File too large');
  }
  console.log(`size limits 0 to ${finalSize} checked`);
}

// An earlier game of exactly `size` bytes, grown by a comment.
function earlierGame(size) {
  const head = '[Event "Earlier"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "-"]\n' +
    '[White "Player"]\n[Black "Player"]\n[Result "*"]\n\n';
  const tail = '} 1. d4 *\n';
  let filler = '';
  while (head.length + 1 + filler.length + tail.length < size) filler += filler.length % 80 === 79 ? '\n' : 'x';
  const text = head + '{' + filler + tail;
  if (text.length !== size) throw new Error(`no earlier game of ${size} bytes`);
  return { text, games: [{ moves: ['d4'], result: '*' }] };
}

function fullDisk() {
  const page = 4096;
  const dir = path.join(work, 'disk');
  fs.mkdirSync(dir);
  // Root mounts in a mount namespace; anyone else may, where the system
  // lets users have namespaces of their own.
  const unshare = process.getuid() === 0 ? ['--mount'] : ['--user', '--map-root-user', '--mount'];
  const probe = spawnSync('unshare', [...unshare, 'sh', '-c', 'mount -t tmpfs -o size=4k velmar-test "$1"', 'sh', dir]);
  if (probe.error || probe.status !== 0) {
    const reason = probe.error ? probe.error.message : probe.stderr.toString().trim();
    console.log(`skipped: cannot mount a small file system (${reason})`);
    process.exit(77);
  }
  // Each case in a mount namespace of its own, so that no mount outlives the test.
  const script = `
    mount -t tmpfs -o size=4k velmar-test "$1" || exit 1
    cp "$2" "$1/games.pgn" || exit 1
    "$3" --pgn "$1/games.pgn" < "$4" > "$5.out" 2> "$5.err"
    echo $? > "$5.status"
    cp "$1/games.pgn" "$5.pgn"`;
  fs.writeFileSync(path.join(work, 'input'), input);
  const first = earlierGame(page - finalSize - 1).text.length;
  let cases = 0;
  for (let size = first; size <= page; ++size) {
    const earlier = earlierGame(size);
    const seed = path.join(work, 'earlier.pgn');
    fs.writeFileSync(seed, earlier.text);
    const results = path.join(work, `case-${size}`);
    const args = [dir, seed, program, path.join(work, 'input'), results];
    const setup = spawnSync('unshare', [...unshare, 'sh', '-c', script, 'sh', ...args]);
    if (setup.status !== 0) {
      fail(`earlier game of ${size} bytes: the case could not be set up: ${setup.stderr}`);
      continue;
    }
    const run = {
      status: Number(fs.readFileSync(`${results}.status`, 'latin1')),
      stdout: fs.readFileSync(`${results}.out`),
      stderr: fs.readFileSync(`${results}.err`),
      copy: `${results}.pgn`,
    };
    check(`earlier game of ${size} bytes`, run, `${dir}/games.pgn`, earlier, page, 'No space left on device');
    cases += 1;
  }
  console.log(`full disk after earlier games of ${first} to ${page} bytes: ${cases} cases checked`);
}

if (mode === 'size-limit') sizeLimit();
else if (mode === 'full-disk') fullDisk();
else throw new Error(`unknown mode ${mode}`);

fs.rmSync(work, { recursive: true, force: true });
if (failures > 0) {
  console.log(`${failures} failures`);
  process.exit(1);
}
console.log('every record checks');
