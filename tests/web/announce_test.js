// The live region in a real browser (Debian's Chromium through
// playwright-core): it names who made each move (the player, Velmar, or
// for a loaded game's moves only the side) and says a mate and a stalemate
// as such.
//   node announce_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const [url, , , chromiumPath] = process.argv.slice(2);
const { LONG, greet, settle, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

const said = (page) => page.textContent('#announce');
async function load(page, text, lines) {
  await page.evaluate(() => { document.getElementById('load').open = true; });
  await page.fill('#load-text', text);
  await page.click('#load-button');
  await page.waitForFunction((n) => window.velmarPage.consumedLines >= n, lines, LONG);
  await settle(page);
}

test('the live region names who moved: the player typing both sides, a loaded game, the player\'s mate and stalemate', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await greet(page, url);
  // With the replies off the player types Black's move too.
  await typeLines(page, ['SW RE OFF', 'P-K4', 'P-K4']);
  await page.waitForFunction(() => /\(e5\)/.test(document.getElementById('announce').textContent), null, LONG);
  assert.equal(await said(page), 'You, Black: pawn to king 4 (e5).');
  // A loaded game's moves were played by neither: the side alone.
  await load(page, '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 *', 8);
  await page.waitForFunction(() => /so far/.test(document.getElementById('announce').textContent), null, LONG);
  assert.match(await said(page), /6 moves played so far\. White: queen to [^.()]+ \(Qh5\)\. Black: knight to [^.()]+ \(Nf6\)\.$/);
  // The player's mate: the program marks it CHECK., the region says checkmate.
  await typeLines(page, ['Q/KR5XP/KB7']);
  await page.waitForFunction(() => /Checkmate/.test(document.getElementById('announce').textContent), null, LONG);
  assert.match(await said(page), /^You, White: queen [^,]+, checkmate \(Qxf7#\)\. Checkmate: White wins\.$/);
  // The player's stalemate.
  await load(page, 'k7/8/8/2Q5/8/8/8/2K5 w - - 0 1', 2);
  await typeLines(page, ['Q-QN6']);
  await page.waitForFunction(() => /Stalemate/.test(document.getElementById('announce').textContent), null, LONG);
  assert.match(await said(page), /^You, White: queen to [^,]+, stalemate \(Qb6\)\. Stalemate: the game is drawn\.$/);
  await page.close();
});
