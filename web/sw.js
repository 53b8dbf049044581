// The page's service worker: it keeps every file of the page in one cache named after the
// build, so the game starts and plays with the network off. web/pwa.py stamps BUILD (a hash
// of every file it lists) and FILES into the copy beside the page; a new build is a new
// service worker, which fills its own cache, takes over the open pages and drops the old cache.
const BUILD = 'unstamped';
const FILES = ['./'];

const PREFIX = 'vornel-xo-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      // Each file checked with the server first: the copy in the browser's HTTP cache may be an
      // older build's; when it is current (the page has just loaded it) it is not sent again.
      await cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // A navigation may carry a query (a shared link's): the page is the same file.
      const hit = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (hit) return hit;
      try {
        return await fetch(request);
      } catch (e) {
        // Offline, any address of the page's folder opens the game.
        const page = request.mode === 'navigate' && (await cache.match('./'));
        if (page) return page;
        throw e;
      }
    })(),
  );
});
