// Keeping the game in a real browser (Debian's Chromium through
// playwright-core): what the terminal shows when a run of the program gives
// way to another, and a reload at any moment of a search.
//   node reload_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const [url, native, , chromiumPath, workDir] = process.argv.slice(2);
const { LONG, settle, greet, typeLine, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

// The native program's output as the terminal shows it (no trailing blank rows).
const nativeOutput = (input) => execFileSync(native, [], { input }).toString('latin1').replace(/\n+$/, '');
const terminalText = (page) => page.evaluate(() => window.velmarPage.terminalText());

test('a reset of the terminal wipes what was written before it and is not drawn yet', async () => {
  const page = await browser.newPage();
  await greet(page, url);
  // The terminal draws a moment after it is written to: a reset right
  // after a write, as when a run gives way to another, must not let the
  // older text land after it.
  await page.evaluate(async () => {
    const { terminal } = await import(new URL('terminal.js', document.baseURI).href);
    terminal.show(' LE FNODEL 100\n');
    terminal.reset();
    terminal.show('fresh');
  });
  await page.waitForFunction(() => window.velmarPage.terminalText().includes('fresh'), null, LONG);
  await page.waitForFunction(() => window.velmarPage.drawn !== false, null, LONG);
  assert.equal(await terminalText(page), 'fresh');
  await page.close();
});

// A strength at which the program searches for seconds, here and natively.
const SLOW = 'LE FNODEL 3000000';
// Waits until the program has begun its n-th search (it prints " Thinking....."
// as it starts); at this strength it is still searching then.
const searching = (page, n) => page.waitForFunction((k) =>
  (window.velmarPage.outputText().match(/ Thinking\.\.\.\.\./g) || []).length >= k, n, LONG);
// The page back after a reload: every line typed is read, the answers given.
async function backAfterReload(page, lines) {
  await page.waitForFunction((n) => window.velmarPage && window.velmarPage.consumedLines >= n, lines, LONG);
  await settle(page);
}

test('a reload at two moments of a long search keeps the game: the move typed and the answer come back', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  await greet(page, url);
  await typeLines(page, [SLOW]);
  // The moment the line is entered: it may still be read by the page (as
  // algebraic input) or be sent, not yet read by the program. Either it
  // comes back sent, or back in the terminal with a line saying so, and
  // Enter sends it.
  await typeLine(page, 'P-K4');
  await page.reload();
  await page.waitForFunction(() => {
    const p = window.velmarPage;
    return p && (p.consumedLines >= 2 || (p.editText === 'P-K4' && p.state === 'waiting'));
  }, null, LONG);
  if (await page.evaluate(() => window.velmarPage.consumedLines < 2)) {
    assert.match(await page.textContent('#status'), /The line you had entered \(P-K4\) was not sent/);
    await page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
    await page.keyboard.press('Enter');
  }
  await backAfterReload(page, 2);
  assert.equal(await terminalText(page), nativeOutput(`${SLOW}\nP-K4\n`));
  assert.doesNotMatch(await page.textContent('#status'), /could not be brought back/);
  // The middle of the search: it has printed " Thinking.....".
  await typeLine(page, 'N-KB3');
  await searching(page, 2);
  await page.reload();
  await backAfterReload(page, 3);
  assert.equal(await terminalText(page), nativeOutput(`${SLOW}\nP-K4\nN-KB3\n`));
  assert.doesNotMatch(await page.textContent('#status'), /could not be brought back/);
  // And the game goes on from there.
  await typeLines(page, ['SW RE OFF', 'P-Q4']);
  assert.equal(await terminalText(page), nativeOutput(`${SLOW}\nP-K4\nN-KB3\nSW RE OFF\nP-Q4\n`));
  await context.close();
});

test('closing the browser while Velmar searches keeps the move just typed', async () => {
  const profile = fs.mkdtempSync(path.join(workDir, 'profile-'));
  const launch = () => chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args: ['--no-sandbox'] });
  let context = await launch();
  try {
    let page = context.pages()[0] || await context.newPage();
    await greet(page, url);
    await typeLines(page, [SLOW]);
    await typeLine(page, 'P-QB4');
    await searching(page, 1);
    await context.close();
    context = await launch();
    page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await backAfterReload(page, 2);
    assert.equal(await terminalText(page), nativeOutput(`${SLOW}\nP-QB4\n`));
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('a reload while a loaded game is typed in brings the loaded game back whole', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  await greet(page, url);
  await page.evaluate(() => { document.getElementById('load').open = true; });
  await page.fill('#load-text', '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *');
  await page.click('#load-button');
  // Part of it typed in, SW RE OFF and a move at least (or all of it, on a
  // fast machine: the game comes back whole either way).
  await page.waitForFunction(() => window.velmarPage.consumedLines >= 2, null, LONG);
  await page.reload();
  // SW RE OFF, the six moves, SW RE ON.
  await backAfterReload(page, 8);
  assert.match(await page.textContent('#pgn'), /1\. e4 e5 2\. Nf3 Nc6 3\. Bb5 a6 \*/);
  assert.match(await terminalText(page), /Your move - P-QR3\./);
  assert.doesNotMatch(await page.textContent('#status'), /could not be brought back/);
  await context.close();
});

test('a line entered but not yet sent when the page goes comes back in the terminal, with a line saying so', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
  const page = await context.newPage();
  await greet(page, url);
  // The game kept as the page keeps it while an entered line is still being
  // read (as algebraic input) when the page goes.
  await page.goto(new URL('style.css', url).href);
  await page.evaluate(() => {
    const kept = JSON.parse(localStorage.getItem('velmar.game'));
    kept.unsent = 'P-K4';
    localStorage.setItem('velmar.game', JSON.stringify(kept));
  });
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.editText === 'P-K4' && window.velmarPage.state === 'waiting', null, LONG);
  assert.match(await page.textContent('#status'), /^The line you had entered \(P-K4\) was not sent before the page went: it is back in the terminal, Enter sends it\.$/);
  await page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
  await page.keyboard.press('Enter');
  await backAfterReload(page, 1);
  assert.equal(await terminalText(page), nativeOutput('P-K4\n'));
  await context.close();
});
