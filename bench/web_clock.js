// Whether Velmar keeps within its time on the web page's clocks: whole
// games at each time control, the page driven in Chromium, the player's
// moves Debian's stockfish's (a few thousand nodes each, so that games run
// long), typed into the terminal in coordinates as the player would type
// them. Velmar's budget for each move comes from the page (LE FNODEL from
// its remaining time). For each game: how it ended, the moves, Velmar's
// least time left, its longest move, and the LE FNODEL lines typed.
//   node web_clock.js URL CHROMIUM CONTROLS GAMES MAX_MOVES STRENGTH SKILL
// CONTROLS: comma-separated (1+0,3+2,...); STRENGTH: the page's Strength
// (FNODEL, the budget's cap); SKILL: stockfish's Skill Level (0-20).
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const [url, chromiumPath, controlList = '1+0', gamesText = '1', maxText = '120', strength = '300000', skill = '5'] =
  process.argv.slice(2);
const WAIT = { timeout: 3600000 };

// One stockfish for the player's side.
function engine() {
  const sf = spawn('/usr/games/stockfish', [], { stdio: ['pipe', 'pipe', 'ignore'] });
  let buffer = '';
  let waiter = null;
  sf.stdout.on('data', (d) => {
    buffer += d;
    if (waiter) waiter();
  });
  const until = (pattern) => new Promise((resolve) => {
    const look = () => {
      const m = pattern.exec(buffer);
      if (!m) return;
      buffer = buffer.slice(m.index + m[0].length);
      waiter = null;
      resolve(m);
    };
    waiter = look;
    look();
  });
  const send = (line) => sf.stdin.write(line + '\n');
  return {
    async start() { send('uci'); await until(/uciok/); send('setoption name Threads value 1'); send(`setoption name Skill Level value ${skill}`); send('isready'); await until(/readyok/); },
    async move(fen, nodes) {
      send(`position fen ${fen}`);
      send(`go nodes ${nodes}`);
      return (await until(/bestmove (\S+)/))[1];
    },
    quit() { send('quit'); },
  };
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const sf = engine();
  await sf.start();
  const rows = [];
  for (const control of controlList.split(',')) {
    for (let g = 0; g < Number(gamesText); g++) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 1000 } });
      const page = await context.newPage();
      const settled = () => page.waitForFunction(() => {
        const p = window.velmarPage;
        return p.result || (p.state === 'waiting' && p.movesKnown) || p.state === 'ended' ||
          /Checkmate|Stalemate/.test(document.getElementById('banner-text').textContent);
      }, null, WAIT);
      await page.goto(url);
      await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, WAIT);
      await settled();
      await page.selectOption('#level', strength);
      await settled();
      await page.selectOption('#time-control', control);
      await settled();
      // The player alternates sides: Black in the second game.
      if (g % 2 === 1) await page.selectOption('#side', 'black');
      await page.waitForFunction(() => window.velmarPage.state === 'waiting' && window.velmarPage.movesKnown, null, WAIT);
      const velmar = g % 2 === 1 ? 'white' : 'black';
      let least = Infinity;
      let moves = 0;
      let end = '';
      for (;;) {
        await settled();
        const state = await page.evaluate((side) => ({
          result: window.velmarPage.result,
          banner: document.getElementById('banner-text').textContent,
          fen: document.getElementById('board').dataset.fen,
          left: window.velmarPage.clockLeft(side),
          waiting: window.velmarPage.state === 'waiting',
          moves: window.velmarPage.movesKnown,
        }), velmar);
        if (state.left !== null) least = Math.min(least, state.left);
        if (state.result || /Checkmate|Stalemate|threefold|fifty|material/.test(state.banner)) {
          end = `${state.result || ''} ${state.banner}`.trim();
          break;
        }
        if (moves >= Number(maxText)) {
          end = `stopped after ${moves} moves`;
          break;
        }
        const move = await sf.move(state.fen, 3000);
        const before = await page.evaluate(() => window.velmarPage.consumedLines);
        await page.locator('#terminal').click();
        await page.keyboard.type(move);
        await page.keyboard.press('Enter');
        await page.waitForFunction((n) => window.velmarPage.consumedLines > n, before, WAIT);
        moves += 1;
      }
      const budgets = await page.evaluate(() => window.velmarPage.lines.filter((l) => /^LE FNODEL/.test(l)).map((l) => Number(l.split(' ')[2])));
      const spent = await page.evaluate(() => window.velmarPage.velmarSpent);
      const row = {
        control, game: g + 1, velmar, end, moves, leastLeftMs: Math.round(least),
        longestMoveMs: Math.round(Math.max(0, ...spent)), meanMoveMs: Math.round(spent.reduce((a, b) => a + b, 0) / (spent.length || 1)),
        budgetsTyped: budgets.length, leastBudget: budgets.length ? Math.min(...budgets) : null,
      };
      rows.push(row);
      console.log(JSON.stringify(row));
      await context.close();
    }
  }
  sf.quit();
  await browser.close();
  const lost = rows.filter((r) => new RegExp(`${r.velmar === 'white' ? 'White' : 'Black'}'s flag`).test(r.end));
  console.log(`${rows.length} games, Velmar lost on time in ${lost.length}`);
  process.exit(lost.length > 0 ? 1 : 0);
})();
