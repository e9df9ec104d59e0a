// The page's type and space in a real browser (Debian's Chromium through
// playwright-core), at a phone's sizes: every text at least 12 px, the
// board and the line typed in view at once, selects shown whole, echo lines
// in one row, nothing clipped held sideways.
//   node layout_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const [url, , , chromiumPath] = process.argv.slice(2);
const { LONG, frame, greet, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

async function openPage(width, height) {
  const page = await browser.newPage({ viewport: { width, height } });
  await greet(page, url);
  return page;
}

// Every text shown, with its size on the screen: an element's own text
// nodes at its computed size, an SVG text scaled as its drawing is.
const smallTexts = (page) => page.evaluate(() => {
  const small = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.textContent.trim() || !element || element.closest('.visually-hidden, [hidden], title, script, style')) continue;
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0 || getComputedStyle(element).visibility === 'hidden') continue;
    let size = parseFloat(getComputedStyle(element).fontSize);
    if (element instanceof SVGElement && element.getScreenCTM()) size *= element.getScreenCTM().a;
    if (size < 11.95) small.push(`${element.tagName.toLowerCase()}${element.className && typeof element.className === 'string' ? '.' + element.className : ''} "${node.textContent.trim().slice(0, 20)}" ${size.toFixed(1)} px`);
  }
  return [...new Set(small)];
});

test('every text is 12 px at least at 320 and 390 px, the views, the chart and the attack counts too', async () => {
  for (const [width, height] of [[320, 640], [390, 844]]) {
    const page = await openPage(width, height);
    for (const id of ['maps-panel', 'evaluation-panel', 'weights-panel', 'search-panel', 'load', 'help']) {
      await page.evaluate((i) => { document.getElementById(i).open = true; }, id);
    }
    await page.check('#maps-toggle');
    await typeLines(page, ['P-K4']);
    await page.waitForFunction(() => document.querySelector('#search-chart svg text') &&
      document.querySelector('.maps-white'), null, LONG);
    await frame(page);
    assert.deepEqual(await smallTexts(page), [], `${width}x${height}`);
    await page.close();
  }
});

test('at 320x640 the board and the line typed are in view at once; the selects show their options whole', async () => {
  const page = await openPage(320, 640);
  // Enough moves for the prompt to stand on the terminal's last row.
  await typeLines(page, ['P-K4', 'N-KB3', 'B-B4']);
  await page.evaluate(() => window.scrollTo(0, 0));
  const layout = await page.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect();
    return { board: box('#board'), input: box('.xterm-helper-textarea'), height: window.innerHeight };
  });
  const size = JSON.stringify(layout);
  assert.ok(layout.board.top >= 0 && layout.board.bottom <= layout.height, `the board: ${size}`);
  assert.ok(layout.input.top >= layout.board.bottom && layout.input.bottom <= layout.height, `the line typed: ${size}`);
  // A select as wide as its longest option needs, or wider.
  const cut = await page.evaluate(() => [...document.querySelectorAll('select')].filter((select) => {
    if (select.getBoundingClientRect().width === 0) return false;
    const shown = select.offsetWidth;
    const { maxWidth, width } = select.style;
    select.style.maxWidth = 'none';
    select.style.width = 'auto';
    const needed = select.offsetWidth;
    select.style.maxWidth = maxWidth;
    select.style.width = width;
    return shown < needed;
  }).map((select) => select.id));
  assert.deepEqual(cut, []);
  await page.close();
});

test('at 320 px an echoed line takes one row: its padding does not wrap into a blank one', async () => {
  const page = await openPage(320, 640);
  await typeLines(page, ['LE FNODEL 100', 'P-K4']);
  const rows = await page.evaluate(() => window.velmarPage.terminalRows());
  assert.ok(rows.some((row) => row.text.trimEnd() === ' LE FNODEL 100'), JSON.stringify(rows.slice(0, 8)));
  assert.deepEqual(rows.filter((row) => row.wrapped && row.text.trim() === ''), []);
  await page.close();
});

test('held sideways (844x390) nothing is clipped: the heading, the board and its coordinates are in view', async () => {
  const page = await openPage(844, 390);
  const layout = await page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect();
    const board = box(document.getElementById('board'));
    const coords = [...document.querySelectorAll('#board coords coord')].map(box);
    return {
      heading: box(document.querySelector('h1')),
      board,
      height: window.innerHeight,
      outside: coords.filter((c) => c.top < board.top - 0.5 || c.bottom > board.bottom + 0.5 ||
        c.left < board.left - 0.5 || c.right > board.right + 0.5).length,
    };
  });
  const size = JSON.stringify(layout);
  assert.ok(layout.heading.top >= 0 && layout.heading.bottom <= layout.board.top, size);
  assert.ok(layout.board.top >= 0 && layout.board.bottom <= layout.height, size);
  assert.equal(layout.outside, 0, `coordinates outside the board: ${size}`);
  await page.close();
});
