// Keeping the game in a real browser (Debian's Chromium through
// playwright-core): what the terminal shows when a run of the program gives
// way to another, and a reload at any moment of a search.
//   node reload_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const [url, native, , chromiumPath] = process.argv.slice(2);
const { LONG, settle, greet } = require('./page_driver.js');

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
