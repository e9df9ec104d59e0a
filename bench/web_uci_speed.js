// The worker's and the native velmar-uci's times for one search, in turn
// (bench/web_uci_speed.sh).
//   node web_uci_speed.js URL NATIVE_VELMAR_UCI CHROMIUM
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const [url, nativeUci, chromiumPath] = process.argv.slice(2);
const commands = ['position startpos moves e2e4 e7e5 g1f3', 'go depth 7'];
const RUNS = 5;

function native() {
  return new Promise((resolve, reject) => {
    const child = spawn(nativeUci, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (data) => {
      out += data;
      if (/^bestmove /m.test(out)) child.stdin.end('quit\n');
    });
    child.on('error', reject);
    child.on('close', () => resolve(out.split('\n')));
    child.stdin.write(commands.map((c) => `${c}\n`).join(''));
  });
}

// The time and the moves made of the last iteration's line.
function measured(lines) {
  const line = lines.filter((l) => l.startsWith('info depth 7 ') && l.includes(' pv ')).pop();
  return { ms: Number(/ time (\d+)/.exec(line)[1]), nodes: Number(/ nodes (\d+)/.exec(line)[1]) };
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  const page = await browser.newPage();
  await page.route(`${url}client.html`, (route) => route.fulfill({
    contentType: 'text/html',
    body: `<!doctype html><title>client</title><script>const engine = new Worker('velmar-uci.js');
      window.received = []; engine.onmessage = (event) => window.received.push(event.data);
      window.send = (line) => engine.postMessage(line);</script>`,
  }));
  await page.goto(`${url}client.html`);
  async function worker() {
    await page.evaluate((lines) => { window.received = []; lines.forEach((line) => window.send(line)); }, commands);
    await page.waitForFunction(() => window.received.some((line) => line.startsWith('bestmove ')), null, { timeout: 300000 });
    return page.evaluate(() => window.received);
  }
  await worker();
  const ratios = [];
  for (let run = 0; run < RUNS; run++) {
    const w = measured(await worker());
    const n = measured(await native());
    if (w.nodes !== n.nodes) throw new Error(`different searches: ${w.nodes} and ${n.nodes} moves`);
    ratios.push(n.ms / w.ms);
    console.log(`worker ${w.ms} ms, native ${n.ms} ms (${n.nodes} moves): native/worker ${(n.ms / w.ms).toFixed(2)}`);
  }
  ratios.sort((a, b) => a - b);
  console.log(`median native/worker: ${ratios[Math.floor(RUNS / 2)].toFixed(2)}`);
  await browser.close();
})().catch((error) => { console.error(error); process.exit(1); });
