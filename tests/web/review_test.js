// The page's game review in a real browser (Debian's Chromium through
// playwright-core): a short game whose last Black move walks into a mate
// (1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6, and 4. Qxf7#), reviewed by the analyst.
//   node review_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// velmar-review is found beside the native program (review_tool/). Nothing
// here is decided by the clock: the waits are for conditions, and the
// cancel holds the analyst's step back until the test has pressed it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { Chess } = require('chess.js');

const [url, native, , chromiumPath, workDir] = process.argv.slice(2);
const reviewer = path.join(path.dirname(native), 'review_tool', 'velmar-review');
const { LONG, settle, greet, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

// The page, with the analyst's questions counted and its review steps held
// back while window.holdSteps is set (released by window.releaseSteps()).
async function openPage(context) {
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.asked = {};
    window.holdSteps = false;
    const held = [];
    const post = Worker.prototype.postMessage;
    window.releaseSteps = () => {
      window.holdSteps = false;
      for (const [worker, message] of held.splice(0)) post.call(worker, message);
    };
    Worker.prototype.postMessage = function (message, transfer) {
      if (message && message.type === 'ask') {
        window.asked[message.question] = (window.asked[message.question] || 0) + 1;
        if (message.question === 'reviewStep' && window.holdSteps) {
          held.push([this, message]);
          return undefined;
        }
      }
      return post.call(this, message, transfer);
    };
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await greet(page, url);
  return page;
}

async function squareAt(page, square) {
  const box = await page.locator('#board').boundingBox();
  const size = box.width / 8;
  return { x: box.x + (square.charCodeAt(0) - 97 + 0.5) * size, y: box.y + (7 - (square.charCodeAt(1) - 49) + 0.5) * size };
}
async function boardMove(page, from, to) {
  await page.locator('#board').scrollIntoViewIfNeeded();
  const a = await squareAt(page, from);
  const b = await squareAt(page, to);
  await page.mouse.click(a.x, a.y);
  await page.mouse.click(b.x, b.y);
}

const GAME = ['SW RE OFF', 'P-K4', 'P-K4', 'B-B4', 'N-QB3', 'Q-R5', 'N-B3'];
const SANS = ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5', 'Nf6'];

async function reviewDone(page) {
  await page.waitForFunction(() => window.velmarReview.result && !window.velmarReview.running, null, LONG);
}

test('Review: the graph with a point per move, the marked moves with reasons, cancel, try again, the table, the PGN, a reload', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, acceptDownloads: true });
  const page = await openPage(context);
  await typeLines(page, GAME);
  await page.click('#review-panel > summary');
  await page.selectOption('#review-budget', '1000');
  await page.click('#review-start');
  await reviewDone(page);

  // A point per position (the start and after each move); the mate walked
  // into is a coloured dot, and in the list with its reason.
  assert.equal(await page.locator('#review-svg circle').count(), SANS.length + 1);
  const result = await page.evaluate(() => window.velmarReview.result);
  assert.deepEqual(result.moves.map((m) => m.san), SANS);
  const nf6 = result.moves[5];
  assert.equal(nf6.class, 'mate walked into');
  assert.equal(nf6.mate, 1);  // White mates in one: Qxf7#
  assert.equal(await page.locator('#review-svg circle.review-mate-walked-into').count(), 1);
  const items = await page.locator('#review-marked li').allInnerTexts();
  assert.equal(items.length, result.moves.filter((m) => m.marked).length);
  assert.ok(items.some((t) => /^3… Nf6\?\? Black, mate walked into \(#1\): allows mate at once\./.test(t)), items.join('\n'));
  for (const m of result.moves.filter((x) => x.marked)) assert.notEqual(m.reason, '', m.san);
  assert.match(await page.textContent('#review-counts'), /Black: 3 moves, average loss \d+ centipawns; .*1 mate walked into/);

  // The table alternative, in the accessibility tree: move, score, class.
  const tableTree = await page.locator('#review-table').ariaSnapshot();
  assert.match(tableTree, /row "3… Nf6 mate in 1 for White mate walked into"/);
  assert.match(await page.locator('#review-graph').ariaSnapshot(), /img "The score over the game, from White'{1,2}s point of view: 7 points/);

  // A point of the graph goes to its position in the move list.
  await page.locator('#review-svg circle[data-ply="1"]').click();
  await page.waitForSelector('#viewing:not([hidden])');
  assert.equal((await page.getAttribute('#board', 'data-fen')).split(' ')[0], 'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR');
  await page.click('#back-to-game');

  // Show: the position before Nf6, with the move played and Velmar's (and
  // its line) as arrows, where the game had none.
  assert.equal(await page.locator('#board svg line').count(), 0);
  await page.locator('#review-marked li[data-ply="5"]').locator('.review-show').click();
  await page.waitForFunction((n) => document.querySelectorAll('#board svg line').length === n, 1 + 1 + Math.min(nf6.line.length - 1, 3), LONG);
  assert.equal((await page.getAttribute('#board', 'data-fen')).split(' ')[0], 'r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR');
  await page.click('#back-to-game');

  // Try again: Nf6 once more is marked again; Velmar's own move is confirmed.
  await page.locator('#review-marked li[data-ply="5"]').locator('.review-again').click();
  await page.waitForSelector('#review-try:not([hidden])');
  await page.waitForFunction(() => document.getElementById('board').dataset.fen.split(' ')[1] === 'b');
  await boardMove(page, 'g8', 'f6');
  await page.waitForFunction(() => /mate walked into too/.test(document.getElementById('review-try-text').textContent), null, LONG);
  assert.match(await page.textContent('#review-try-text'), /^Nf6 is a mate walked into too \(#1\): allows mate at once\./);
  await boardMove(page, nf6.best.from, nf6.best.to);
  await page.waitForFunction(() => /well found/.test(document.getElementById('review-try-text').textContent), null, LONG);
  assert.match(await page.textContent('#review-try-text'), new RegExp(`^${nf6.best.san.replace(/[+]/g, '\\+')}: well found`));
  await page.click('#review-try-show');
  assert.match(await page.textContent('#review-try-text'), new RegExp(`^Velmar plays ${nf6.best.san.replace(/[+]/g, '\\+')}`));
  await page.click('#review-try-back');
  await page.waitForSelector('#review-try', { state: 'hidden' });
  // The game is as it was: the program never saw the tries.
  await settle(page);
  assert.equal(await page.evaluate(() => window.velmarPage.consumedLines), GAME.length);

  // The annotated PGN is velmar-review's for the same game and budget.
  const downloading = page.waitForEvent('download', LONG);
  await page.click('#review-download');
  const file = path.join(workDir, 'review-downloaded.pgn');
  await (await downloading).saveAs(file);
  const record = path.join(workDir, 'review-record.pgn');
  fs.writeFileSync(record, await page.textContent('#pgn'));
  const downloaded = fs.readFileSync(file, 'utf8');
  assert.equal(downloaded, execFileSync(reviewer, ['--nodes', '1000', record]).toString());
  const chess = new Chess();
  chess.loadPgn(downloaded, { strict: true });
  assert.deepEqual(chess.history(), SANS);

  // Cancelling stops the review after the step under way: one step asked.
  const stepsBefore = await page.evaluate(() => window.asked.reviewStep);
  await page.evaluate(() => { window.holdSteps = true; });
  await page.click('#review-start');
  await page.waitForFunction((n) => window.asked.reviewStep === n + 1, stepsBefore);
  await page.click('#review-cancel');
  await page.evaluate(() => window.releaseSteps());
  await page.waitForFunction(() => !window.velmarReview.running && /cancelled/.test(document.getElementById('review-status').textContent));
  assert.equal(await page.evaluate(() => window.asked.reviewStep), stepsBefore + 1);
  assert.equal(await page.isHidden('#review-progress'), true);
  // The review done before is still shown, and kept across a reload.
  await page.reload();
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
  await page.waitForFunction((n) => window.velmarPage.consumedLines >= n, GAME.length, LONG);
  await settle(page);
  await page.waitForFunction(() => window.velmarReview.result, null, LONG);
  const kept = await page.locator('#review-marked li').allTextContents();
  assert.ok(kept.some((t) => /Nf6\?\? Black, mate walked into/.test(t)), `${kept.join('\n')}; status: ${await page.textContent('#status')}`);
  // A new game starts without one.
  await page.click('#new-game');
  await settle(page);
  await page.waitForFunction(() => !window.velmarReview.result);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('Review by keyboard at a phone\'s width: every control named, nothing wider than the screen', async () => {
  const context = await browser.newContext({ viewport: { width: 320, height: 640 } });
  const page = await openPage(context);
  await typeLines(page, GAME);
  await page.evaluate(() => document.activeElement.blur());
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.tagName === 'SUMMARY' ? e.parentElement.id : e.id || e.tagName;
  });
  let found = false;
  for (let i = 0; i < 120 && !found; i++) {
    await page.keyboard.press('Tab');
    found = (await focused()) === 'review-panel';
  }
  assert.ok(found, 'Tab reaches the review');
  await page.keyboard.press('Enter');
  for (let i = 0; i < 6 && (await focused()) !== 'review-start'; i++) await page.keyboard.press('Tab');
  assert.equal(await focused(), 'review-start');
  await page.keyboard.press('Enter');
  await reviewDone(page);
  for (const [role, name] of [['combobox', 'Search each position at'], ['combobox', 'Review the moves of'],
    ['button', 'Review the game'], ['button', 'Download the annotated PGN'], ['button', 'Try again in place of 3… Nf6??'],
    ['table', 'The score after each move (White\'s view, in pawns) and its class'], ['region', 'The review move by move']]) {
    assert.equal(await page.getByRole(role, { name }).count(), 1, `${role} ${name}`);
  }
  await page.waitForFunction(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth, null, LONG);
  const wide = await page.evaluate(() => [...document.querySelectorAll('#review-panel *')]
    .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5 && !e.closest('.scroll-box'))
    .map((e) => e.id || e.className || e.tagName));
  assert.deepEqual(wide, []);
  assert.deepEqual(page.errors, []);
  await context.close();
});
