// What both browser tests do to the page: wait for it to greet and settle,
// and type lines into its terminal. Nothing here is decided by the clock: the
// waits are for conditions, with a generous limit.
const LONG = { timeout: 120000 };

// Waits for the browser's next frame. The board draws what it is given at
// the frame after (chessground's redraw is an animation frame), so its
// squares and arrows are read after this.
async function frame(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// Waits until the program waits for input with everything typed read, the
// board knows the moves of the position shown, and the terminal has drawn
// all that was written to it.
async function settle(page) {
  await page.waitForFunction(() => {
    const p = window.velmarPage;
    return ((p.state === 'waiting' && p.movesKnown) || p.state === 'ended') && p.drawn !== false;
  }, null, LONG);
  await frame(page);
}

// Opens the page's address and waits for the program's first prompt.
async function greet(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
  await settle(page);
}

async function typeLine(page, line) {
  await page.locator('#terminal').click();
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

// Types the lines and waits until the program has read them all.
async function typeLines(page, lines) {
  const before = await page.evaluate(() => window.velmarPage.consumedLines);
  for (const line of lines) await typeLine(page, line);
  await page.waitForFunction((n) => window.velmarPage.consumedLines >= n, before + lines.length, LONG);
  await settle(page);
}

module.exports = { LONG, frame, settle, greet, typeLine, typeLines };
