// The move list by keyboard in a real browser (Debian's Chromium through
// playwright-core): one Tab stop, the arrow keys, Home and End, the focus
// kept on the move chosen, and Escape back to the game and to the field
// the focus came from.
//   node movelist_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const [url, , , chromiumPath] = process.argv.slice(2);
const { LONG, greet, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

// What has the focus: a move of the list by its ply, the console, or the tag.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (e.matches('#moves button.ply')) return `ply ${e.dataset.ply}`;
  if (e.classList.contains('xterm-helper-textarea')) return 'console';
  return e.id || e.tagName;
});
const viewed = (page) => page.evaluate(() => (document.getElementById('viewing').hidden ? null : document.getElementById('viewing-text').textContent));

test('the move list: one Tab stop, arrows, Home and End, the focus kept on the move, Escape back to the console', async () => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await greet(page, url);
  await typeLines(page, ['P-K4', 'N-KB3', 'B-B4']);
  await page.waitForFunction(() => document.querySelectorAll('#moves button.ply').length === 6, null, LONG);
  // One Tab stop: the last move while the game is shown.
  assert.deepEqual(await page.$$eval('#moves button.ply', (b) => b.filter((x) => x.tabIndex === 0).map((x) => x.dataset.ply)), ['5']);
  // From the console into the list, as Tab would; Enter on a move shows it
  // and the focus stays on it.
  await page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
  await page.focus('#moves button[data-ply="5"]');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(page), 'ply 4');
  assert.match(await viewed(page), /after 3 White B-B4\./);
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'ply 4');
  await page.keyboard.press('ArrowUp');
  assert.equal(await focused(page), 'ply 3');
  assert.match(await viewed(page), /after 2… Black /);
  await page.keyboard.press('Home');
  assert.equal(await focused(page), 'ply 0');
  assert.match(await viewed(page), /after 1 White P-K4\./);
  assert.equal((await page.getAttribute('#board', 'data-fen')).split(' ')[0], 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR');
  // Still one Tab stop: the move shown.
  assert.deepEqual(await page.$$eval('#moves button.ply', (b) => b.filter((x) => x.tabIndex === 0).map((x) => x.dataset.ply)), ['0']);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(page), 'ply 2');
  // End: the last move is the game itself.
  await page.keyboard.press('End');
  assert.equal(await viewed(page), null);
  assert.equal(await focused(page), 'ply 5');
  // Escape: back to the game, the focus back in the console.
  await page.keyboard.press('Home');
  assert.notEqual(await viewed(page), null);
  await page.keyboard.press('Escape');
  assert.equal(await viewed(page), null);
  assert.equal(await focused(page), 'console');
  // Back to the game by its button: the focus goes to the list's stop.
  await page.focus('#moves button[data-ply="5"]');
  await page.click('#moves button[data-ply="1"]');
  await page.click('#back-to-game');
  assert.equal(await focused(page), 'ply 5');
  await page.close();
});
