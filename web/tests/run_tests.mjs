// The browser build played in Debian's chromium, headless, as a phone (390x844 at 3x, touch):
// the intro to the main menu, a whole 3x3 match between two people won by the crosses with taps
// at the Buttons' centres, the sound switched off, a reload that keeps the setting and the
// tally, the page started and played again with the server gone and the browser offline (the
// service worker's cache), and a new build whose worker replaces the old cache.
//   node run_tests.mjs BUILD_DIR --game NATIVE_GAME
// BUILD_DIR is the built page (with web/pwa.py run on it); NATIVE_GAME paints the second
// build's icons. Prints one line per check and "N passed, N failed".
import { cp, mkdtemp, rm, appendFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  serve, launch, launchPhone, watchErrors, waitReady, state, prefs, command, visiblePanels,
  element, until, untilText, tap, tapUntil, controller, checks,
} from './lib.mjs';
import { driverBridge } from './stub/driver_bridge.mjs';
import { storeJournalChecks } from './store_journal.mjs';
import { phoneChecks } from './phone.mjs';
import { accessibilityChecks } from './a11y_tests.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : null;
};
const game = option('--game');
// --stub: the page is web/tests/stub (the native driver behind the same script API); for work
// on these tests only, as it checks nothing of the browser build.
const stub = argv.includes('--stub') ? (argv.splice(argv.indexOf('--stub'), 1), true) : false;
const buildDir = path.resolve(argv[0] ?? path.join(here, '..', '..', 'build-web'));
if (!game) {
  console.error('usage: node run_tests.mjs BUILD_DIR --game NATIVE_GAME [--stub]');
  process.exit(2);
}

const t = checks();
const temp = await mkdtemp(path.join(os.tmpdir(), 'vx-web-tests-'));
const bridge = stub ? driverBridge(game, path.join(temp, 'stub.sqlite3')) : null;
let server = await serve(buildDir, { extra: bridge && bridge.handle });
const context = await launchPhone(path.join(temp, 'profile'));

const numbers = (v) => (Array.isArray(v) ? v.map(Number) : []);
// Up, or an error naming what is up instead (until() reports the last one on a timeout).
const isMenuUp = async (page) => {
  const panels = await visiblePanels(page);
  if (panels.includes('MenuPanel')) return true;
  throw new Error(`${panels} at ${(await state(page)).time} s`);
};

try {
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = watchErrors(page);

  // --- first start: the intro, then the main menu
  await page.goto(server.base);
  await waitReady(page, errors);
  const first = await state(page);
  t.check('the game starts on the intro', first.scene === 'intro', `scene ${first.scene}`);
  const canvas = await page.evaluate(() => {
    const c = document.querySelector('canvas');
    return c && { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio };
  });
  if (!stub) {
    t.check('the canvas fills the phone screen at its pixel density',
      canvas && canvas.cssW === 390 && canvas.cssH === 844 && canvas.w === 390 * 3 && canvas.h === 844 * 3,
      JSON.stringify(canvas));
  }
  await until('the main menu', () => isMenuUp(page), 60000);
  const atMenu = await state(page);
  t.check('the intro gives way to the main menu', atMenu.scene === 'game', `scene ${atMenu.scene}`);

  // --- the web app: its manifest and icons, and a worker that holds every file the page loaded
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return null;
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of m.icons ?? []) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode().catch(() => {});
      icons.push({ sizes: icon.sizes, purpose: icon.purpose, w: img.naturalWidth, h: img.naturalHeight });
    }
    return { ...m, icons };
  });
  t.check('the page links a manifest for a portrait, standalone app', manifest
    && manifest.display === 'standalone' && manifest.orientation === 'portrait'
    && /^VORNEL XO/.test(manifest.name) && /^#[0-9a-f]{6}$/i.test(manifest.theme_color ?? ''),
  JSON.stringify(manifest && { name: manifest.name, display: manifest.display, orientation: manifest.orientation }));
  for (const size of [192, 512]) {
    for (const purpose of ['any', 'maskable']) {
      const icon = manifest?.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
      t.check(`the ${purpose} icon at ${size} px loads at its size`, icon && icon.w === size && icon.h === size,
        JSON.stringify(icon));
    }
  }
  await page.evaluate(() => navigator.serviceWorker.ready);
  await until('the worker to control the page', () => page.evaluate(() => !!navigator.serviceWorker.controller));
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  t.check('chromium finds the page installable', installabilityErrors.length === 0,
    JSON.stringify(installabilityErrors));
  await cdp.detach();
  const loaded = [...new Set(server.requests)].filter((p) => !p.startsWith('/__driver') && p !== '/sw.js');
  const cached = await page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('vornel-xo-'));
    const urls = names.length ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { names, urls };
  });
  const missing = loaded.filter((p) => !cached.urls.includes(p));
  t.check('the worker cached every file the page loaded, in one cache', cached.names.length === 1
    && missing.length === 0 && loaded.length > 0, `caches ${cached.names}, loaded ${loaded}, missing ${missing}`);

  // --- a 3x3 match between two people, every move a tap: the crosses take the top row,
  // the noughts 4, 5 and 9 (never a line), whoever begins the round
  await tapUntil(page, 'bu_new_game', async () => (await visiblePanels(page)).includes('TypePlayerPanel'));
  await tapUntil(page, 'bu_player_x3', async () => (await visiblePanels(page)).includes('PlayerInputFieldsPanel'));
  // The names with the keyboard: a tap on the field, then keystrokes.
  const typedNames = [];
  for (const [input, name] of [['player1Input', 'Ann'], ['player2Input', 'Bob']]) {
    await tap(page, input);
    await page.waitForTimeout(300); // a person's pace from the tap to the first key
    await page.keyboard.type(name, { delay: 30 });
    typedNames.push(await untilText(page, input, name));
  }
  t.check('the names typed with the keyboard are in their fields', typedNames.join() === 'Ann,Bob', typedNames.join(', '));
  await tapUntil(page, 'bu_start', async () => (await visiblePanels(page)).includes('MainGamePanel'));
  const plan = { x: [1, 2, 3], o: [4, 5, 9] };
  const board = async () => controller(await state(page), 'GameManager');
  let rounds = 0;
  let taps = 0;
  let wonEveryRound = true;
  const roundLog = [];
  while (rounds < 3) {
    const g = await board();
    const taken = [...numbers(g.player1), ...numbers(g.player2)];
    const side = Number(g.activePlayer) === 2 ? 'o' : 'x';
    const cell = plan[side].find((c) => !taken.includes(c));
    if (cell === undefined) throw new Error(`no planned cell left for ${side}: ${JSON.stringify(g)}`);
    const before = taken.length;
    await tapUntil(page, `cellX3_${cell}`, async () => {
      const now = await board();
      return numbers(now.player1).length + numbers(now.player2).length === before + 1 || now.finishGame;
    });
    taps++;
    if (taps === 3) {
      // Mid-round, each frame redrew only what changed (in the still layer it shows): the
      // picture must be the one a whole redraw gives.
      const settled = async () => {
        await page.waitForTimeout(1000);
        return page.screenshot();
      };
      const played = await settled();
      await page.evaluate(() => window.vornel.drawMs(1));
      const whole = await settled();
      // The cell greyed, then back: two frames that each draw only the cell.
      await page.evaluate(() => window.vornel.drawMs(2, 'cellX3_9'));
      const oneCell = await settled();
      t.check('frames that draw only what changed show the same board as a whole redraw',
        played.equals(whole) && oneCell.equals(whole),
        `after the taps ${played.equals(whole) ? 'the same' : 'different'}, after one cell redrawn ${oneCell.equals(whole) ? 'the same' : 'different'}`);
    }
    const after = await board();
    if (after.finishGame) {
      rounds++;
      roundLog.push(`${after.winner} ${after.score1}:${after.score2}`);
      wonEveryRound &&= after.winner === 'x' && Number(after.score1) === rounds;
      await until('the winner popup', async () => (await visiblePanels(page)).includes('winnerPopup'));
      if (rounds === 3) {
        const p = await prefs(page);
        t.check('the third round won stores the match in the easy level\'s win tally',
          p.easy_wins?.value === 1 && !p.easy_loses?.value, `easy_wins ${JSON.stringify(p.easy_wins)}`);
      }
      // A popup takes a quarter of a second to come in, and a tap in that time acts on nothing
      // (it must not press what the player never saw): a person's pace, not a script's.
      await page.waitForTimeout(500);
      await tapUntil(page, 'bu_next_winner', async () => !(await board()).finishGame);
    }
    if (taps > 30) throw new Error(`the match did not end: ${roundLog}`);
  }
  t.check('the crosses won three rounds in a row with taps', wonEveryRound, roundLog.join(', '));
  const reset = await board();
  t.check('the next match starts from 0:0', Number(reset.score1) === 0 && Number(reset.score2) === 0,
    `${reset.score1}:${reset.score2}`);

  // --- the sound switched off on the settings screen
  await tapUntil(page, 'bu_back_game', async () => (await visiblePanels(page)).includes('TypePlayerPanel'));
  await tapUntil(page, 'bu_back_type', () => isMenuUp(page));
  await tapUntil(page, 'bu_settings', async () => (await visiblePanels(page)).includes('SettingPanel'));
  await tapUntil(page, 'bu_sound', async () => (await prefs(page)).sound?.value === 0);
  const muted = await command(page, 'sounds');
  t.check('the sound switch turns the sound off', muted.masterVolume === 0, `master volume ${muted.masterVolume}`);
  await until('the store to reach IndexedDB', () => page.evaluate(() => window.vornel.synced().then(() => true)));

  // --- a reload keeps the setting and the tally
  const reloadAndCheck = async (what) => {
    await page.reload();
    await waitReady(page, errors);
    await until('the main menu', () => isMenuUp(page), 60000);
    const p = await prefs(page);
    const s = await command(page, 'sounds');
    t.check(`${what}: the sound stays off`, p.sound?.value === 0 && s.masterVolume === 0,
      `sound ${JSON.stringify(p.sound)}, master volume ${s.masterVolume}`);
    await tapUntil(page, 'bu_scores', async () => (await visiblePanels(page)).includes('ScorePanel'));
    const shown = (await element(page, 'easyWinsTxt')).text;
    t.check(`${what}: the scores screen shows the won match`, p.easy_wins?.value === 1 && shown === '1',
      `easy_wins ${JSON.stringify(p.easy_wins)}, shown "${shown}"`);
    await tapUntil(page, 'bu_back_score', () => isMenuUp(page));
    await tapUntil(page, 'bu_settings', async () => (await visiblePanels(page)).includes('SettingPanel'));
    const label = (await element(page, 'SoundTxt')).text;
    t.check(`${what}: the settings screen says the sound is off`, label === 'Off', `"${label}"`);
    await tapUntil(page, 'bu_back_setting', () => isMenuUp(page));
  };
  await reloadAndCheck('after a reload');

  // --- offline: no server and no network; the worker's cache starts the game, which plays
  if (!stub) {
    await server.stop();
    await context.setOffline(true);
    const fromNetwork = [];
    page.on('response', (r) => {
      if (!r.fromServiceWorker()) fromNetwork.push(r.url());
    });
    await reloadAndCheck('offline');
    t.check('offline, every file came from the service worker', fromNetwork.length === 0, fromNetwork.join(' '));
    await tapUntil(page, 'bu_new_game', async () => (await visiblePanels(page)).includes('TypePlayerPanel'));
    await tapUntil(page, 'bu_player_x3', async () => (await visiblePanels(page)).includes('PlayerInputFieldsPanel'));
    await command(page, 'type player1Input Ann');
    await command(page, 'type player2Input Bob');
    await tapUntil(page, 'bu_start', async () => (await visiblePanels(page)).includes('MainGamePanel'));
    await tapUntil(page, 'cellX3_5', async () => numbers((await board()).player1).includes(5));
    t.check('offline, a tap on the board places a cross', true);
    await context.setOffline(false);

    // --- a new build on the same address: its worker fills a new cache and drops the old one
    const second = path.join(temp, 'build2');
    await cp(buildDir, second, { recursive: true });
    await appendFile(path.join(second, 'index.html'), '\n<!-- the second build -->\n');
    execFileSync('python3', [path.join(here, '..', 'pwa.py'), second, '--game', game], { stdio: 'ignore' });
    server = await serve(second, { port: server.port });
    const oldCache = cached.names[0];
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const renewed = await until('the new worker\'s cache', async () => {
      const names = await page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('vornel-xo-')));
      return names.length === 1 && names[0] !== oldCache && names;
    }, 30000).catch((e) => e.message);
    const page2 = await page.evaluate(async () => {
      const name = (await caches.keys()).find((n) => n.startsWith('vornel-xo-'));
      const hit = name && (await (await caches.open(name)).match('./'));
      return hit ? (await hit.text()).includes('the second build') : false;
    });
    t.check('a new build replaces the old cache with its own files', Array.isArray(renewed) && page2,
      `${oldCache} -> ${renewed}`);
  }
  // --- thumb-sized targets: every control that takes a tap, measured on a phone 360 CSS
  // pixels wide in portrait, is at least 48 CSS pixels both ways
  {
    const small = await launch();
    try {
      const ctx = await small.newContext({ viewport: { width: 360, height: 800 }, deviceScaleFactor: 2,
        isMobile: true, hasTouch: true });
      const p = await ctx.newPage();
      const errs = watchErrors(p);
      await p.goto(server.base);
      await waitReady(p, errs);
      await until('the main menu at 360x800', () => isMenuUp(p), 60000);
      const targets = [
        'bu_new_game', 'bu_scores', 'bu_settings', 'bu_share_game', 'bu_more_games', 'bu_privacy', 'bu_exit',
        'bu_com_x3', 'bu_com_x4', 'bu_player_x3', 'bu_player_x4', 'BuLevel', 'bu_back_type',
        'bu_start', 'bu_back_names', 'player1Input', 'player2Input', 'bu_back_game',
        ...Array.from({ length: 9 }, (_, i) => `cellX3_${i + 1}`),
        ...Array.from({ length: 25 }, (_, i) => `cellX4_${i + 1}`),
        'bu_next_winner', 'bu_next_equal', 'bu_exit_yes', 'bu_exit_no', 'bu_rateus', 'bu_norate',
        'bu_back_score', 'bu_sound', 'bu_themes', 'bu_reset_game', 'bu_back_setting', 'bu_reset_yes',
        'bu_reset_no', 'bu_theme_default', 'bu_theme_dark', 'bu_theme_purple', 'bu_back_theme', 'bu_apply',
        'bu_cancel_apply', 'bu_watch', 'bu_nowatch', 'bu_close_theme_warning', 'bu_close_reward',
      ];
      const small48 = [];
      for (const name of targets) {
        const r = await p.evaluate((n) => window.vornel.rect(n), name);
        if (!r || r.width < 48 || r.height < 48) small48.push(`${name} ${r ? `${r.width}x${r.height}` : 'missing'}`);
      }
      t.check('at 360x800 every tap target is at least 48 CSS px both ways', small48.length === 0, small48.join(', '));
      await ctx.close();
    } finally {
      await small.close();
    }
  }
  t.check('no page errors', errors.length === 0, errors.join('\n  '));

  // --- the page as a phone owner uses it: each part in a fresh context of its own
  if (!stub) {
    const browser = await launch();
    try {
      await phoneChecks(t, browser, server.base);
    } catch (e) {
      t.check('the phone checks ran to their end', false, e.stack ?? String(e));
    } finally {
      await browser.close();
    }
  }
  if (!stub) await storeJournalChecks(buildDir, temp, t);
  // The page through a screen reader's eyes (a11y_tests.mjs), in a browser of its own.
  if (!stub) await accessibilityChecks(server.base, t);
} catch (e) {
  t.check('the browser tests ran to their end', false, e.stack ?? String(e));
} finally {
  await context.close();
  await server.stop();
  bridge?.close();
  await rm(temp, { recursive: true, force: true });
}
process.exit(t.summary() ? 1 : 0);
