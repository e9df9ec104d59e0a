// The web page in a real browser: Debian's Chromium driven by playwright-core.
//   node browser_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// What the terminal shows is compared with what the native program prints
// for the same input; the game records are checked with chess.js. Nothing
// here is decided by the clock: the waits are for conditions, with generous
// limits, and the times measured are only reported.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { Chess } = require('chess.js');

const [url, native, sourceDir, chromiumPath, workDir] = process.argv.slice(2);
const { LONG, frame, settle, typeLine, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

// The native program's output for an input, shown as a UTF-8 terminal shows
// it, a byte outside UTF-8 (the frame's 172) as the character of its code.
function shown(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length;) {
    const b = bytes[i];
    const need = b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
    const tail = [...bytes.subarray(i + 1, i + 1 + need)];
    if (need > 0 && tail.length === need && tail.every((c) => (c & 0xc0) === 0x80)) {
      out += Buffer.from(bytes.subarray(i, i + 1 + need)).toString('utf8');
      i += 1 + need;
    } else {
      out += String.fromCharCode(b);
      i += 1;
    }
  }
  return out;
}
function asTerminal(text) {
  const lines = text.split('\n');
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
}
function nativeOutput(input) {
  return asTerminal(shown(execFileSync(native, [], { input })));
}

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 }, acceptDownloads: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  page.requested = [];
  page.on('request', (request) => page.requested.push(request.url()));
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
  page.greetingMs = Date.now() - start;
  await settle(page);
  return page;
}

async function takeBack(page) {
  await page.click('#take-back');
  await page.waitForFunction(() => window.velmarPage.state !== 'replaying', null, LONG);
  await settle(page);
}

const terminalText = (page) => page.evaluate(() => window.velmarPage.terminalText());
const fenOf = (page) => page.getAttribute('#board', 'data-fen');
// Placement, side to move and castling rights: the fields every writer agrees on.
const core = (fen) => fen.split(' ').slice(0, 3).join(' ');

// The centre of a square on the board, as seen from White.
async function squareAt(page, square) {
  const box = await page.locator('#board').boundingBox();
  const file = square.charCodeAt(0) - 97;
  const rank = square.charCodeAt(1) - 49;
  const size = box.width / 8;
  return { x: box.x + (file + 0.5) * size, y: box.y + (7 - rank + 0.5) * size };
}

test('the greeting shows, P-K4 is answered, and the terminal holds exactly what the program prints', async () => {
  const page = await openPage();
  const shownAt = await page.evaluate(() => window.velmarPage.greetingAt());
  console.log(`# greeting shown ${shownAt.toFixed(0)} ms after the page began to load ` +
    `(${page.greetingMs} ms from the test's request)`);
  assert.equal(await terminalText(page), nativeOutput(''));
  // Everything the page and its workers fetch comes from the site itself.
  assert.deepEqual(page.requested.filter((r) => !r.startsWith(new URL(url).origin + '/')), []);
  // The terminal's text is in the document, for screen readers and tests.
  assert.match(await page.locator('#terminal').innerText(), /Hi\.  This is Velmar 0\.5/);

  await typeLine(page, 'P-K4');
  await page.waitForFunction(() => window.velmarPage.outputText().includes('Move No:'), null, LONG);
  await settle(page);
  const expected = nativeOutput('P-K4\n');
  assert.equal(await terminalText(page), expected);
  assert.match(expected, /My move - P-K4\./);
  assert.equal(core(await fenOf(page)), 'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq');

  // Twenty computer moves at the default budget, here and natively (the
  // native time less that of the same run without them), only reported.
  const start = Date.now();
  await typeLine(page, 'GO 20');
  await page.waitForFunction(() => (window.velmarPage.outputText().match(/Move No:/g) || []).length === 21, null, LONG);
  await settle(page);
  const pageMs = Date.now() - start;
  const timed = (input) => {
    let best = Infinity;
    for (let i = 0; i < 3; i++) {
      const t0 = process.hrtime.bigint();
      execFileSync(native, [], { input });
      best = Math.min(best, Number(process.hrtime.bigint() - t0) / 1e6);
    }
    return best;
  };
  const nativeMs = timed('P-K4\nSW PA OFF\nGO 20\n') - timed('P-K4\nSW PA OFF\n');
  console.log(`# twenty computer moves (FNODEL 25000): page ${pageMs} ms, native ${nativeMs.toFixed(1)} ms, ` +
    `ratio ${(pageMs / nativeMs).toFixed(2)}`);
  assert.equal(await terminalText(page), nativeOutput('P-K4\nGO 20\n'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the terminal takes keys as a console does, and the access keys of the controls', async () => {
  const page = await openPage();
  await page.locator('#terminal').click();
  // Cursor keys type nothing; Ctrl-C drops the line being typed.
  await page.keyboard.type('P-K');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Control+c');
  // Characters beyond ASCII (which come without key events here, as from
  // an input method) are sent as UTF-8; a line beyond 73 bytes is cut by
  // the program.
  await page.keyboard.type('PO é€ ' + 'x'.repeat(70));
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput(Buffer.from('PO é€ ' + 'x'.repeat(70) + '\n')));
  // Alt with an access key reaches its control from the terminal too.
  await page.keyboard.press('Alt+f');
  await page.waitForSelector('.cg-wrap.orientation-black', LONG);
  assert.equal(await page.evaluate(() => document.activeElement.classList.contains('xterm-helper-textarea')), true);
  await page.close();
});

test('transcripts of the test suite look in the terminal as the console program prints them', async () => {
  const names = ['cmd_pr', 'cmd_st', 'cmd_wh', 'cmd_pm', 'play_user_moves', 'play_computer_mates_white'];
  for (const name of names) {
    const input = fs.readFileSync(path.join(sourceDir, 'tests/transcripts', `${name}.in`));
    const expected = asTerminal(shown(fs.readFileSync(path.join(sourceDir, 'tests/transcripts', `${name}.out`))));
    const page = await openPage();
    const lines = input.toString('latin1').split('\n');
    if (lines[lines.length - 1] === '') lines.pop();
    for (const line of lines) await typeLine(page, line);
    await page.waitForFunction((n) => {
      const p = window.velmarPage;
      return p.state === 'ended' || (p.state === 'waiting' && p.consumedLines >= n);
    }, lines.length, LONG);
    assert.equal(await terminalText(page), expected, name);
    await page.close();
  }
});

test('a move dragged on the board is typed in descriptive notation and played; a click-move too', async () => {
  const page = await openPage();
  const from = await squareAt(page, 'g1');
  const to = await squareAt(page, 'f3');
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 8 });
  await page.mouse.up();
  await page.waitForFunction(() => window.velmarPage.outputText().includes('Move No:'), null, LONG);
  await settle(page);
  const text = await terminalText(page);
  assert.match(text, /\n N-KB3 +\n Your move - N-KB3\. +\n/);
  // The record's moves, replayed by chess.js, reach the board's position.
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  assert.equal(chess.history()[0], 'Nf3');
  assert.equal(chess.history().length, 2);
  assert.equal(core(await fenOf(page)), core(chess.fen()));

  // Clicking the pawn and then its square plays P-K4.
  const e2 = await squareAt(page, 'e2');
  const e4 = await squareAt(page, 'e4');
  await page.mouse.click(e2.x, e2.y);
  await page.mouse.click(e4.x, e4.y);
  await page.waitForFunction(() => (window.velmarPage.outputText().match(/Move No:/g) || []).length === 2, null, LONG);
  await settle(page);
  assert.match(await terminalText(page), /Your move - P-K4\./);
  chess.loadPgn(await page.textContent('#pgn'));
  assert.equal(chess.history()[2], 'e4');
  assert.equal(core(await fenOf(page)), core(chess.fen()));
  assert.equal(
    await terminalText(page),
    nativeOutput(`N-KB3\nP-K4\n`),
  );
  await page.close();
});

test('while a long listing pauses the board takes no move: its line would only go on', async () => {
  const page = await openPage();
  await typeLines(page, ['PM']);
  assert.match(await page.textContent('#status'), /pauses/);
  const e2 = await squareAt(page, 'e2');
  await page.mouse.click(e2.x, e2.y);
  await frame(page);
  assert.equal(await page.locator('#board square.move-dest').count(), 0);
  await typeLines(page, ['']);
  assert.equal(await terminalText(page), nativeOutput('PM\n\n'));
  assert.equal(await page.textContent('#status'), '');
  await page.mouse.click(e2.x, e2.y);
  await page.waitForSelector('#board square.move-dest', LONG);
  await page.close();
});

test('take back returns to the position and the terminal of the move pair before', async () => {
  const page = await openPage();
  await typeLine(page, 'P-Q4');
  await page.waitForFunction(() => window.velmarPage.outputText().includes('Move No:'), null, LONG);
  await settle(page);
  const textBefore = await terminalText(page);
  const fenBefore = await fenOf(page);
  await typeLine(page, 'P-QB4');
  await page.waitForFunction(() => (window.velmarPage.outputText().match(/Move No:/g) || []).length === 2, null, LONG);
  await settle(page);
  assert.notEqual(await fenOf(page), fenBefore);
  await takeBack(page);
  assert.equal(await terminalText(page), textBefore);
  assert.equal(await fenOf(page), fenBefore);
  // The game goes on from there as if the taken-back moves had not been typed.
  await typeLine(page, 'N-KB3');
  await page.waitForFunction(() => (window.velmarPage.outputText().match(/Move No:/g) || []).length === 2, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-Q4\nN-KB3\n'));
  await page.close();
});

test('take back stays in the game: nothing right after a set-up, and one move goes back to it', async () => {
  const page = await openPage();
  const setUp = ['P-K4', 'SW RE OFF', 'BO 4K3 8 8 8 8 8 8 D 4K3'];
  await typeLines(page, setUp);
  assert.equal(await page.isDisabled('#take-back'), true);
  await typeLines(page, ['K-Q1']);
  await takeBack(page);
  assert.equal(await fenOf(page), '4k3/8/8/8/8/8/8/4K3 w - - 0 2');
  assert.equal(await terminalText(page), nativeOutput(setUp.join('\n') + '\n'));
  assert.equal(await page.isDisabled('#take-back'), true);
  await page.close();
});

test('the strength chosen stays through a take back and a new game', async () => {
  const page = await openPage();
  await typeLines(page, ['P-K4']);
  await page.selectOption('#level', '100');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 2, null, LONG);
  await settle(page);
  await takeBack(page);
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await page.inputValue('#level'), '100');
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 100\n'));
  await page.click('#new-game');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 100\n'));
  await page.close();
});

test('a hint names the move the program then plays, without playing it', async () => {
  const page = await openPage();
  await typeLine(page, 'P-K4');
  await page.waitForFunction(() => window.velmarPage.outputText().includes('Move No:'), null, LONG);
  await settle(page);
  const textBefore = await terminalText(page);
  const fenBefore = await fenOf(page);
  await page.click('#hint');
  await page.waitForFunction(() => /Velmar would play/.test(document.getElementById('hint-text').textContent), null, LONG);
  assert.equal(await terminalText(page), textBefore);
  assert.equal(await fenOf(page), fenBefore);
  const announcement = await page.getAttribute('#hint-text', 'data-announcement');
  await typeLine(page, 'GO');
  await page.waitForFunction(() => (window.velmarPage.outputText().match(/Move No:/g) || []).length === 2, null, LONG);
  await settle(page);
  const myMoves = (await terminalText(page)).split('\n').filter((l) => l.startsWith('   My move - '));
  assert.equal(myMoves[myMoves.length - 1].trimEnd(), announcement);
  await page.close();
});

test('the board turns; a mate gives the banner; the downloaded PGN loads in chess.js', async () => {
  const page = await openPage();
  await page.click('#flip');
  await page.waitForSelector('#board .orientation-black, #board.orientation-black, .cg-wrap.orientation-black');
  // From Black's side g1 is where b8 was.
  await page.click('#flip');
  await page.waitForSelector('.cg-wrap.orientation-white');
  assert.equal(await page.isHidden('#banner'), true);
  for (const line of ['SW RE OFF', 'P-KB3', 'P-K4', 'P-KN4', 'Q-R5']) await typeLine(page, line);
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 5 && window.velmarPage.state === 'waiting', null, LONG);
  await settle(page);
  await page.waitForSelector('#banner:not([hidden])', LONG);
  assert.equal((await page.textContent('#banner-text')).trim(), 'Checkmate: Black wins.');
  // The live region says the move (R5 is a rook's file, and the replies
  // are off: the player typed it) and the mate.
  await page.waitForFunction(() => /Checkmate/.test(document.getElementById('announce').textContent), null, LONG);
  assert.equal(await page.textContent('#announce'), 'You, Black: queen to rook 5, checkmate (Qh4#). Checkmate: Black wins.');
  const downloading = page.waitForEvent('download', LONG);
  await page.click('#download');
  const download = await downloading;
  const file = path.join(workDir, 'downloaded.pgn');
  await download.saveAs(file);
  const chess = new Chess();
  chess.loadPgn(fs.readFileSync(file, 'utf8'));
  assert.deepEqual(chess.history(), ['f3', 'e5', 'g4', 'Qh4#']);
  assert.equal(chess.isCheckmate(), true);
  assert.equal(core(await fenOf(page)), core(chess.fen()));
  assert.equal(await terminalText(page), nativeOutput('SW RE OFF\nP-KB3\nP-K4\nP-KN4\nQ-R5\n'));
  await page.close();
});

test('at the width of a phone the board is above the terminal and nothing is wider than the screen', async () => {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.greetingAt() !== null, null, LONG);
  const layout = await page.evaluate(() => ({
    scrollWidth: document.documentElement.scrollWidth,
    width: document.documentElement.clientWidth,
    boardBottom: document.getElementById('board').getBoundingClientRect().bottom,
    terminalTop: document.getElementById('terminal').getBoundingClientRect().top,
  }));
  assert.ok(layout.scrollWidth <= layout.width, JSON.stringify(layout));
  assert.ok(layout.boardBottom <= layout.terminalTop, JSON.stringify(layout));
  await page.close();
});

test('a loaded PGN is replayed move by move: the record, the move list and take back hold the game', async () => {
  const page = await openPage();
  const pgn = '[Event "Club night"]\n[White "Ann"]\n[Black "Bo"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 {the Spanish} *\n';
  await page.click('#load summary');
  await page.fill('#load-text', pgn);
  await page.click('#load-button');
  const lines = ['SW RE OFF', 'P-K4', 'P-K4', 'N-KB3', 'N-QB3', 'B-N5', 'SW RE ON'];
  await page.waitForFunction((n) => window.velmarPage.consumedLines >= n, lines.length, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput(lines.join('\n') + '\n'));
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  assert.deepEqual(chess.history(), ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5']);
  // The tags the program's record writes itself are named as not kept.
  assert.match(await page.textContent('#load-status'), /not kept: Event "Club night", White "Ann", Black "Bo"/);
  // The move list: the program's announcements, SAN beside, numbered.
  await page.waitForFunction(() => document.querySelectorAll('#moves button.ply').length === 5, null, LONG);
  assert.deepEqual(await page.locator('#moves li').allInnerTexts(),
    ['P-K4. e4 P-K4. e5', 'N-KB3. Nf3 N-QB3. Nc6', 'B-N5. Bb5']);
  // Black to move: the player plays Black, with Black at the bottom.
  assert.equal(await page.inputValue('#side'), 'black');
  await page.waitForSelector('.cg-wrap.orientation-black', LONG);
  // Take back goes into the loaded game, and the computer answers again after it.
  await takeBack(page);
  assert.equal(await terminalText(page), nativeOutput('SW RE OFF\nP-K4\nP-K4\nN-KB3\nSW RE ON\n'));
  await typeLines(page, ['N-QB3']);
  assert.equal(await terminalText(page), nativeOutput('SW RE OFF\nP-K4\nP-K4\nN-KB3\nSW RE ON\nN-QB3\n'));
  assert.match(await terminalText(page), /My move - /);
  assert.deepEqual(page.errors, []);
  await page.close();
});

const editText = (page) => page.evaluate(() => window.velmarPage.editText);
async function drag(page, from, to) {
  const a = await squareAt(page, from);
  const b = await squareAt(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}
const focusTerminal = (page) => page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());

test('nothing typed is lost: a key right after a board move, a half-typed line, a stale promotion choice', async () => {
  const page = await openPage();
  // A key pressed while the board's move is being typed waits for it.
  await focusTerminal(page);
  await drag(page, 'e2', 'e4');
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await page.evaluate(() => window.velmarPage.outputText()).then(asTerminal), nativeOutput('P-K4\n'));
  assert.equal(await editText(page), 'x');
  // A half-typed line is not typed over by a board move, nor sent.
  await page.keyboard.press('Backspace');
  await page.keyboard.type('P-Q');
  await drag(page, 'd2', 'd4');
  await page.waitForFunction(() => /Finish the line/.test(document.getElementById('status').textContent), null, LONG);
  assert.equal(await editText(page), 'P-Q');
  assert.equal(await page.evaluate(() => window.velmarPage.consumedLines), 1);
  // Once the line is cleared, the board takes the move.
  await focusTerminal(page);
  await page.keyboard.press('Control+u');
  await drag(page, 'd2', 'd4');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 2, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\nP-Q4\n'));

  // A promotion choice left open ends with a typed line and with New game.
  await typeLines(page, ['SW RE OFF', 'BO 4K3 8 8 8 8 8 P7 D 4K3']);
  await drag(page, 'a7', 'a8');
  await page.waitForSelector('#promotion:not([hidden])', LONG);
  await typeLines(page, ['PO']);
  assert.equal(await page.isHidden('#promotion'), true);
  await drag(page, 'a7', 'a8');
  await page.waitForSelector('#promotion:not([hidden])', LONG);
  await page.click('#new-game');
  assert.equal(await page.isHidden('#promotion'), true);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput(''));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the game survives a reload; New game starts afresh; a stored game that cannot come back is dropped with a line', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  // The page come up: greeted, and waiting with every line read.
  const arrived = async () => {
    await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
    await settle(page);
  };
  const reload = async () => {
    await page.reload();
    await arrived();
  };
  await page.goto(url);
  await reload();
  await page.selectOption('#level', '100');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await typeLines(page, ['P-K4', 'N-KB3']);
  const text = await terminalText(page);
  const fen = await fenOf(page);
  await reload();
  assert.equal(await terminalText(page), text);
  assert.equal(text, nativeOutput('LE FNODEL 100\nP-K4\nN-KB3\n'));
  assert.equal(await fenOf(page), fen);
  // A screen reader hears the game's count and its last two moves, not each
  // move as the page types the game in again.
  await page.waitForFunction(() => /so far/.test(document.getElementById('announce').textContent), null, LONG);
  const said = await page.textContent('#announce');
  assert.match(said, /^The game is being typed into the program\. 4 moves played so far\. You, White: knight to king's bishop 3 \(Nf3\)\. Velmar, Black: [^.]+\)\.$/);
  assert.equal(await page.inputValue('#level'), '100');
  // The game goes on where it was, and take back works in it.
  await takeBack(page);
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 100\nP-K4\n'));
  await reload();
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 100\nP-K4\n'));
  // New game: a reload then brings the new game, at the strength chosen.
  await page.click('#new-game');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  await reload();
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 100\n'));
  // A game the program no longer plays the same way, and a damaged entry.
  for (const spoil of [
    () => { const g = JSON.parse(localStorage.getItem('velmar.game')); g.check = 'x'; localStorage.setItem('velmar.game', JSON.stringify(g)); },
    () => localStorage.setItem('velmar.game', '{"version":1,"lines":['),
  ]) {
    // From another page of the site, so that the page does not keep its
    // game over it; the page that opens then drops it (a reload after it
    // would find the new game kept instead).
    await page.goto(new URL('style.css', url).href);
    await page.evaluate(spoil);
    await page.goto(url);
    await arrived();
    assert.match(await page.textContent('#status'), /could not be brought back/);
    assert.equal(await terminalText(page), nativeOutput(''));
  }
  await context.close();
});

test('a file of several games offers a list; an ended game is shown, not played on', async () => {
  const page = await openPage();
  const pgn = '[Event "A"]\n[White "Ann"]\n[Black "Bo"]\n[Result "1-0"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n' +
    '[Event "B"]\n[White "Cy"]\n[Black "Di"]\n[Result "*"]\n\n1. d4 d5 *\n';
  await page.click('#load summary');
  await page.fill('#load-text', pgn);
  await page.click('#load-button');
  await page.waitForSelector('#load-games:not([hidden])', LONG);
  assert.deepEqual(await page.locator('#load-choices button').allInnerTexts(), ['1. Ann v Bo: 1-0, A', '2. Cy v Di: *, B']);
  await page.click('#load-choices li:nth-child(2) button');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 4, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('SW RE OFF\nP-Q4\nP-Q4\nSW RE ON\n'));
  // The ended game: shown with its result, and the board takes no move.
  await page.click('#load-button');
  await page.click('#load-choices li:nth-child(1) button');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 9, null, LONG);
  await settle(page);
  await page.waitForFunction(() => /ended 1-0|Checkmate/.test(document.getElementById('banner-text').textContent), null, LONG);
  assert.match(await page.textContent('#load-status'), /ended 1-0: it is shown, not played on/);
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  assert.deepEqual(chess.history(), ['e4', 'e5', 'Qh5', 'Nc6', 'Bc4', 'Nf6', 'Qxf7#']);
  // A position the program cannot be given in one line, in a player's words.
  await page.fill('#load-text', '1Q1r1N1n/P1p1P1p1/1R1n1B1p/B1r1P1b1/1N1b1P1p/P1p1P1p1/1P1p1P1p/R1q1K1k1 w - - 0 1');
  await page.click('#load-button');
  await page.waitForFunction(() => /cannot be set up/.test(document.getElementById('load-status').textContent), null, LONG);
  assert.match(await page.textContent('#load-status'), /one typed line .* A PGN of the game from the start position/);
  await page.close();
});

test('play as Black: the board turns and the computer opens; New game keeps the side and the board', async () => {
  const page = await openPage();
  await page.selectOption('#side', 'black');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('GO\n'));
  await page.waitForSelector('.cg-wrap.orientation-black', LONG);
  await page.click('#flip');
  await page.waitForSelector('.cg-wrap.orientation-white', LONG);
  await page.click('#new-game');
  await page.waitForSelector('.cg-wrap.orientation-black', LONG);
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('GO\n'));
  await page.close();
});

test('the banner names threefold repetition and bare kings, and offers a new game', async () => {
  const page = await openPage();
  const knights = ['N-KB3', 'N-KB3', 'N-KN1', 'N-KN1'];
  await typeLines(page, ['SW RE OFF', ...knights, ...knights.slice(0, 3)]);
  assert.equal(await page.isHidden('#banner'), true);
  const boardAt = await page.locator('#board').boundingBox();
  await typeLines(page, ['N-KN1']);
  await page.waitForSelector('#banner:not([hidden])', LONG);
  // The banner lies over the board: the board stays where it was.
  assert.deepEqual(await page.locator('#board').boundingBox(), boardAt);
  assert.match(await page.textContent('#banner-text'), /^Draw by threefold repetition.*Velmar itself plays on/);
  await typeLines(page, ['BO 4K3 8 8 8 8 8 8 D 4K3']);
  await page.waitForFunction(() => /material/.test(document.getElementById('banner-text').textContent), null, LONG);
  await page.click('#banner-new');
  await settle(page);
  assert.equal(await page.isHidden('#banner'), true);
  assert.equal(await terminalText(page), nativeOutput(''));
  await page.close();
});

test('after GO n take back goes to the latest position with the player\'s side to move, as the program prints GO with fewer moves', async () => {
  const page = await openPage();
  await typeLines(page, ['GO 5']);
  const before = await terminalText(page);
  assert.equal(before, nativeOutput('GO 5\n'));
  // The record box shows its latest move.
  await page.setViewportSize({ width: 320, height: 900 });
  await typeLines(page, ['GO 50']);
  assert.ok(await page.locator('#pgn').evaluate((p) => p.scrollHeight > p.clientHeight && p.scrollTop + p.clientHeight >= p.scrollHeight - 1));
  // Back to 80 columns, where every line the program prints fits its row
  // (narrower, a line's padding past its row is not drawn).
  await page.setViewportSize({ width: 1280, height: 1000 });
  await page.waitForFunction(() => window.velmarPage.terminalFittedTo === 1280, null, LONG);
  await takeBack(page);
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 2 && window.velmarPage.state === 'waiting', null, LONG);
  await settle(page);
  // From the wait before GO 50 (Black to move after five), White (the
  // player's side) is next to move after 49 of its 50.
  assert.equal(await terminalText(page), nativeOutput('GO 5\nGO 49\n'));
  await page.click('#new-game');
  await settle(page);
  await typeLines(page, ['GO 5']);
  await takeBack(page);
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1 && window.velmarPage.state === 'waiting', null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('GO 4\n'));
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  assert.equal(chess.history().length, 4);
  await page.close();
});

test('take back from the kept state leaves the terminal and the record as they were then', async () => {
  const page = await openPage();
  await page.selectOption('#level', '300000');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 1, null, LONG);
  await settle(page);
  const records = [];
  const texts = [];
  for (let i = 0; i < 6; i++) {
    texts.push(await terminalText(page));
    records.push(await page.textContent('#pgn'));
    await typeLines(page, ['GO']);
  }
  // Each take back goes two plies back (GO played one each).
  for (const i of [4, 2, 0]) {
    await takeBack(page);
    assert.equal(await terminalText(page), texts[i], `back to ${i} plies`);
    assert.equal(await page.textContent('#pgn'), records[i]);
  }
  // The program goes on from there as a fresh run given the same lines.
  await typeLines(page, ['GO']);
  assert.equal(await terminalText(page), nativeOutput('LE FNODEL 300000\nGO\n'));
  await page.close();
});

test('a screen reader: the board and its squares named, moves announced in words without the diagram, controls named', async () => {
  const page = await openPage();
  const board = await page.locator('#board').ariaSnapshot();
  assert.match(board, /img "Chess board, White at the bottom\. White to move\. White: king e1, queen d1, rooks a1 h1, bishops c1 f1, knights b1 g1, pawns a2 b2 c2 d2 e2 f2 g2 h2\. Black: king e8/);
  await typeLine(page, 'P-K4');
  await page.waitForFunction(() => /Velmar, Black/.test(document.getElementById('announce').textContent), null, LONG);
  const said = await page.textContent('#announce');
  assert.match(said, /You, White: pawn to king 4 \(e4\)\. Velmar, Black: pawn to king 4 \(e5\)\./);
  assert.doesNotMatch(said, /abcdefgh|Nodes|rnbqkbnr/);
  assert.equal(await page.getAttribute('#announce', 'aria-live'), 'polite');
  // The terminal's own live region is silent: it would read the diagram.
  assert.equal(await page.locator('#terminal .live-region[aria-live="assertive"]').count(), 0);
  assert.match(await page.locator('#board').ariaSnapshot(), /Last move e7 to e5\./);
  // The field that takes the keys is named as the console.
  assert.equal(await page.getByRole('textbox', { name: /^Velmar's console: type moves and commands/ }).count(), 1);
  // A take back is said too.
  await takeBack(page);
  await page.waitForFunction(() => /Taken back/.test(document.getElementById('announce').textContent), null, LONG);
  assert.equal(await page.textContent('#announce'), 'Taken back: 0 moves played, White to move.');
  await typeLines(page, ['P-K4']);
  const controls = await page.locator('#controls').ariaSnapshot();
  for (const name of ['New game', 'Take back', 'Hint', 'Turn board', 'You play', 'Strength']) assert.match(controls, new RegExp(name));
  // The move list is text in the document, each move a button.
  assert.match(await page.locator('#move-list').ariaSnapshot(), /button "1 White P-K4\. \(e4\)"/);
  // The record box, reached by Tab to be scrolled, is named too.
  assert.equal(await page.getByRole('region', { name: /^The game record as PGN/ }).count(), 1);
  await page.close();
});

test('with algebraic moves off, a line in algebraic notation gets a line saying how Velmar writes the move', async () => {
  const page = await openPage();
  await page.uncheck('#algebraic');
  await typeLines(page, ['e4']);
  await page.waitForFunction(() => document.getElementById('notation-help').textContent !== '', null, LONG);
  assert.match(await page.textContent('#notation-help'), /^e4 is P-K4 here/);
  await typeLines(page, ['xyz']);
  await typeLines(page, ['Nf3']);
  await page.waitForFunction(() => /^Nf3 is N-KB3 here/.test(document.getElementById('notation-help').textContent), null, LONG);
  assert.equal(await terminalText(page), nativeOutput('e4\nxyz\nNf3\n'));
  await page.close();
});

test('a second Hint while one searches is ignored', async () => {
  const page = await openPage();
  // Two presses at once: the second comes while the first searches.
  await page.evaluate(() => {
    document.getElementById('hint').click();
    document.getElementById('hint').click();
  });
  await page.waitForFunction(() => /Velmar would play/.test(document.getElementById('hint-text').textContent), null, LONG);
  assert.equal(await page.evaluate(() => window.velmarPage.hintsAsked), 1);
  assert.equal(await page.isDisabled('#hint'), false);
  await page.close();
});

test('layout: no horizontal overflow at phone sizes and after a resize, the board whole in view, legible type', async () => {
  for (const [width, height] of [[320, 640], [390, 844], [844, 390]]) {
    const page = await browser.newPage({ viewport: { width, height } });
    await page.goto(url);
    await page.waitForFunction(() => window.velmarPage && window.velmarPage.greetingAt() !== null, null, LONG);
    const layout = await page.evaluate(() => {
      const board = document.getElementById('board').getBoundingClientRect();
      const coord = document.querySelector('#board coords coord');
      return {
        overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        boardTop: board.top,
        boardBottom: board.bottom,
        height: window.innerHeight,
        coordinates: parseFloat(getComputedStyle(coord).fontSize),
        terminalFont: window.velmarPage.terminalFontSize,
      };
    });
    const size = `${width}x${height}: ${JSON.stringify(layout)}`;
    assert.ok(layout.overflow <= 0, size);
    assert.ok(layout.boardTop >= 0 && layout.boardBottom <= layout.height, size);
    assert.ok(layout.coordinates >= 12 && layout.terminalFont >= 12, size);
    await page.close();
  }
  // A desktop window shrunk to a phone's width.
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.greetingAt() !== null, null, LONG);
  await page.setViewportSize({ width: 390, height: 800 });
  await page.waitForFunction(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth, null, LONG);
  const font = await page.evaluate(() => window.velmarPage.terminalFontSize);
  assert.ok(font >= 12, `terminal font ${font}`);
  // Dark mode follows the system's setting.
  await page.emulateMedia({ colorScheme: 'dark' });
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.notEqual(background, 'rgb(244, 241, 234)');
  await page.close();
});

test('the move list: a move chosen shows its position read only, Back to the game, Take back to here', async () => {
  const page = await openPage();
  await typeLines(page, ['P-K4']);
  await typeLines(page, ['N-KB3']);
  await page.waitForFunction(() => document.querySelectorAll('#moves button.ply').length === 4, null, LONG);
  const fen = await fenOf(page);
  await page.click('#moves button[data-ply="0"]');
  await page.waitForSelector('#viewing:not([hidden])', LONG);
  assert.match(await page.textContent('#viewing-text'), /after 1 White P-K4\. \(e4\): read only/);
  assert.equal(core(await fenOf(page)), 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq');
  // Read only: a piece pressed offers no squares.
  const g1 = await squareAt(page, 'g1');
  await page.mouse.click(g1.x, g1.y);
  await frame(page);
  assert.equal(await page.locator('#board square.move-dest').count(), 0);
  await page.click('#back-to-game');
  assert.equal(await fenOf(page), fen);
  assert.equal(await page.isHidden('#viewing'), true);
  // Take back to here, from Black's first move: back to the wait after it.
  await page.click('#moves button[data-ply="1"]');
  await page.click('#take-back-here');
  await page.waitForFunction(() => window.velmarPage.state !== 'replaying', null, LONG);
  await settle(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\n'));
  await page.waitForFunction(() => document.querySelectorAll('#moves button.ply').length === 2, null, LONG);
  // After a load, the board and the terminal are in view again.
  await page.setViewportSize({ width: 1280, height: 700 });
  await page.click('#load summary');
  await page.fill('#load-text', '1. d4 *');
  await page.click('#load-button');
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 3, null, LONG);
  await settle(page);
  const box = await page.locator('#board').boundingBox();
  assert.ok(box.y >= 0 && box.y + box.height <= 700, JSON.stringify(box));
  await page.close();
});

test('the game survives closing the browser and starting it again', async () => {
  const profile = fs.mkdtempSync(path.join(workDir, 'profile-'));
  const launch = () => chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args: ['--no-sandbox'] });
  // A browser of its own: closed however the check ends, or it would keep
  // the test's process alive.
  let context = await launch();
  try {
    let page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
    await settle(page);
    await typeLines(page, ['P-Q4']);
    await context.close();
    context = await launch();
    page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.velmarPage && window.velmarPage.consumedLines >= 1, null, LONG);
    await settle(page);
    assert.equal(await terminalText(page), nativeOutput('P-Q4\n'));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
