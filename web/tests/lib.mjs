// What the browser tests, the screenshots and the benchmarks share: a static server for the
// built page on 127.0.0.1 that can be stopped (to go offline), Debian's chromium found on PATH
// and started headless through playwright-core, a phone's browser context, and the page's
// script API (window.vornel) with real taps at the centres of the game's elements.
import { createServer } from 'node:http';
import { readFile, access, stat } from 'node:fs/promises';
import { constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};

// Serves ROOT; `requests` lists every path served, `stop()` closes the server and every
// open connection, so the page can only start from its service worker afterwards.
// EXTRA(req, res, body) may answer a request itself (the stub page's driver) and return true.
export async function serve(root, { port = 0, extra = null } = {}) {
  const requests = [];
  const sockets = new Set();
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (extra) {
      const chunks = [];
      for await (const c of req) chunks.push(c);
      if (await extra(req, res, Buffer.concat(chunks).toString())) return;
    }
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      requests.push(url.pathname);
      res.writeHead(200, {
        'content-type': types[path.extname(file)] ?? 'application/octet-stream',
        'cache-control': 'no-cache',
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    requests,
    port: server.address().port,
    stop: () =>
      new Promise((resolve) => {
        for (const s of sockets) s.destroy();
        server.close(() => resolve());
      }),
  };
}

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

async function browserOptions() {
  const executablePath = process.env.VX_CHROMIUM || (await findOnPath(['chromium', 'chromium-browser']));
  if (!executablePath) throw new Error('chromium is not on PATH (apt-get install chromium)');
  // Without the background-networking flags chromium keeps trying hosts this machine cannot reach.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return { executablePath, headless: true, args };
}

// Debian's chromium (or VX_CHROMIUM), headless; never a browser of playwright's own.
export async function launch() {
  return chromium.launch(await browserOptions());
}

// A phone in portrait: 390x844 CSS pixels at three device pixels each, touch and mobile on.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A fresh context of a launched browser (an incognito profile: nothing kept after it).
export async function phoneContext(browser, locale = 'en-US') {
  return browser.newContext({ ...phone, locale });
}

// The phone's browser with a profile of its own in PROFILE_DIR, as a person's is: chromium
// tells whether a page can be installed only outside incognito profiles.
export async function launchPhone(profileDir, locale = 'en-US') {
  return chromium.launchPersistentContext(profileDir, { ...(await browserOptions()), ...phone, locale });
}

// Collects the page's errors (uncaught exceptions and console errors) as they come.
export function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    // A browser asks for /favicon.ico on its own when a page names no icon: not the page's fault.
    if (m.type() === 'error' && !/\/favicon\.ico$/.test(m.location()?.url ?? '')) errors.push(m.text());
  });
  return errors;
}

// Waits for vornel.ready; the page's own state goes into the error when it does not come.
export async function waitReady(page, errors, timeout = 30000) {
  try {
    await page.waitForFunction(() => window.vornel && window.vornel.ready, null, { timeout });
    await page.evaluate(() => window.vornel.ready);
  } catch (e) {
    throw new Error(`the game did not start: ${e.message.split('\n')[0]}\n  page errors: ${errors.join('\n  ')}`);
  }
}

export const state = (page) => page.evaluate(() => window.vornel.state());
export const prefs = (page) => page.evaluate(() => window.vornel.prefs().prefs);
export const command = (page, line) => page.evaluate((l) => JSON.parse(window.vornel.command(l)), line);

export async function visiblePanels(page) {
  const answer = await command(page, 'visible');
  if (!answer.ok) throw new Error(`visible refused: ${answer.error}`);
  return answer.panels;
}

export async function element(page, name) {
  const answer = await command(page, `element ${name}`);
  if (!answer.ok) throw new Error(`element ${name} refused: ${answer.error}`);
  return answer.element;
}

// Polls FN (run in node, may be async) until it returns a truthy value; that value is returned.
export async function until(what, fn, timeout = 15000, every = 50) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e.message;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// Until the game's element NAME reads TEXT: TEXT, or after TIMEOUT the message saying what it
// read instead (for a check to show).
export function untilText(page, name, text, timeout = 5000) {
  return until(`${name} to read ${text}`, async () => {
    const read = (await element(page, name)).text;
    return read === text ? read : Promise.reject(new Error(`"${read}"`));
  }, timeout).catch((e) => e.message);
}

async function rectOf(page, name) {
  const r = await page.evaluate((n) => window.vornel.rect(n), name);
  if (!r || !(r.width > 0) || !(r.height > 0)) throw new Error(`no rectangle for ${name}: ${JSON.stringify(r)}`);
  return r;
}

// A real touch at the centre of the element NAME, found through vornel.rect; the rectangle
// tapped is returned.
export async function tap(page, name) {
  const r = await rectOf(page, name);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
  return r;
}

// Taps NAME once it can be pressed (shown, visible and enabled: a Button may appear a few
// frames into an animation), then waits until CHANGED (a node predicate) holds. When the tap
// has not taken within a second, it is tapped again where the Button now is, as a person
// would (a tap soon after another on the same spot may be taken as the second of a double
// tap, which belongs to what the first began on).
export async function tapUntil(page, name, changed, timeout = 15000) {
  await until(`${name} to be tappable`, async () => {
    const e = await element(page, name);
    return e.visible && e.enabled !== false;
  }, timeout);
  const end = Date.now() + timeout;
  let tapped = await tap(page, name);
  for (;;) {
    const done = await until(`the tap on ${name} to take effect`, changed, 1000).catch(() => null);
    if (done) return done;
    if (Date.now() > end) throw new Error(`the tap on ${name} at ${JSON.stringify(tapped)} did not take effect`);
    tapped = await tap(page, name);
  }
}

// Opens the page and waits for the game's main menu (a first start can take long on a slowed
// CPU, hence the wide wait).
export async function openAtMenu(page, base, errors) {
  await page.goto(base);
  await waitReady(page, errors, 120000);
  await until('the main menu', async () => (await visiblePanels(page)).includes('MenuPanel'), 120000);
}

// The screen changes the benchmarks time, in order from the main menu and back to it: what
// each is called, the Button pressed, the Panel that then comes up.
export const screenChanges = [
  ['menu -> player type', 'bu_new_game', 'TypePlayerPanel'],
  ['player type -> names', 'bu_player_x3', 'PlayerInputFieldsPanel'],
  ['names -> board', 'bu_start', 'MainGamePanel'],
  ['board -> player type', 'bu_back_game', 'TypePlayerPanel'],
  ['player type -> menu', 'bu_back_type', 'MenuPanel'],
  ['menu -> settings', 'bu_settings', 'SettingPanel'],
  ['settings -> menu', 'bu_back_setting', 'MenuPanel'],
  ['menu -> scores', 'bu_scores', 'ScorePanel'],
  ['scores -> menu', 'bu_back_score', 'MenuPanel'],
];

export const controller = (s, name) => (s.controllers ?? {})[name] ?? {};

// The test runner's bookkeeping: one line per check, and the closing count.
export function checks() {
  let passed = 0;
  let failed = 0;
  return {
    check(name, ok, detail = '') {
      if (ok) passed++;
      else failed++;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
      return ok;
    },
    get failed() {
      return failed;
    },
    summary() {
      console.log(`${passed} passed, ${failed} failed`);
      return failed;
    },
  };
}
