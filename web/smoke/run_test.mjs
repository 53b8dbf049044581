// Drives the smoke page in Debian's chromium, headless, with a phone's viewport:
// loads it from a server on 127.0.0.1, takes a screenshot, taps once (audio),
// reloads, and checks that the SQLite counter kept in IndexedDB went up.
//   node run_test.mjs [OUT_DIR]      (OUT_DIR defaults to ./out)
import { createServer } from 'node:http';
import { readFile, access } from 'node:fs/promises';
import { constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const outDir = path.resolve(process.argv[2] ?? path.join(here, 'out'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

async function findOnPath(names) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        await access(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const name = url.pathname === '/' ? 'index.html' : path.normalize(url.pathname).replace(/^\/+/, '');
  try {
    const body = await readFile(path.join(outDir, name));
    res.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const executablePath = await findOnPath(['chromium', 'chromium-browser']);
if (!executablePath) {
  console.error('chromium is not on PATH (apt-get install chromium)');
  process.exit(2);
}
const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath, headless: true, args });
const pageErrors = [];
let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') pageErrors.push(m.text());
  });

  async function load(how) {
    await how();
    try {
      await page.waitForFunction(() => window.smoke && window.smoke.synced && window.smoke.firstFrameMs, null, {
        timeout: 20000,
      });
    } catch (e) {
      const state = await page.evaluate(() => JSON.stringify(window.smoke ?? null));
      throw new Error(`the page did not start: ${e.message}\n  state ${state}\n  page errors: ${pageErrors.join('\n  ')}`);
    }
    return page.evaluate(() => ({ ...window.smoke }));
  }

  const first = await load(() => page.goto(base));
  const nav = await page.evaluate(() => {
    const t = performance.getEntriesByType('navigation')[0];
    return { responseEnd: t.responseEnd, domContentLoaded: t.domContentLoadedEventEnd, load: t.loadEventEnd };
  });
  console.log(`renderer ${first.renderer}, canvas ${first.pixels.join('x')} px`);
  console.log(`first frame ${first.firstFrameMs.toFixed(0)} ms after navigation start`
    + ` (DOMContentLoaded ${nav.domContentLoaded.toFixed(0)} ms, load ${nav.load.toFixed(0)} ms)`);
  check('first load has no errors', first.errors.length === 0, first.errors.join('; '));
  check('counter read from the store', first.counter >= 1, `counter ${first.counter}`);
  check('canvas at the device pixel ratio', first.pixels[0] === 390 * 3, first.pixels.join('x'));

  const shot = path.join(outDir, 'smoke.png');
  await page.screenshot({ path: shot });
  console.log(`screenshot ${shot}`);

  await page.touchscreen.tap(195, 600);
  await page.waitForFunction(() => window.smoke.audio !== 'off' || window.smoke.errors.length, null, {
    timeout: 5000,
  });
  const tapped = await page.evaluate(() => ({ ...window.smoke }));
  check('audio plays after the first tap', tapped.audio === 'playing' && tapped.errors.length === 0,
    `audio ${tapped.audio}, context ${tapped.audioState}, errors ${tapped.errors.join('; ')}`);
  // SDL's audio callback reports the end of the tone: the sound went through.
  const finished = await page
    .waitForFunction(() => window.smoke.soundFinished, null, { timeout: 5000 })
    .then(() => true, () => false);
  const ctx = await page.evaluate(() => {
    const c = window.smoke.audioContext;
    return c ? { state: c.state, time: c.currentTime, rate: c.sampleRate } : { state: 'none', time: -1, rate: 0 };
  });
  check('the tone was mixed to its end by the audio callback', finished && ctx.state === 'running',
    `context ${ctx.state}, ${ctx.rate} Hz, ${ctx.time.toFixed(2)} s`);

  const second = await load(() => page.reload());
  check('counter went up across a reload', second.counter === first.counter + 1,
    `${first.counter} -> ${second.counter}`);
  check('no page errors', pageErrors.length === 0, pageErrors.join('; '));
} catch (e) {
  check('the smoke page runs', false, `${e.message}\n  page errors: ${pageErrors.join('\n  ')}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
