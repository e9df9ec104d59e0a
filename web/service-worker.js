// Keeps the built page for visits without a network. tools/web.sh writes in
// the build's id and the list of its files: all of them but the page itself
// lie under b/ID/, so that no address ever serves two builds, and a page
// always runs with the module of its own build.
//
// The page (a navigation) comes from the network while there is one, so that
// a new build is what the next visit runs; without a network, the page of
// this worker's build from its cache. A build's files come from any kept
// build's cache, else from the network. The newest build's files are kept
// at install, and the build before it is kept too, for a tab still open on it.
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const CACHE = `velmar-${BUILD}`;
const ORDER = 'velmar-builds';  // its entry ORDER_KEY: the builds kept, oldest first
// Without an answer from the network for this long, the kept page is shown.
const NETWORK_PATIENCE_MS = 5000;

const scope = new URL(self.registration.scope);
const page = new URL('./', scope).href;
const ORDER_KEY = new URL('builds-kept', scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's own cache, which may hold an older page.
    const fetched = await Promise.all([page, ...FILES].map(async (file) => {
      const response = await fetch(new Request(new URL(file, scope), { cache: 'no-cache' }));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      return response;
    }));
    // The server may have moved on to a newer build: keep nothing then.
    if (!(await fetched[0].clone().text()).includes(`b/${BUILD}/`)) throw new Error('the page is of another build');
    await Promise.all(fetched.map((response, i) => cache.put(new URL([page, ...FILES][i], scope), response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const order = await caches.open(ORDER);
    const kept = await order.match(ORDER_KEY);
    const builds = (kept ? await kept.json() : []).filter((build) => build !== BUILD).concat(BUILD).slice(-2);
    await order.put(ORDER_KEY, new Response(JSON.stringify(builds)));
    for (const name of await caches.keys()) {
      if (name.startsWith('velmar-') && name !== ORDER && !builds.includes(name.slice(7))) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function thePage(request) {
  const network = fetch(request);
  const cached = await caches.open(CACHE).then((cache) => cache.match(page));
  if (!cached) return network;
  const patience = new Promise((resolve) => { setTimeout(() => resolve(cached), NETWORK_PATIENCE_MS); });
  return Promise.race([network.catch(() => cached), patience]);
}

async function keptFile(request) {
  return (await caches.match(request)) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  if (request.mode === 'navigate' && (url.href.split(/[?#]/)[0] === page || url.pathname === `${scope.pathname}index.html`)) {
    event.respondWith(thePage(request));
  } else if (url.pathname.startsWith(`${scope.pathname}b/`)) {
    event.respondWith(keptFile(request));
  }
});
