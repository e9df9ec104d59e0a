// Take back to the player's last move, and a loaded game's facts, in a real
// browser (Debian's Chromium through playwright-core): after the player's
// own mate one half-move goes, after GO n the page goes back to the
// player's side to move, a finished loaded game taken back goes on; a FEN's
// clock and move number and a game's result stay in the record; a FEN with
// the wrong number of ranks is named as a bad FEN.
//   node takeback_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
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

const nativeOutput = (input) => execFileSync(native, [], { input }).toString('latin1').replace(/\n+$/, '');
const terminalText = (page) => page.evaluate(() => window.velmarPage.terminalText());
const fenOf = (page) => page.getAttribute('#board', 'data-fen');
const core = (fen) => fen.split(' ').slice(0, 3).join(' ');
const history = async (page) => {
  const chess = new Chess();
  chess.loadPgn(await page.textContent('#pgn'));
  return chess.history();
};

async function openPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await greet(page, url);
  return page;
}
// Loads a PGN or FEN and waits until the page has typed it all in.
async function load(page, text) {
  await page.evaluate(() => { document.getElementById('load').open = true; });
  await page.fill('#load-text', text);
  const before = await page.evaluate(() => document.getElementById('load-status').textContent);
  await page.click('#load-button');
  await page.waitForFunction((b) => {
    const said = document.getElementById('load-status').textContent;
    return said !== b && !/^Replaying/.test(said);
  }, before, LONG);
  await settle(page);
}
async function takeBack(page) {
  const n = await page.evaluate(() => window.velmarPage.takenBack);
  await page.click('#take-back');
  await page.waitForFunction((k) => window.velmarPage.takenBack > k, n, LONG);
  await settle(page);
}

test('take back after the player\'s own mate removes that one move, and the loaded game goes on', async () => {
  const page = await openPage();
  await load(page, '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 *');
  const text = await terminalText(page);
  await typeLines(page, ['Q/KR5XP/KB7']);
  await page.waitForSelector('#banner:not([hidden])', LONG);
  await takeBack(page);
  // White to move after 3...Nf6: the player's side, as before the mate.
  assert.equal(core(await fenOf(page)), 'r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq');
  assert.equal(await terminalText(page), text);
  assert.deepEqual(await history(page), ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5', 'Nf6']);
  assert.equal(await page.isHidden('#banner'), true);
  // The game goes on: Velmar answers the next move.
  await typeLines(page, ['P-Q3']);
  assert.match(await terminalText(page), /My move - [^\n]*\n[^]*Enter move/);
  assert.equal((await history(page)).length, 8);
  await page.close();
});

test('take back after GO n goes back to the player\'s side to move, as GO with fewer moves', async () => {
  const page = await openPage();
  await typeLines(page, ['P-K4', 'GO 3']);
  // Black to move after five half-moves; the player plays White: back to
  // the fourth, typed as GO 2 from the wait before the GO.
  await takeBack(page);
  assert.equal(await terminalText(page), nativeOutput('P-K4\nGO 2\n'));
  assert.equal((await history(page)).length, 4);
  assert.equal((await fenOf(page)).split(' ')[1], 'w');
  await page.close();
});

test('a finished loaded game taken back goes on from there', async () => {
  const page = await openPage();
  await load(page, '[Result "1-0"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n');
  await page.waitForFunction(() => /Checkmate|ended 1-0/.test(document.getElementById('banner-text').textContent), null, LONG);
  // The player plays Black, the side to move at the end: back to Black to
  // move after 3.Bc4, and the board takes moves again.
  await takeBack(page);
  assert.equal(core(await fenOf(page)), 'r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq');
  assert.equal(await page.isHidden('#banner'), true);
  await page.waitForFunction(() => window.velmarPage.boardTakesMoves, null, LONG);
  await typeLines(page, ['P-Q3']);
  assert.match(await terminalText(page), /Your move - P-Q3\.[^]*My move - /);
  await page.close();
});

test('a loaded FEN keeps its clock and move number in the record and the fifty-move count; a result stays in the record', async () => {
  const page = await openPage();
  await load(page, '4k3/8/8/8/8/8/8/R3K3 w - - 99 80');
  assert.match(await page.textContent('#pgn'), /\[FEN "4k3\/8\/8\/8\/8\/8\/8\/R3K3 w - - 99 80"\]/);
  // One more move without a capture or a pawn move: the fiftieth.
  await typeLines(page, ['R-QR2']);
  await page.waitForFunction(() => /fifty-move/.test(document.getElementById('banner-text').textContent), null, LONG);
  assert.match(await page.textContent('#pgn'), /\n80\. Ra2 /);
  // A draw agreed: the record keeps its result.
  await load(page, '[Result "1/2-1/2"]\n\n1. e4 e5 2. Nf3 Nc6 1/2-1/2\n');
  const record = await page.textContent('#pgn');
  assert.match(record, /\[Result "1\/2-1\/2"\]/);
  assert.match(record.trim(), /2\. Nf3 Nc6 1\/2-1\/2$/);
  await page.close();
});

test('a FEN with the wrong number of ranks is named as a bad FEN', async () => {
  const page = await openPage();
  await page.evaluate(() => { document.getElementById('load').open = true; });
  await page.fill('#load-text', '4k3/8/8/8/8/8/R3K3 w - - 0 1');
  await page.click('#load-button');
  await page.waitForFunction(() => /Cannot continue/.test(document.getElementById('load-status').textContent), null, LONG);
  assert.match(await page.textContent('#load-status'), /a bad FEN: its board has 7 ranks, a FEN gives 8/);
  await page.close();
});
