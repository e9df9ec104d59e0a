// The take back's time on the web page after 40 move pairs at the strongest
// level: the page is driven in Chromium, the computer plays both sides with
// GO 2, then Take back is pressed three times, each timed from the press to
// the board's moves known again. The terminal after each must be exactly
// what the console program prints for the lines kept.
//   node web_take_back.js URL NATIVE_VELMAR CHROMIUM
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const [url, native, chromiumPath] = process.argv.slice(2);
const PAIRS = 40;
const WAIT = { timeout: 600000 };

function nativeText(input) {
  const bytes = execFileSync(native, [], { input, maxBuffer: 1 << 28 });
  let out = '';
  for (let i = 0; i < bytes.length;) {
    const b = bytes[i];
    if (b >= 0xc2 && b <= 0xdf && i + 1 < bytes.length && (bytes[i + 1] & 0xc0) === 0x80) {
      out += Buffer.from(bytes.subarray(i, i + 2)).toString('utf8');
      i += 2;
    } else {
      out += String.fromCharCode(b);
      i += 1;
    }
  }
  const lines = out.split('\n');
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines.join('\n');
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  const settled = () => page.waitForFunction(() => window.velmarPage.state === 'waiting' && window.velmarPage.movesKnown, null, WAIT);
  await page.goto(url);
  await settled();
  const lines = ['SW PA OFF', 'LE FNODEL 300000', ...Array(PAIRS).fill('GO 2')];
  const started = Date.now();
  for (const line of lines) {
    const before = await page.evaluate(() => window.velmarPage.consumedLines);
    await page.locator('#terminal').click();
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.velmarPage.consumedLines > n, before, WAIT);
    await settled();
  }
  console.log(`${PAIRS} move pairs at FNODEL 300000 played in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  let failures = 0;
  for (let back = 1; back <= 3; back++) {
    const t0 = Date.now();
    await page.click('#take-back');
    await page.waitForFunction(() => window.velmarPage.state !== 'replaying', null, WAIT);
    await settled();
    const ms = Date.now() - t0;
    const kept = lines.slice(0, lines.length - back).join('\n') + '\n';
    const same = (await page.evaluate(() => window.velmarPage.terminalText())) === nativeText(kept);
    if (!same) failures += 1;
    console.log(`take back ${back}: ${ms} ms, terminal ${same ? 'as the console program prints it' : 'DIFFERS'}`);
  }
  await browser.close();
  process.exit(failures === 0 ? 0 : 1);
})();
