// The page as an app that works offline, in Chromium: installable (as
// Chromium judges it; its manifest and icons), loading, greeting and playing a move
// after one visit with the server stopped, and after a new build, running
// the new build at the next visit. The test serves its own copies of the
// built site (tools/web.sh serve) so that it can stop its server and start
// it again on the same address. Every wait is for a state of the page or of
// the service worker, never for a time.
//   node offline_test.js URL NATIVE_VELMAR SOURCE_DIR CHROMIUM WORK_DIR
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { LONG, greet, typeLines } = require('./page_driver.js');

const [, , sourceDir, chromiumPath, workDir] = process.argv.slice(2);
const work = path.join(workDir, 'offline');
const served = path.join(work, 'served');
const webSh = path.join(sourceDir, 'tools', 'web.sh');

// The id of the build laid out in a site folder: its one folder under b/.
const buildOf = (site) => fs.readdirSync(path.join(site, 'b'))[0];

let server = null;
let port = 0;
// Serves the folder `served` on `port` (0: a free one, kept for the restarts).
async function startServer() {
  server = spawn('bash', [webSh, 'serve', String(port), '--out', served], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (data) => {
      out += data;
      const found = /^Velmar.s page: (\S+)/m.exec(out);
      if (found) resolve(found[1]);
    });
    server.on('exit', () => reject(new Error(`the server ended: ${out}`)));
  });
  port = Number(new URL(address).port);
  return address;
}
async function stopServer() {
  const ended = new Promise((resolve) => server.on('exit', resolve));
  server.kill();
  await ended;
  server = null;
}
// Whether anything answers on the address: the stopped server must not.
const answers = (address) => new Promise((resolve) => {
  http.get(address, (response) => { response.resume(); resolve(true); }).on('error', () => resolve(false));
});

let context;
let url;
before(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  fs.cpSync(path.join(workDir, 'site'), served, { recursive: true });
  url = await startServer();
  // A profile of its own, as a user's browser has (a fresh context is a
  // private window, where Chromium offers no install).
  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: chromiumPath, args: ['--no-sandbox'], viewport: { width: 1280, height: 1000 },
  });
});
after(async () => {
  if (context) await context.close();
  if (server) await stopServer();
});

// Opens the page in the context, which keeps the service worker between
// visits, and records where its requests went.
async function visit() {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.requested = [];
  page.on('request', (request) => page.requested.push(request.url()));
  await greet(page, url);
  return page;
}

// Waits until the service worker of `build` is active, controls the page and
// has kept that build's files (its activation writes the build last in the
// order of builds kept). The page notes that build at each event of its
// service workers, and the wait is for the note.
async function keptBy(page, build) {
  await page.evaluate((root) => {
    if (window.keptWatch) return;
    window.keptWatch = true;
    const workers = navigator.serviceWorker;
    const note = async () => {
      const registration = await workers.getRegistration();
      const active = registration && registration.active;
      if (!active || active.state !== 'activated' || workers.controller !== active || registration.installing
        || registration.waiting) return;
      const order = await (await caches.open('velmar-builds')).match(`${root}builds-kept`);
      if (order) window.keptBuild = (await order.json()).at(-1);
    };
    const follow = (worker) => { if (worker) worker.addEventListener('statechange', note); };
    workers.addEventListener('controllerchange', note);
    workers.ready.then((registration) => {
      [registration.installing, registration.waiting, registration.active].forEach(follow);
      registration.addEventListener('updatefound', () => { follow(registration.installing); note(); });
      note();
    });
  }, url);
  await page.waitForFunction((id) => window.keptBuild === id, build, LONG);
}

// The build the page runs: its base, its program's worker and the module it
// fetched.
async function assertRuns(page, build) {
  assert.equal(await page.evaluate(() => new URL(document.baseURI).pathname), `/b/${build}/`);
  const workers = page.workers().map((worker) => worker.url());
  assert.ok(workers.length >= 1 && workers.every((address) => address.includes(`/b/${build}/velmar-worker.js`)),
    workers.join('\n'));
  assert.ok(page.requested.some((address) => address.endsWith(`/b/${build}/velmar.wasm`)), page.requested.join('\n'));
  assert.deepEqual(page.errors, []);
}

// Plays 1. P-K4 and waits for Velmar's answer: the board shows both moves.
async function playAMove(page) {
  await typeLines(page, ['P-K4']);
  const fen = await page.getAttribute('#board', 'data-fen');
  assert.match(fen, /^\S+ w KQkq /, fen);
  assert.equal(fen.split(' ')[0].split('/')[4], '4P3', fen);
}

test('the page can be installed: its manifest names the app, its colours and its icons', async () => {
  const page = await visit();
  await keptBy(page, buildOf(served));
  // Chromium's own judgement, as when it offers to install the page.
  const cdp = await context.newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  await cdp.detach();
  const build = buildOf(served);
  const manifestUrl = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  assert.equal(manifestUrl, `${url}b/${build}/manifest.webmanifest`);
  const manifest = await page.evaluate((address) => fetch(address).then((response) => response.json()), manifestUrl);
  assert.equal(manifest.name, 'Velmar 0.5');
  assert.equal(manifest.short_name, 'Velmar');
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, manifestUrl).href, url);
  assert.equal(new URL(manifest.scope, manifestUrl).href, url);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  // Each icon is there, of its type and, for a PNG, of its size.
  const sizes = [];
  for (const icon of manifest.icons) {
    const file = path.join(served, 'b', build, icon.src);
    const bytes = fs.readFileSync(file);
    if (icon.type === 'image/png') {
      assert.equal(bytes.subarray(1, 4).toString(), 'PNG', icon.src);
      const size = `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
      assert.equal(size, icon.sizes, icon.src);
      sizes.push(size);
    } else {
      assert.equal(icon.type, 'image/svg+xml');
      assert.match(bytes.toString(), /^<svg /);
    }
  }
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
  await page.close();
});

test('after one visit the page loads, greets and plays with the server stopped', async () => {
  const build = buildOf(served);
  await stopServer();
  assert.equal(await answers(url), false);
  const page = await visit();
  await assertRuns(page, build);
  await playAMove(page);
  await page.close();
});

test('after a new build the next visit runs it, and keeps it for the visits without a server', async () => {
  const old = buildOf(served);
  // A new build: the same site with the page's tagline changed, laid out
  // again by the build's own last step, which gives it a new id.
  const index = path.join(served, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</h1>', ' (rebuilt)</h1>'));
  execFileSync('bash', [webSh, 'offline', served]);
  const build = buildOf(served);
  assert.notEqual(build, old);
  assert.equal(fs.readdirSync(path.join(served, 'b')).length, 1);
  url = await startServer();

  let page = await visit();
  assert.equal(await page.textContent('h1'), 'Velmar 0.5 (rebuilt)');
  await assertRuns(page, build);
  await keptBy(page, build);
  // The game of the visit without a server came back through the new build.
  assert.equal((await page.getAttribute('#board', 'data-fen')).split(' ')[0].split('/')[4], '4P3');
  await page.click('#new-game');
  await page.waitForFunction(() => {
    const fen = document.querySelector('#board').dataset.fen;
    return fen.startsWith('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ') && window.velmarPage.state === 'waiting'
      && window.velmarPage.movesKnown;
  }, null, LONG);
  await page.close();

  await stopServer();
  assert.equal(await answers(url), false);
  page = await visit();
  assert.equal(await page.textContent('h1'), 'Velmar 0.5 (rebuilt)');
  await assertRuns(page, build);
  await playAMove(page);
  // The build before is kept for a tab still open on it; none older.
  const kept = await page.evaluate(() => caches.keys());
  assert.deepEqual(kept.filter((name) => name !== 'velmar-builds').sort(), [`velmar-${build}`, `velmar-${old}`].sort());
  await page.close();
});
