// The page as the Android app serves it, in Debian's chromium, headless, as a phone: every file
// comes out of the APK's own bytes at the app's address (https://appassets.androidplatform.net/
// assets/...), and fakes of the activity's two script interfaces stand in for the activity. The
// game must take itself for Android there: the device's language, the share through the bridge
// to a chooser (and nothing copied), links through the device, no service worker. It is played
// to the player-type screen with taps.
//   node apk_page.mjs APK
// Prints one line per check and "N passed, N failed".
import { readFile } from 'node:fs/promises';
import { inflateRawSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  launch, phoneContext, watchErrors, waitReady, state, command, visiblePanels, until, tapUntil,
  controller, checks,
} from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const apkPath = process.argv[2];
if (!apkPath) {
  console.error('usage: node apk_page.mjs APK');
  process.exit(2);
}

// The entries of a zip (an APK is one), read from its central directory: name -> bytes.
function unzip(buf) {
  let end = buf.length - 22;
  while (end >= 0 && buf.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error('not a zip: no end of central directory');
  const count = buf.readUInt16LE(end + 10);
  let at = buf.readUInt32LE(end + 16);
  const files = new Map();
  for (let i = 0; i < count; i++) {
    if (buf.readUInt32LE(at) !== 0x02014b50) throw new Error('broken central directory');
    const method = buf.readUInt16LE(at + 10);
    const packed = buf.readUInt32LE(at + 20);
    const size = buf.readUInt32LE(at + 24);
    const nameLen = buf.readUInt16LE(at + 28);
    const extraLen = buf.readUInt16LE(at + 30);
    const commentLen = buf.readUInt16LE(at + 32);
    const local = buf.readUInt32LE(at + 42);
    const name = buf.toString('utf8', at + 46, at + 46 + nameLen);
    const dataAt = local + 30 + buf.readUInt16LE(local + 26) + buf.readUInt16LE(local + 28);
    const raw = buf.subarray(dataAt, dataAt + packed);
    const data = method === 0 ? raw : method === 8 ? inflateRawSync(raw) : null;
    if (!data || data.length !== size) throw new Error(`${name}: cannot read (method ${method})`);
    files.set(name, { data, method });
    at += 46 + nameLen + extraLen + commentLen;
  }
  return files;
}

const HOST = 'appassets.androidplatform.net';
const START = `https://${HOST}/assets/index.html`;
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const settings = JSON.parse(await readFile(path.join(here, '..', '..', 'assets', 'settings.json'), 'utf8'));

const t = checks();
const apk = unzip(await readFile(apkPath));
const big = ['assets/vornel-xo.wasm', 'assets/vornel-xo.data', 'assets/vornel-xo.js'];
t.check('the page\'s large files are stored compressed in the APK',
  big.every((n) => apk.get(n)?.method === 8), big.map((n) => `${n}: ${apk.get(n)?.method}`).join(', '));

const browser = await launch();
try {
  // Chromium's locale is English: the game's French can only come from the device.
  const context = await phoneContext(browser, 'en-US');
  const served = [];
  const elsewhere = [];
  await context.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.host !== HOST) {
      elsewhere.push(url.href);
      return route.abort();
    }
    const entry = url.pathname.startsWith('/assets/') ? apk.get(url.pathname.slice(1)) : null;
    if (!entry) return route.fulfill({ status: 404, body: '' });
    served.push(url.pathname);
    return route.fulfill({
      status: 200,
      contentType: types[path.extname(url.pathname)] ?? 'application/octet-stream',
      body: entry.data,
    });
  });
  // The activity's interfaces, as the fake records them: the bridge answers in its text tokens
  // (a text percent-encoded, a handle with its class) and refuses what it does not know.
  await context.addInitScript(() => {
    const calls = [];
    const decodeArgs = (s) => (s === '' ? [] : s.split(',').map((tok) => {
      if (tok[0] === 's') return decodeURIComponent(tok.slice(1));
      if (tok[0] === 'o') return { handle: Number(tok.slice(1)) };
      return { other: tok };
    }));
    const text = (s) => 's' + encodeURIComponent(s).replace(/[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16));
    let next = 1;
    const objects = new Map();
    const make = (cls) => { objects.set(next, cls); return `o${next++}@${cls}`; };
    const statics = {
      'android.content.Intent.ACTION_SEND': text('android.intent.action.SEND'),
      'android.content.Intent.EXTRA_TEXT': text('android.intent.extra.TEXT'),
    };
    window.VornelBridge = {
      findClass(name) { calls.push(['findClass', name]); return 'n'; },
      newObject(cls, args) { calls.push(['newObject', cls, decodeArgs(args)]); return make(cls); },
      call(target, method, args) {
        calls.push(['call', target, method, decodeArgs(args)]);
        return method === 'startActivity' ? 'n' : target + '@' + objects.get(Number(target.slice(1)));
      },
      callStatic(cls, method, args) { calls.push(['callStatic', cls, method, decodeArgs(args)]); return make(cls); },
      getStatic(cls, field) {
        calls.push(['getStatic', cls, field]);
        if (field === 'currentActivity') return make('com.vornel.xo.GameActivity');
        return statics[`${cls}.${field}`] ?? '!';
      },
    };
    const device = [];
    window.VornelDevice = {
      language() { return 'French'; },
      openLink(url) { device.push(['openLink', url]); },
      exit() { device.push(['exit']); },
    };
    // A registration that fails (the APK holds no worker) would leave none behind: the attempt
    // itself is what must not happen.
    const workers = [];
    if (navigator.serviceWorker) {
      const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
      navigator.serviceWorker.register = (...a) => { workers.push(String(a[0])); return register(...a); };
    }
    window.__fake = { calls, device, workers };
  });

  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(START);
  await waitReady(page, errors);
  t.check('the page and its files come from the APK at the app\'s address',
    ['/assets/index.html', '/assets/vornel-xo.js', '/assets/vornel-xo.wasm', '/assets/vornel-xo.data']
      .every((p) => served.includes(p)) && elsewhere.length === 0,
    `served ${served.join(' ')}; elsewhere ${elsewhere.join(' ')}`);
  await until('the main menu', async () => (await visiblePanels(page)).includes('MenuPanel'), 60000);
  await page.waitForLoadState('load');
  const workers = await page.evaluate(async () => ({
    asked: window.__fake.workers, registered: (await navigator.serviceWorker.getRegistrations()).length }));
  t.check('no service worker is registered inside the app', workers.asked.length === 0 && workers.registered === 0,
    JSON.stringify(workers));

  const lang = controller(await state(page), 'LanguageManager');
  t.check('the texts are in the device\'s language (French), not the browser\'s',
    lang.tv_easy === 'Facile' && lang.tv_medium === 'Normal', JSON.stringify([lang.tv_easy, lang.tv_medium]));

  // --- the share: the bridge's calls in the game's order, then the chooser started
  const fake = () => page.evaluate(() => JSON.parse(JSON.stringify(window.__fake)));
  await tapUntil(page, 'bu_share_game', async () => (await fake()).calls.some((c) => c[2] === 'startActivity'));
  const { calls } = await fake();
  const want = [
    ['findClass', 'android.content.Intent'],
    ['findClass', 'com.vornel.xo.GameActivity'],
    ['newObject', 'android.content.Intent', []],
    ['getStatic', 'android.content.Intent', 'ACTION_SEND'],
    ['call', 'o1', 'setAction', ['android.intent.action.SEND']],
    ['getStatic', 'android.content.Intent', 'EXTRA_TEXT'],
    ['call', 'o1', 'putExtra', ['android.intent.extra.TEXT', settings.links.gameStore]],
    ['call', 'o1', 'setType', ['text/plain']],
    ['getStatic', 'com.vornel.xo.GameActivity', 'currentActivity'],
    ['callStatic', 'android.content.Intent', 'createChooser', [{ handle: 1 }, 'Share VORNEL XO Game']],
    ['call', 'o2', 'startActivity', [{ handle: 3 }]],
  ];
  t.check('the share goes through the bridge: an ACTION_SEND of the store link as plain text, in a chooser',
    JSON.stringify(calls) === JSON.stringify(want),
    JSON.stringify(calls));
  const device = await command(page, 'device');
  t.check('nothing is copied to the clipboard on Android', device.ok && device.copied.length === 0,
    JSON.stringify(device));

  // --- a link opens through the device
  await tapUntil(page, 'bu_privacy', async () => (await fake()).device.length > 0);
  const links = (await fake()).device;
  t.check('the privacy policy opens through the device\'s handler',
    JSON.stringify(links) === JSON.stringify([['openLink', settings.links.privacyPolicy]]), JSON.stringify(links));
  t.check('no browser tab opens for it', context.pages().length === 1, `${context.pages().length} pages`);

  // --- played to the player-type screen
  await tapUntil(page, 'bu_new_game', async () => (await visiblePanels(page)).includes('TypePlayerPanel'));
  t.check('the new game button leads to the player-type screen',
    (await visiblePanels(page)).includes('TypePlayerPanel'), (await visiblePanels(page)).join(' '));
  t.check('the page logged no errors', errors.length === 0, errors.join('\n  '));
} catch (e) {
  t.check('the page from the APK runs', false, e.stack);
} finally {
  await browser.close();
}
process.exit(t.summary() ? 1 : 0);
