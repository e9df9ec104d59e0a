// The record's file when a write stops part-way, read with chess.js:
//   check_cut_writes.js RECORD-LOG SESSION EARLIER
// runs the session (SESSION.in, the record starting as the file EARLIER)
// through RECORD-LOG (tests/record_log.cpp), which logs every call of the
// record on its file, and replays the calls with each write stopped after
// every one of its bytes. Every such file must hold the earlier games as the
// session leaves them, byte for byte, and the current game at its last move
// written or at the new one, with its result marker; each game is loaded by
// chess.js in strict mode.
'use strict';
const { Chess } = require('chess.js');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [tool, sessionInput, earlierFile] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmar-cut-writes-'));
const record = path.join(work, 'games.pgn');
const logFile = path.join(work, 'calls.log');
const run = spawnSync(tool, [earlierFile, record, logFile], { input: fs.readFileSync(sessionInput) });
if (run.status !== 0) {
  console.log(`FAIL the session exited with ${run.status}: ${run.stderr}`);
  process.exit(1);
}
const earlier = fs.readFileSync(earlierFile, 'latin1');
const final = fs.readFileSync(record, 'latin1');

// The calls: "write AT SIZE\n" and SIZE bytes and "\n", "cut LENGTH\n", or
// "sync\n" (which changes nothing in the file).
const calls = [];
const log = fs.readFileSync(logFile, 'latin1');
for (let i = 0; i < log.length; ) {
  const end = log.indexOf('\n', i);
  const [kind, a, b] = log.slice(i, end).split(' ');
  if (kind === 'sync') {
    i = end + 1;
  } else if (kind === 'cut') {
    calls.push({ cut: Number(a) });
    i = end + 1;
  } else {
    const size = Number(b);
    calls.push({ at: Number(a), data: log.slice(end + 1, end + 1 + size) });
    i = end + 1 + size + 1;
  }
}

// The games of a file, parted at a blank line before an Event tag.
const chunks = (file) => file.split(/\n\n(?=\[Event )/);

// The text without comments, the tags' strings kept whole; null when a
// brace comment or a string does not end.
function withoutComments(text) {
  let kept = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '"') {
      const start = i;
      for (++i; i < text.length && text[i] !== '"'; ++i) if (text[i] === '\\') ++i;
      if (i >= text.length) return null;
      kept += text.slice(start, i + 1);
    } else if (c === '{') {
      i = text.indexOf('}', i);
      if (i < 0) return null;
      kept += ' ';
    } else if (c === ';') {
      i = text.indexOf('\n', i);
      if (i < 0) return kept;
      kept += '\n';
    } else {
      kept += c;
    }
  }
  return kept;
}

const known = new Map();
// { game, error, positions (FEN at the start and after each ply), result }
function read(chunk) {
  if (known.has(chunk)) return known.get(chunk);
  const r = { game: false, error: '', positions: [], result: '' };
  const bare = withoutComments(chunk);
  r.game = bare === null || bare.trim() !== '';
  if (bare === null) r.error = 'a comment or a string does not end';
  if (r.game && !r.error) {
    const tokens = bare.trim().split(/[\s\]]+/);
    r.result = tokens[tokens.length - 1];
    if (!['*', '1-0', '0-1', '1/2-1/2'].includes(r.result)) r.error = 'no result marker at the end';
  }
  if (r.game && !r.error) {
    const chess = new Chess();
    try {
      chess.loadPgn(chunk, { strict: true });
      const history = chess.history({ verbose: true });
      r.positions = [history.length > 0 ? history[0].before : chess.fen()].concat(history.map((m) => m.after));
      if (chess.getHeaders().Result !== r.result) r.error = `chess.js finds the result ${chess.getHeaders().Result}`;
    } catch (e) {
      r.error = e.message;
    }
  }
  known.set(chunk, r);
  return r;
}

const games = [];
const starts = [];
let at = 0;
for (const chunk of chunks(final)) {
  const r = read(chunk);
  if (!r.game || r.error) {
    console.log(`FAIL the session's record does not load: ${r.error}\n${chunk}`);
    process.exit(1);
  }
  games.push(r);
  starts.push(at);
  at += chunk.length + 2;
}

let cuts = 0;
let bad = 0;
let previousGames = chunks(earlier).length;
let previousPlies = read(chunks(earlier).pop()).positions.length - 1;
let firstBad = '';
const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

function judge(file, call, bytes) {
  ++cuts;
  let why = '';
  const found = [];
  for (const chunk of chunks(file)) {
    const r = read(chunk);
    if (!r.game) continue;
    if (r.error && !why) why = `a game does not load: ${r.error}`;
    found.push(r);
  }
  const n = found.length;
  let plies = 0;
  if (!why && (n === 0 || n > games.length)) why = `${n} games`;
  if (!why) {
    if (file.slice(0, starts[n - 1]) !== final.slice(0, starts[n - 1])) why = 'an earlier game changed';
    for (let g = 0; g + 1 < n && !why; ++g) {
      if (!same(found[g].positions, games[g].positions) || found[g].result !== games[g].result) {
        why = `game ${g + 1} is not as it was`;
      }
    }
  }
  if (!why) {
    const current = found[n - 1];
    const whole = games[n - 1];
    plies = current.positions.length - 1;
    const all = whole.positions.length - 1;
    if (plies === 0 || plies > all || !same(current.positions, whole.positions.slice(0, plies + 1))) {
      why = 'the current game has moves the session did not play';
    } else if (current.result !== (plies === all ? whole.result : '*')) {
      why = `the current game's result is ${current.result}`;
    } else if (n < previousGames || (n === previousGames && plies < previousPlies)) {
      why = 'the record went back';
    } else if ((n === previousGames && plies > previousPlies + 1) || n > previousGames + 1 ||
               (n === previousGames + 1 && plies !== 1)) {
      why = 'the record skipped a move';
    }
  }
  if (why) {
    ++bad;
    if (!firstBad) firstBad = `call ${call} stopped after ${bytes} bytes: ${why}\n...${file.slice(-300)}`;
    return;
  }
  previousGames = n;
  previousPlies = plies;
}

let file = earlier;
calls.forEach((c, i) => {
  if (c.cut !== undefined) {
    file = file.slice(0, c.cut);
    judge(file, i, 0);
    return;
  }
  if (file.length < c.at) file = file.padEnd(c.at, '\0');
  for (let k = 1; k <= c.data.length; ++k) {
    const end = c.at + k;
    judge(file.slice(0, c.at) + c.data.slice(0, k) + file.slice(end), i, k);
  }
  file = file.slice(0, c.at) + c.data + file.slice(c.at + c.data.length);
});
if (file !== final) {
  console.log('FAIL the calls replayed do not give the session\'s record');
  bad += 1;
}
fs.rmSync(work, { recursive: true, force: true });
console.log(`${games.length} games, ${calls.length} writes and cuts, ${cuts} files at the cuts, ${bad} that do not load as they should`);
if (bad > 0) {
  console.log(`FAIL ${firstBad}`);
  process.exit(1);
}
if (previousGames !== games.length) {
  console.log('FAIL the replay did not reach the last game');
  process.exit(1);
}
console.log('every cut loads');
