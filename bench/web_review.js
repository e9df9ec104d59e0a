// The review of a 40-move game at each strength, natively and in the page.
//   node web_review.js URL VELMAR_REVIEW GAME.PGN CHROMIUM
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const { chromium } = require('playwright-core');

const [url, reviewer, game, chromiumPath] = process.argv.slice(2);
const BUDGETS = ['100', '1000', '10000', '25000', '100000', '300000'];
const RUNS = 3;
const LONG = { timeout: 1800000 };

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  await page.goto(url);
  await page.waitForFunction(() => window.velmarPage && window.velmarPage.outputText().includes('Enter move'), null, LONG);
  // The game continued from its PGN: typed into the program move by move.
  await page.click('#load summary');
  await page.fill('#load-text', fs.readFileSync(game, 'utf8'));
  await page.click('#load-button');
  await page.waitForFunction(() => window.velmarPage.state === 'waiting' && window.velmarPage.movesKnown &&
    document.querySelectorAll('#moves button.ply').length === 80, null, LONG);
  await page.click('#review-panel > summary');
  const times = Object.fromEntries(BUDGETS.map((b) => [b, { native: [], page: [] }]));
  for (let run = 0; run < RUNS; run++) {
    for (const budget of BUDGETS) {
      let t = process.hrtime.bigint();
      execFileSync(reviewer, ['--nodes', budget, game], { stdio: ['ignore', 'ignore', 'inherit'] });
      times[budget].native.push(Number(process.hrtime.bigint() - t) / 1e9);
      await page.selectOption('#review-budget', budget);
      const done = await page.evaluate(() => window.velmarReview.completed);
      t = process.hrtime.bigint();
      await page.click('#review-start');
      await page.waitForFunction((n) => window.velmarReview.completed === n + 1 && !window.velmarReview.running, done, LONG);
      times[budget].page.push(Number(process.hrtime.bigint() - t) / 1e9);
    }
  }
  const format = (list) => list.map((s) => s.toFixed(2)).join(' ');
  console.log('FNODEL  native (s)          page (s)');
  for (const budget of BUDGETS) console.log(`${budget.padEnd(7)} ${format(times[budget].native).padEnd(20)} ${format(times[budget].page)}`);
  await browser.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
