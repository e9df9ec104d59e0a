// velmar-uci's Web Worker driven as a web GUI drives an engine: a plain page
// of its own (not Velmar's), on the same server as the built files, starts
// `new Worker('velmar-uci.js')`, posts UCI commands and reads each line the
// engine answers as a message. Every wait is for a message, never for a time.
//   node uci_worker_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR NATIVE_VELMAR_UCI
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');
const { Chess } = require('chess.js');

const [url, , , chromiumPath, , nativeUci] = process.argv.slice(2);
const LONG = { timeout: 120000 };

// The client page: it keeps every line the engine posts, in order.
const clientPage = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A UCI client</title></head>
<body><p>A page that drives a chess engine.</p>
<script>
  const engine = new Worker('velmar-uci.js');
  window.received = [];
  engine.onmessage = (event) => { window.received.push(event.data); };
  engine.onerror = (event) => { window.received.push('worker error: ' + event.message); };
  window.send = (command) => engine.postMessage(command);
</script></body></html>`;

let browser;
let page;
const requested = [];
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  page = await browser.newPage();
  page.on('request', (request) => requested.push(request.url()));
  await page.route(`${url}client.html`, (route) => route.fulfill({ contentType: 'text/html', body: clientPage }));
  await page.goto(`${url}client.html`);
});
after(async () => {
  if (browser) await browser.close();
});

// Posts the commands, then waits for the first line after them that matches
// `until`; returns the lines posted back since the commands.
async function converse(commands, until) {
  const from = await page.evaluate(() => window.received.length);
  await page.evaluate((lines) => lines.forEach((line) => window.send(line)), commands);
  const pattern = until.source;
  await page.waitForFunction(([start, source]) => {
    const re = new RegExp(source);
    return window.received.slice(start).some((line) => re.test(line) || line.startsWith('worker error'));
  }, [from, pattern], LONG);
  const lines = await page.evaluate((start) => window.received.slice(start), from);
  assert.ok(!lines.some((line) => line.startsWith('worker error')), lines.join('\n'));
  return lines;
}

// The native velmar-uci's lines for the commands, up to its bestmove: the
// program is kept running until then, as a GUI keeps its pipe open.
function native(commands) {
  return new Promise((resolve, reject) => {
    const child = spawn(nativeUci, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      if (/^bestmove /m.test(out)) child.stdin.end('quit\n');
    });
    child.on('error', reject);
    child.on('close', () => resolve(out.split('\n').filter((line) => line !== '')));
    child.stdin.write(commands.map((c) => `${c}\n`).join(''));
  });
}

// The lines without their clock readings, which differ from run to run, and
// without the reports sent once a second during a long iteration.
const untimed = (lines) => lines.filter((line) => !line.includes(' currmove '))
  .map((line) => line.replace(/ nps \d+/, '').replace(/ time \d+/, ''));
const bestmoves = (lines) => lines.filter((line) => line.startsWith('bestmove '));

// The move of a bestmove line, checked to be legal in the position that the
// moves reach from the start.
function assertLegal(line, moves) {
  const chess = new Chess();
  for (const move of moves) chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  const move = line.split(' ')[1];
  const legal = chess.moves({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  assert.ok(legal.includes(move), `${line} in ${chess.fen()}`);
}

test('the handshake: uci, its options and uciok; isready and readyok', async () => {
  const lines = await converse(['uci'], /^uciok$/);
  assert.equal(lines[0], 'id name Velmar 0.5');
  assert.ok(lines.includes('option name FNODEL type spin default 25000 min 1 max 2147483647'), lines.join('\n'));
  assert.ok(lines.includes('option name Ponder type check default false'), lines.join('\n'));
  assert.deepEqual(await converse(['isready'], /^readyok$/), ['readyok']);
  // Several lines in one message are several commands.
  assert.deepEqual(await converse(['debug on\nisready\ndebug off'], /^readyok$/), ['readyok']);
});

test('go movetime 500 after position startpos moves ... gives one legal bestmove', async () => {
  const moves = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5'];
  const lines = await converse(['ucinewgame', `position startpos moves ${moves.join(' ')}`, 'go movetime 500'], /^bestmove /);
  assert.equal(bestmoves(lines).length, 1);
  assert.ok(lines.some((line) => /^info depth \d+ seldepth \d+ score cp -?\d+ nodes \d+ nps \d+ time \d+ pv /.test(line)),
    lines.join('\n'));
  assertLegal(lines[lines.length - 1], moves);
  // And the same on a clock.
  const clock = await converse([`position startpos moves ${moves.slice(0, 4).join(' ')}`,
    'go wtime 3000 btime 3000 winc 100 binc 100'], /^bestmove /);
  assertLegal(clock[clock.length - 1], moves.slice(0, 4));
});

test('go infinite searches until stop, answering isready meanwhile', async () => {
  const moves = ['d2d4', 'g8f6'];
  // Searching: its third iteration reported.
  let lines = await converse([`position startpos moves ${moves.join(' ')}`, 'go infinite'], /^info depth 3 /);
  lines = lines.concat(await converse(['isready'], /^readyok$/));
  assert.equal(bestmoves(lines).length, 0, lines.join('\n'));
  lines = lines.concat(await converse(['stop'], /^bestmove /));
  assert.equal(bestmoves(lines).length, 1, lines.join('\n'));
  assertLegal(lines[lines.length - 1], moves);
  // Nothing more comes for the search: the next answer is the readyok.
  assert.deepEqual(await converse(['isready'], /^readyok$/), ['readyok']);
});

test('go ponder searches until ponderhit, then under the limits of its go', async () => {
  const moves = ['c2c4', 'e7e5'];
  let lines = await converse([`position startpos moves ${moves.join(' ')}`, 'go ponder movetime 200'], /^info depth 3 /);
  assert.equal(bestmoves(lines).length, 0, lines.join('\n'));
  lines = lines.concat(await converse(['ponderhit'], /^bestmove /));
  assertLegal(lines[lines.length - 1], moves);
});

test('depth, nodes and FNODEL searches are those of the native velmar-uci', async () => {
  const cases = [
    ['position startpos', 'go depth 4'],
    ['position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8', 'go depth 4'],
    ['position fen 8/5pk1/6p1/8/3R4/6PP/5PK1/2r5 b - - 0 40', 'go depth 4'],
    ['position startpos moves e2e4 c7c5 g1f3 d7d6', 'go nodes 30000'],
    ['setoption name FNODEL value 3000', 'position startpos moves d2d4 d7d5 c2c4', 'go'],
  ];
  for (const commands of cases) {
    const worker = await converse(['ucinewgame', ...commands], /^bestmove /);
    const expected = await native(['ucinewgame', ...commands]);
    assert.deepEqual(untimed(worker), untimed(expected), commands.join('; '));
  }
  await converse(['setoption name FNODEL value 25000', 'isready'], /^readyok$/);
});

// Its table is built on the worker's own thread (there is no other), when
// the search has the time for it, and read by the searches after.
test('king, bishop and knight against king: a fast move without the table, then one with it', async () => {
  const fen = '8/8/8/4k3/8/8/8/2BNK3 w - - 0 1';
  const legal = (line) => {
    const chess = new Chess(fen);
    const move = line.split(' ')[1];
    assert.ok(chess.moves({ verbose: true }).some((m) => m.from + m.to === move), line);
  };
  const fast = await converse([`position fen ${fen}`, 'go movetime 300'], /^bestmove /);
  legal(fast[fast.length - 1]);
  for (const go of ['go depth 8', 'go nodes 50000']) {
    const lines = await converse([`position fen ${fen}`, go], /^bestmove /);
    legal(lines[lines.length - 1]);
  }
  assert.deepEqual(await converse(['isready'], /^readyok$/), ['readyok']);
});

test('bad input is answered as the native program answers it', async () => {
  const commands = ['position startpos moves e2e5', 'go depth 1'];
  const worker = await converse(commands, /^bestmove /);
  assert.deepEqual(untimed(worker), untimed(await native(commands)));
});

test('every request goes to the site itself', () => {
  const origin = new URL(url).origin;
  assert.ok(requested.length > 0);
  for (const address of requested) assert.equal(new URL(address).origin, origin, address);
  assert.ok(requested.some((address) => address.endsWith('/velmar-uci.wasm')), requested.join('\n'));
});
