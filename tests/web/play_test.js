// Playing as players play, in a real browser (Debian's Chromium driven by
// playwright-core): algebraic moves typed as the program's own, results the
// page gives (resigning, draws offered and claimed, the flag) read from the
// record by chess.js, a timed game, the link to a game, redo and premoves.
//   node play_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the page's clocks read a time the
// test advances, and Velmar's thinking is held back where a move must be
// made meanwhile.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { Chess } = require('chess.js');

const [url, native, , chromiumPath] = process.argv.slice(2);
const { LONG, settle, greet, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

// The native program's output as the terminal shows it (the frame's byte
// 172 as the character of its code).
function nativeOutput(input) {
  const bytes = execFileSync(native, [], { input });
  const lines = Array.from(bytes, (b) => String.fromCharCode(b)).join('').split('\n');
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
}

// Each page in a context of its own: no game kept by another is brought back.
async function openPage(context = null, address = url) {
  const own = context || await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await own.newPage();
  if (!context) page.on('close', () => own.close());
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await greet(page, address);
  return page;
}

const terminalText = (page) => page.evaluate(() => window.velmarPage.terminalText());
const helpLine = (page) => page.textContent('#notation-help');
const lines = (page) => page.evaluate(() => window.velmarPage.lines);

// The record shown, read by chess.js: its headers and moves.
async function record(page) {
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  return { headers: chess.getHeaders(), history: chess.history() };
}

// Continues from a FEN with the page's loader, and waits for the program to
// have read the set-up it types.
async function load(page, fen) {
  if (!(await page.isVisible('#load-text'))) await page.click('#load summary');
  await page.fill('#load-text', fen);
  await page.click('#load-button');
  await page.waitForFunction(() => {
    const p = window.velmarPage;
    return p.lines.length >= 2 && p.lines[0].startsWith('BO') && p.state === 'waiting' && p.consumedLines === p.lines.length;
  }, null, LONG);
  await settle(page);
}

async function waitForResult(page, result) {
  await page.waitForFunction((r) => window.velmarPage.result === r, result, LONG);
}

test('algebraic moves are typed as the program\'s own text; an ambiguous one gets its reason', async () => {
  const page = await openPage();
  // Nc3 from the start: the program reads N-QB3.
  await typeLines(page, ['Nc3']);
  assert.equal(await terminalText(page), nativeOutput('N-QB3\n'));
  assert.equal(await helpLine(page), 'Nc3 typed as N-QB3 (Nc3).');

  // Typed while Velmar thinks, a line is read where the program next
  // waits: Nf3 is White's N-KB3 after Velmar's answer to P-K4, not Black's.
  await page.click('#new-game');
  await settle(page);
  await page.evaluate(() => window.velmarPage.holdWhileVelmarThinks());
  await page.locator('#terminal').click();
  await page.keyboard.type('P-K4');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velmarPage.state === 'busy' && window.velmarPage.lines.length === 1, null, LONG);
  await page.keyboard.type('Nf3');
  await page.keyboard.press('Enter');
  await page.evaluate(() => window.velmarPage.releaseProgram());
  await page.waitForFunction(() => window.velmarPage.consumedLines === 2, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\nN-KB3\n'));

  // 1. e4 d5: exd5 is PXP.
  await page.click('#new-game');
  await settle(page);
  await typeLines(page, ['SW RE OFF', 'P-K4', 'P-Q4', 'exd5']);
  assert.equal(await terminalText(page), nativeOutput('SW RE OFF\nP-K4\nP-Q4\nPXP\n'));
  assert.equal(await helpLine(page), 'exd5 typed as PXP (exd5).');

  // Castling is the program's own O-O: typed as it is, with no line.
  await page.click('#new-game');
  await settle(page);
  const opening = ['SW RE OFF', 'P-K4', 'P-K4', 'N-KB3', 'N-QB3', 'B-B4', 'B-B4'];
  await typeLines(page, [...opening, 'O-O']);
  assert.equal(await terminalText(page), nativeOutput([...opening, 'O-O', ''].join('\n')));
  assert.equal(await helpLine(page), '');

  // Two knights can go to d2: Nd2 is typed as it is, refused by the
  // program, and the line says why.
  await page.click('#new-game');
  await settle(page);
  const knights = ['SW RE OFF', 'P-Q4', 'P-Q4', 'N-KB3', 'N-KB3'];
  await typeLines(page, [...knights, 'Nd2']);
  assert.equal(await terminalText(page), nativeOutput([...knights, 'Nd2', ''].join('\n')));
  assert.equal(await helpLine(page), "Nd2 is ambiguous here: Nbd2 or Nfd2 (name the piece's file or rank).");

  // A pawn on e7: e7e8q is P-K8=Q, after the set-up the loader types.
  await load(page, '2k5/4P3/8/8/8/8/8/K7 w - - 0 1');
  const setUp = await lines(page);
  await typeLines(page, ['e7e8q']);
  assert.equal(await terminalText(page), nativeOutput([...setUp, 'P-K8=Q', ''].join('\n')));
  assert.equal(await helpLine(page), 'e7e8q typed as P-K8=Q (e8=Q+).');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('resigning, and draws offered and claimed, end the game with the result in the record', async () => {
  const page = await openPage();
  // Resigning asks once more, then records the loss with its note.
  await typeLines(page, ['P-K4']);
  await page.click('#resign');
  assert.equal(await page.textContent('#resign'), 'Confirm: resign');
  await page.click('#resign');
  await waitForResult(page, '0-1');
  let r = await record(page);
  assert.equal(r.headers.Result, '0-1');
  assert.equal(r.headers.Termination, 'normal');
  assert.equal(r.history.length, 2);
  assert.match(await page.textContent('#pgn'), /\{White resigns\.\} 0-1\n$/);
  assert.match(await page.textContent('#banner-text'), /^White resigns: Black wins, 0-1\./);
  assert.match(await page.locator('#moves li').last().innerText(), /^0-1/);
  // The game is over: the board takes no move, nor is another result given.
  assert.equal(await page.isDisabled('#offer-draw'), true);
  // The result is kept with the game: a reload brings it back.
  await page.reload();
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
  await waitForResult(page, '0-1');
  assert.equal((await record(page)).headers.Result, '0-1');

  // Velmar, a queen up, declines a draw; a queen down, it accepts.
  await load(page, 'q3k3/8/8/8/8/8/8/4K3 w - - 0 1');
  await page.click('#offer-draw');
  await page.waitForFunction(() => /declines/.test(document.getElementById('status').textContent), null, LONG);
  assert.equal(await page.evaluate(() => window.velmarPage.result), null);
  assert.equal((await record(page)).headers.Result, '*');
  await load(page, '4k3/8/8/8/8/8/8/Q3K3 w - - 0 1');
  await page.click('#offer-draw');
  await waitForResult(page, '1/2-1/2');
  r = await record(page);
  assert.equal(r.headers.Result, '1/2-1/2');
  assert.match(await page.textContent('#pgn'), /\{Drawn by agreement\.\} 1\/2-1\/2\n$/);

  // A claim too early says why; after the knights' dance it holds.
  await page.click('#new-game');
  await settle(page);
  await typeLines(page, ['SW RE OFF', 'N-KB3', 'N-KB3']);
  await page.click('#claim-draw');
  await page.waitForFunction(() => /^No draw to claim/.test(document.getElementById('status').textContent), null, LONG);
  assert.match(await page.textContent('#status'), /stood once \(three times are needed\), and 1 move each/);
  assert.equal((await record(page)).headers.Result, '*');
  await typeLines(page, ['N-KN1', 'N-KN1', 'N-KB3', 'N-KB3', 'N-KN1', 'N-KN1']);
  await page.click('#claim-draw');
  await waitForResult(page, '1/2-1/2');
  r = await record(page);
  assert.equal(r.headers.Result, '1/2-1/2');
  assert.equal(r.history.length, 8);
  assert.match(await page.textContent('#pgn'), /\{Draw claimed by threefold repetition\.\} 1\/2-1\/2\n$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a game at 1+0 ends when the player\'s flag falls, with the result recorded', async () => {
  const page = await openPage();
  await page.evaluate(() => window.velmarPage.manualClock());
  await page.selectOption('#time-control', '1+0');
  await settle(page);
  assert.equal(await page.isVisible('#clocks'), true);
  assert.equal(await page.textContent('#clock-white .clock-time'), '1:00');
  // The clocks start with the first move: Velmar's runs while it thinks
  // (here 59 s, its answer held back meanwhile), then the player's.
  await page.evaluate(() => window.velmarPage.holdWhileVelmarThinks());
  await page.locator('#terminal').click();
  await page.keyboard.type('P-K4');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velmarPage.clockRunning === 'black', null, LONG);
  await page.evaluate(() => window.velmarPage.advanceClock(59000));
  assert.equal(await page.textContent('#clock-black .clock-time'), '0:01.0');
  await page.evaluate(() => window.velmarPage.releaseProgram());
  await page.waitForFunction(() => window.velmarPage.clockRunning === 'white', null, LONG);
  // With 1 s left a 25th of it is less than a move's fixed cost (60 ms):
  // Velmar's next budget is the least, 50, typed as the program's own
  // command, which it answers as the console does.
  await page.waitForFunction(() => window.velmarPage.lines.some((l) => /^LE FNODEL/.test(l)), null, LONG);
  await settle(page);
  const typed = await lines(page);
  assert.deepEqual(typed, ['P-K4', 'LE FNODEL 50']);
  assert.equal(await terminalText(page), nativeOutput(typed.join('\n') + '\n'));
  await page.evaluate(() => window.velmarPage.advanceClock(30000));
  assert.equal(await page.textContent('#clock-white .clock-time'), '0:30');
  await page.click('#say-clocks');
  assert.match(await page.textContent('#status'), /^Clocks: White 30 seconds for you, Black 1 second for Velmar\. White's clock is running\./);
  await page.evaluate(() => window.velmarPage.advanceClock(30000));
  await waitForResult(page, '0-1');
  const r = await record(page);
  assert.equal(r.headers.Result, '0-1');
  assert.equal(r.headers.Termination, 'time forfeit');
  assert.match(await page.textContent('#banner-text'), /^White's flag has fallen: Black wins on time, 0-1\./);
  assert.equal(await page.textContent('#clock-white .clock-time'), '0:00.0');
  assert.equal((await page.evaluate(() => window.velmarPage.sounds)).at(-1), 'end');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the link opens the same game in a fresh browser; a damaged one is refused', async () => {
  const page = await openPage();
  await typeLines(page, ['P-K4', 'N-KB3']);
  await page.click('#resign');
  await page.click('#resign');
  await waitForResult(page, '0-1');
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('link-text').value !== '', null, LONG);
  const link = await page.inputValue('#link-text');
  const shown = async (p) => ({
    fen: await p.getAttribute('#board', 'data-fen'),
    moves: await p.locator('#moves').innerText(),
    pgn: (await p.textContent('#pgn')).replace(/^\[Date .*\n/m, ''),
    terminal: await terminalText(p),
  });
  const here = await shown(page);

  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const there = await openPage(context, link);
  await waitForResult(there, '0-1');
  await settle(there);
  assert.deepEqual(await shown(there), here);
  // The address is the page's own again: a reload goes on from this browser's storage.
  assert.equal(new URL(there.url()).hash, '');
  await context.close();

  // A link cut short, and one too long, are refused with a line.
  const fresh = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const cut = await openPage(fresh, link.slice(0, -12));
  assert.match(await cut.textContent('#status'), /^The link was not opened: it is damaged/);
  await cut.close();
  const long = await openPage(fresh, `${url}#velmar=${'A'.repeat(20000)}`);
  assert.match(await long.textContent('#status'), /^The link was not opened: it is too long/);
  await fresh.close();
  await page.close();
});

test('redo plays again the moves taken back, one by one', async () => {
  const page = await openPage();
  await typeLines(page, ['P-K4', 'P-Q4']);
  const fen = await page.getAttribute('#board', 'data-fen');
  const text = await terminalText(page);
  assert.equal(await page.isDisabled('#redo'), true);
  for (let i = 0; i < 2; i++) {
    await page.click('#take-back');
    await page.waitForFunction((n) => window.velmarPage.state === 'waiting' && window.velmarPage.redoable === n, 2 * (i + 1), LONG);
    await settle(page);
  }
  assert.equal(await page.getAttribute('#board', 'data-fen'), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await page.click('#redo');
  await page.waitForFunction(() => window.velmarPage.redoable === 2 && window.velmarPage.state === 'waiting', null, LONG);
  await settle(page);
  // Alt+Y from the terminal, as every control's key.
  await page.locator('#terminal').click();
  await page.keyboard.press('Alt+y');
  await page.waitForFunction(() => window.velmarPage.redoable === 0 && window.velmarPage.state === 'waiting', null, LONG);
  await settle(page);
  assert.equal(await page.getAttribute('#board', 'data-fen'), fen);
  assert.equal(await page.isDisabled('#redo'), true);
  // The terminal as before the take backs: the same moves typed again.
  assert.equal(await terminalText(page), text);
  assert.equal(text, nativeOutput('P-K4\nP-Q4\n'));
  await page.close();
});

// The centre of a square on the board, White at the bottom.
async function squareAt(page, square) {
  const box = await page.locator('#board').boundingBox();
  const size = box.width / 8;
  return { x: box.x + (square.charCodeAt(0) - 97 + 0.5) * size, y: box.y + (7 - (square.charCodeAt(1) - 49) + 0.5) * size };
}
async function drag(page, from, to) {
  // After the board has drawn what it was last given.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const a = await squareAt(page, from);
  const b = await squareAt(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 5 });
  await page.mouse.up();
}

test('a premove made while Velmar thinks is played, and one that is no longer legal is cancelled', async () => {
  const page = await openPage();
  // Velmar's answer to P-K4 waits; meanwhile the knight is moved ahead.
  await page.evaluate(() => window.velmarPage.holdWhileVelmarThinks());
  await page.locator('#terminal').click();
  await page.keyboard.type('P-K4');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velmarPage.premovable, null, LONG);
  await drag(page, 'g1', 'f3');
  await page.waitForFunction(() => window.velmarPage.premove !== null, null, LONG);
  assert.deepEqual(await page.evaluate(() => window.velmarPage.premove), { orig: 'g1', dest: 'f3' });
  await page.evaluate(() => window.velmarPage.releaseProgram());
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 2, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\nN-KB3\n'));

  // A pawn's capture ahead onto a square Velmar cannot fill: cancelled.
  await page.click('#new-game');
  await settle(page);
  await page.evaluate(() => window.velmarPage.holdWhileVelmarThinks());
  await page.locator('#terminal').click();
  await page.keyboard.type('P-K4');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velmarPage.premovable, null, LONG);
  await drag(page, 'd2', 'e3');
  await page.waitForFunction(() => window.velmarPage.premove !== null, null, LONG);
  assert.deepEqual(await page.evaluate(() => window.velmarPage.premove), { orig: 'd2', dest: 'e3' });
  await page.evaluate(() => window.velmarPage.releaseProgram());
  await page.waitForFunction(() => /^Premove d2-e3 cancelled: it is not legal/.test(document.getElementById('status').textContent), null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\n'));
  assert.equal(await page.evaluate(() => window.velmarPage.premove), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the new controls are named, have their keys, and fit a phone\'s 320 px with the clocks shown', async () => {
  const context = await browser.newContext({ viewport: { width: 320, height: 640 } });
  const page = await openPage(context);
  await page.evaluate(() => window.velmarPage.manualClock());
  await page.selectOption('#time-control', '3+2');
  await settle(page);
  await typeLines(page, ['P-K4']);
  const named = [
    ['button', /^Redo$/], ['button', /^Resign$/], ['button', /^Offer draw$/], ['button', /^Claim draw$/],
    ['button', /^Link$/], ['button', /^Say clocks$/], ['combobox', /^Clock/], ['checkbox', /^Sound/],
    ['checkbox', /^Algebraic moves/], ['timer', /^White's clock \(you\): 3 minutes 2 seconds$/], ['timer', /^Black's clock \(Velmar\): 3 minutes 2 seconds$/],
  ];
  for (const [role, name] of named) assert.equal(await page.getByRole(role, { name }).count(), 1, `${role} ${name}`);
  for (const id of ['redo', 'resign', 'offer-draw', 'claim-draw', 'share', 'say-clocks', 'time-control', 'sound', 'algebraic']) {
    assert.notEqual(await page.getAttribute(`#${id}`, 'accesskey'), null, id);
  }
  // Nothing wider than the screen, the clocks and controls included.
  const wide = await page.evaluate(() => [...document.querySelectorAll('#clocks, #clocks *, #controls, #controls *')]
    .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5).map((e) => e.id || e.className));
  assert.deepEqual(wide, []);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 320));
  await context.close();
});
