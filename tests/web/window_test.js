// The page's views of the program's workings in a real browser (Debian's
// Chromium through playwright-core): the attack maps, the evaluation, the
// weights and the last search, each compared with what the native program
// prints for the same input (PB TO and PB FROM, the trace's first EVALU8
// line, PL, and the move, "Nodes" and "Score" of GO).
//   node window_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
// Nothing here is decided by the clock: the waits are for conditions.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const [url, native, , chromiumPath] = process.argv.slice(2);
const { LONG, frame, settle, greet, typeLines } = require('./page_driver.js');

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
});
after(async () => {
  if (browser) await browser.close();
});

const nativeOutput = (input) => execFileSync(native, [], { input, maxBuffer: 1 << 28 }).toString('latin1');

async function openPage(viewport = { width: 1280, height: 1000 }) {
  const page = await browser.newPage({ viewport });
  // The questions put to the analyst, counted by kind.
  await page.addInitScript(() => {
    window.asked = {};
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, transfer) {
      if (message && message.type === 'ask') window.asked[message.question] = (window.asked[message.question] || 0) + 1;
      return post.call(this, message, transfer);
    };
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await greet(page, url);
  return page;
}

async function openPanel(page, id) {
  if (!(await page.evaluate((i) => document.getElementById(i).open, id))) await page.click(`#${id} > summary`);
}

const SQUARES = Array.from({ length: 64 }, (_, i) => String.fromCharCode(97 + (i % 8)) + (1 + Math.floor(i / 8)));

// The colour of the piece on each square ('w', 'b' or ''), from a FEN.
function coloursOf(fen) {
  const colours = Array(64).fill('');
  fen.split(' ')[0].split('/').forEach((row, k) => {
    let file = 0;
    for (const c of row) {
      if (/\d/.test(c)) file += Number(c);
      else colours[(7 - k) * 8 + file++] = c === c.toUpperCase() ? 'w' : 'b';
    }
  });
  return colours;
}

// The 64 small boards PB prints: block r (rank 7 first), line l (rank 7
// first), group f is the square (r, f); column c of it the square (l, c).
function attackMaps(text) {
  const lines = text.split('\n').filter((l) => /^ [-*]{8}(  [-*]{8}){7}$/.test(l));
  assert.equal(lines.length, 128, 'PB TO and PB FROM print 64 lines each');
  const maps = (offset) => {
    const sets = Array.from({ length: 64 }, () => []);
    for (let k = 0; k < 64; k++) {
      const r = 7 - Math.floor(k / 8), l = 7 - (k % 8);
      for (let f = 0; f < 8; f++) {
        const marks = lines[offset + k].slice(1 + f * 10, 9 + f * 10);
        for (let c = 0; c < 8; c++) if (marks[c] === '*') sets[r * 8 + f].push(l * 8 + c);
      }
    }
    return sets.map((s) => s.sort((a, b) => a - b).map((q) => SQUARES[q]));
  };
  return { to: maps(0), from: maps(64) };
}

// Positions reached by input lines (moves answered by the program, set-ups).
const POSITIONS = [
  ['P-K4'],
  ['SW RE OFF', 'P-Q4', 'N-KB3', 'P-QB4', 'P-K3', 'N-QB3', 'B-N5', 'Q-N3', 'N-B3'],
  ['BO 4K2R 2P4P 8 2Q5 8 D 3r4 5ppp 1n4k1', 'ST L OO'],
];

test('the attack counts and arrows are what PB TO and PB FROM print for the position', async () => {
  const page = await openPage();
  await openPanel(page, 'maps-panel');
  await page.check('#maps-toggle');
  for (const lines of POSITIONS) {
    await page.click('#new-game');
    await settle(page);
    await typeLines(page, lines);
    const fen = await page.getAttribute('#board', 'data-fen');
    // Natively the search position is the game's once the moves are listed.
    const printed = attackMaps(nativeOutput([...lines, 'SW PA OFF', 'PM', 'PB TO', 'PB FROM', ''].join('\n')));
    const colours = coloursOf(fen);
    await page.waitForFunction((f) => !document.getElementById('maps-overlay').hidden &&
      document.getElementById('maps-overlay').dataset.fen === f, fen, LONG);
    const counts = await page.$$eval('.maps-cell', (cells) => cells.map((c) => [c.dataset.square, Number(c.dataset.white), Number(c.dataset.black)]));
    for (const [square, white, black] of counts) {
      const q = SQUARES.indexOf(square);
      const by = printed.to[q].map((a) => colours[SQUARES.indexOf(a)]);
      assert.deepEqual([white, black], [by.filter((c) => c === 'w').length, by.filter((c) => c === 'b').length],
        `${square} after ${lines.join('; ')}`);
    }
    // A few squares chosen: the arrows' squares are the maps' sets.
    for (const square of ['e4', 'd5', 'f3', 'g1', 'c6', 'h8']) {
      await page.selectOption('#maps-square', square);
      await page.waitForFunction((s) => document.getElementById('maps-detail').dataset.square === s, square);
      const to = (await page.getAttribute('#maps-detail', 'data-to')).split(' ').filter(Boolean).sort();
      const from = (await page.getAttribute('#maps-detail', 'data-from')).split(' ').filter(Boolean).sort();
      assert.deepEqual(to, [...printed.to[SQUARES.indexOf(square)]].sort(), `to ${square}`);
      assert.deepEqual(from, [...printed.from[SQUARES.indexOf(square)]].sort(), `from ${square}`);
    }
    await frame(page);
    const shapes = await page.evaluate(() => document.querySelectorAll('#board svg.cg-shapes g, #board svg g line').length);
    assert.ok(shapes > 0, 'arrows are drawn for the square chosen');
  }
  // Turned, the counts turn with the board: a1 at the top right.
  const corner = () => page.$eval('.maps-cell[data-square="a1"]', (c) => [c.style.left, c.style.top]);
  assert.deepEqual(await corner(), ['0%', '87.5%']);
  await page.click('#flip');
  assert.deepEqual(await corner(), ['87.5%', '0%']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The value the trace gives the root: the first line " EVALU8", then Ply 0,
// MoveStackTop 2, PlyMove 1 and the value, before the move's description.
function tracedRootValue(lines) {
  const out = nativeOutput([...lines, 'SW PA OFF', 'LE FNODEL 1', 'SW TR ON', 'GO', ''].join('\n'));
  const match = out.match(/ EVALU8021(-?\d+)   FROM/);
  assert.ok(match, 'the trace evaluates the root');
  return Number(match[1]);
}

test('the evaluation table adds up to the value EVALU8 gives the position', async () => {
  const page = await openPage();
  await openPanel(page, 'evaluation-panel');
  const cases = [
    ...POSITIONS,
    ['SW RE OFF', 'P-K4', 'P-Q4', 'PXP', 'QXP', 'N-QB3', 'Q-QR4', 'LE FWPAWN 300', 'LE FKSANQ -40', 'LE FPADKF 99'],
  ];
  for (const lines of cases) {
    await page.click('#new-game');
    await settle(page);
    await typeLines(page, lines);
    const fen = await page.getAttribute('#board', 'data-fen');
    await page.waitForFunction((f) => {
      const t = document.getElementById('eval-table');
      return t.dataset.fen === f && t.dataset.pending === 'no';
    }, fen, LONG);
    // The table: material score plus positional score, seen from the side to move.
    const table = await page.evaluate(() => {
      const t = document.getElementById('eval-table');
      const last = (i) => Number(t.rows[i].cells[t.rows[i].cells.length - 1].textContent);
      const rows = t.rows.length;
      return { value: Number(t.dataset.value), evalu8: Number(t.dataset.evalu8), material: last(rows - 2), total: last(rows - 1), positional: last(6) };
    });
    const expected = tracedRootValue(lines);
    const side = fen.split(' ')[1] === 'b' ? -1 : 1;
    assert.equal(table.value, expected, `${lines.join('; ')}`);
    assert.equal(table.evalu8, expected);
    assert.equal(table.total * side, expected);
    assert.equal(table.material + table.positional, table.total);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a weight changed on the panel is typed as LE and PL shows it; the reset and the strength levels too', async () => {
  const page = await openPage();
  await openPanel(page, 'weights-panel');
  const field = page.getByRole('textbox', { name: 'FKPSHD' });
  await field.fill('20');
  await field.press('Enter');
  await page.waitForFunction(() => window.velmarPage.outputText().includes(' LE FKPSHD 20'), null, LONG);
  await settle(page);
  await typeLines(page, ['PL FKPSHD']);
  await page.waitForFunction(() => window.velmarPage.outputText().includes('FKPSHD    20\n'), null, LONG);
  // The strength level is FNODEL: the panel follows it.
  await page.selectOption('#level', '1000');
  await page.waitForFunction(() => document.getElementById('weight-FNODEL').value === '1000', null, LONG);
  // Not a number the program reads: nothing is typed.
  await page.getByRole('textbox', { name: 'WINDOW' }).fill('3.5');
  await page.getByRole('textbox', { name: 'WINDOW' }).press('Enter');
  assert.match(await page.textContent('#weights-note'), /not a whole number/);
  // A line half typed in the terminal is the player's: nothing is typed over it.
  await page.locator('#terminal').click();
  await page.keyboard.type('P-K');
  await page.getByRole('textbox', { name: 'FRDUBL' }).fill('70');
  await page.getByRole('textbox', { name: 'FRDUBL' }).press('Enter');
  await page.waitForFunction(() => /Finish the line/.test(document.getElementById('weights-note').textContent), null, LONG);
  assert.equal(await page.evaluate(() => window.velmarPage.terminalText().split('\n').pop()), 'P-K');
  await page.locator('#terminal').click();
  await page.keyboard.press('Control+U');
  await page.getByRole('button', { name: 'Start values' }).click();
  await page.waitForFunction(() => window.velmarPage.outputText().includes(' LE FNODEL 25000'), null, LONG);
  await settle(page);
  await typeLines(page, ['PL FKPSHD FNODEL WINDOW']);
  const text = await page.evaluate(() => window.velmarPage.outputText());
  assert.match(text, / LE FKPSHD 10 /);
  assert.match(text, /FKPSHD    10\nFNODEL    25000\nWINDOW    30\n/, 'PL shows the start values');
  assert.doesNotMatch(text, /LE WINDOW|LE FRDUBL/);
  assert.equal(await page.inputValue('#level'), '25000');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the search drawn gives the move the program plays, with its moves made and score', async () => {
  const page = await openPage();
  await openPanel(page, 'search-panel');
  const cases = [
    { lines: [], go: 'GO' },
    { lines: ['LE FNODEL 1000', 'LE FWPAWN 300', 'SW RE OFF', 'P-K4', 'P-QB4', 'N-KB3'], go: 'GO' },
    { lines: ['BO 4K2R 2P4P 8 2Q5 8 D 3r4 5ppp 1n4k1', 'ST L OO', 'LE FNODEL 100'], go: 'GO' },
    { lines: ['LE FNODEL 10000', 'LE WINDOW 10', 'P-Q4'], go: null },  // the program's answer to a move
  ];
  for (const { lines, go } of cases) {
    await page.click('#new-game');
    await settle(page);
    const searches = () => (window.velmarPage.outputText().match(/Move No:/g) || []).length;
    const before = await page.evaluate(searches);
    await typeLines(page, go ? [...lines, go] : lines);
    await page.waitForFunction((n) => (window.velmarPage.outputText().match(/Move No:/g) || []).length > n, before, LONG);
    await settle(page);
    const lastMove = await page.evaluate(() => {
      const fen = document.getElementById('board').dataset.fen;
      return { fen, text: window.velmarPage.outputText() };
    });
    await page.waitForFunction((fen) => {
      const body = document.querySelector('#search-panel .panel-body');
      return body.dataset.kind === 'move' && body.dataset.fen === fen && document.getElementById('board').dataset.fen === fen;
    }, lastMove.fen, LONG);
    const view = await page.evaluate(() => ({ ...document.querySelector('#search-panel .panel-body').dataset }));
    assert.equal(view.check, 'same', `${lines.join('; ')}`);
    // The move in the program's words: its announcement, and the view's.
    const announced = [...lastMove.text.matchAll(/ My move - (\S+?)\./g)].pop()[1];
    assert.equal(view.notation.split(' ')[0], announced);
    const nodes = [...lastMove.text.matchAll(/Nodes  : (\d+)/g)].pop()[1];
    const score = [...lastMove.text.matchAll(/Score  : (-?\d+)/g)].pop()[1];
    assert.equal(view.nodes, nodes);
    assert.equal(view.score, score);
    // The board's last move is the one drawn.
    await frame(page);
    const played = await page.$$eval('#board square.last-move', (squares) => squares.length);
    assert.equal(played, 2);
    assert.ok((await page.textContent('#search-pv')).startsWith('Principal variation: '));
    assert.ok(await page.locator('#search-roots tr').count() > 1);
    assert.ok(await page.locator('#search-iterations tr').count() > 1);
  }
  // With the view closed the search waits, and is drawn once it opens.
  await page.click('#search-panel > summary');
  await typeLines(page, ['GO']);
  const fen = await page.getAttribute('#board', 'data-fen');
  assert.notEqual(await page.getAttribute('#search-panel .panel-body', 'data-fen'), fen);
  await page.click('#search-panel > summary');
  await page.waitForFunction((f) => document.querySelector('#search-panel .panel-body').dataset.fen === f, fen, LONG);
  assert.equal(await page.getAttribute('#search-panel .panel-body', 'data-check'), 'same');
  // A hint draws its search too: the move it names, from the one search the
  // analyst makes for both.
  const searches = () => page.evaluate(() => (window.asked.search || 0) + (window.asked.hint || 0));
  const searchesBefore = await searches();
  await page.click('#hint');
  await page.waitForFunction(() => /Velmar would play/.test(document.getElementById('hint-text').textContent) &&
    document.querySelector('#search-panel .panel-body').dataset.kind === 'hint', null, LONG);
  const hinted = await page.textContent('#hint-text');
  // The hint's own arrow (chessground's green) stays beside the view's
  // arrows of the line (pale green and pale red).
  await page.waitForFunction(() => document.querySelector('#search-panel .panel-body').dataset.kind === 'hint', null, LONG);
  await frame(page);
  const strokes = await page.$$eval('#board svg.cg-shapes line',
    (lines) => lines.map((l) => `${l.getAttribute('stroke')}/${Number(l.getAttribute('opacity')).toFixed(1)}`));
  assert.ok(strokes.includes('#15781B/1.0'), `the hint's arrow among ${strokes.join(' ')}`);
  assert.ok(strokes.includes('#15781B/0.4'), `the line's arrows among ${strokes.join(' ')}`);
  const move = await page.getAttribute('#search-panel .panel-body', 'data-move');
  assert.ok(hinted.includes(`(${move.slice(0, 2)}-${move.slice(2, 4)})`), `${hinted} / ${move}`);
  assert.equal(await searches(), searchesBefore + 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the views are reached by keyboard and named in the accessibility tree, also at a phone\'s width', async () => {
  const page = await openPage({ width: 390, height: 844 });
  // From the top of the page, Tab reaches each view's heading; Enter opens it.
  await page.evaluate(() => document.activeElement.blur());
  const focusedId = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.tagName === 'SUMMARY' ? e.parentElement.id : e.id || e.tagName;
  });
  const reached = new Set();
  for (let i = 0; i < 80 && reached.size < 4; i++) {
    await page.keyboard.press('Tab');
    const id = await focusedId();
    if (['maps-panel', 'evaluation-panel', 'weights-panel', 'search-panel'].includes(id)) {
      reached.add(id);
      await page.keyboard.press('Enter');
      if (id === 'maps-panel') {
        await page.keyboard.press('Tab');
        assert.equal(await focusedId(), 'maps-toggle');
        await page.keyboard.press('Space');
        await page.waitForFunction(() => !document.getElementById('maps-overlay').hidden, null, LONG);
        await page.keyboard.press('Tab');
        assert.equal(await focusedId(), 'maps-square');
      }
    }
  }
  assert.equal(reached.size, 4, `reached: ${[...reached].join(', ')}`);
  await page.selectOption('#maps-square', 'f3');
  await page.waitForFunction(() => document.getElementById('maps-detail').dataset.square === 'f3', null, LONG);
  await page.waitForFunction(() => document.getElementById('eval-table').dataset.value !== undefined, null, LONG);
  await page.waitForFunction(() => document.getElementById('weight-FKPSHD') !== null, null, LONG);
  // Every control and view has its name.
  assert.equal(await page.getByRole('checkbox', { name: 'Show the attack counts on the board' }).count(), 1);
  assert.equal(await page.getByRole('combobox', { name: 'Square' }).count(), 1);
  assert.match(await page.getByRole('combobox', { name: 'Square' }).innerText(), /f3: attacked by 3 White, 0 Black/);
  assert.equal(await page.getByRole('table', { name: 'The terms of the evaluation' }).count(), 1);
  assert.equal(await page.getByRole('table', { name: /^The 27 variables/ }).count(), 1);
  for (const name of ['FKPSHD', 'FNODEL', 'WINDOW', 'FPADKR']) {
    assert.equal(await page.getByRole('textbox', { name }).count(), 1, name);
  }
  assert.equal(await page.getByRole('button', { name: 'Start values' }).count(), 1);
  assert.equal(await page.getByRole('checkbox', { name: 'Draw the principal variation on the board' }).count(), 1);
  const tree = await page.locator('#panels').ariaSnapshot();
  for (const name of ['Attack maps (PB TO, PB FROM)', 'Evaluation (EVALU8)', 'Weights (LE, PL)', 'Last search (PS, TR)']) {
    assert.ok(tree.includes(`group "${name}"`), name);
  }
  assert.match(tree, /textbox "FKSANQ"/);
  // The search view after a move: its chart is an image named by its numbers.
  await typeLines(page, ['P-K4']);
  await page.waitForFunction(() => document.querySelector('#search-panel .panel-body').dataset.check, null, LONG);
  assert.match(await page.getByRole('img', { name: /^Iterations: depth 1, \d+ moves made, score -?\d+/ }).getAttribute('aria-labelledby'), /search-chart-title/);
  assert.equal(await page.getByRole('table', { name: 'Iterations' }).count(), 1);
  // Nothing is wider than the screen, with every view open, down to 320 px.
  for (const width of [390, 320]) {
    await page.setViewportSize({ width, height: 640 });
    // The terminal fits itself to the new width after the resize.
    await page.waitForFunction((w) => window.velmarPage.terminalFittedTo === w, width, LONG);
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(widths[0] <= widths[1], `page ${widths[0]} px wide in ${widths[1]}`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
