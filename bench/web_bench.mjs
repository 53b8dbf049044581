// The browser build's costs, in Debian's chromium, headless, as a phone (390x844 at 3x):
// the gzipped size of every file the first start downloads (goal <= 2 MB), navigation start to
// the first drawn frame over fresh starts with an empty cache (goal <= 1 s), and one drawn frame
// of the 3x3 board screen with a few marks on it in which a cell changed (goal <= 8 ms), beside
// one in which everything is drawn again; a screen change's press, frame and drawing, and the
// reader's layer's share of it. Prints measured against goal.
//   node bench/web_bench.mjs [BUILD_DIR] [--runs N]   (run bench/web_bench.sh for the set-up)
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lib = await import(path.join(here, '..', 'web', 'tests', 'lib.mjs'));
const { serve, launch, phoneContext, watchErrors, waitReady, visiblePanels, command, until, tapUntil } = lib;

const argv = process.argv.slice(2);
const runsAt = argv.indexOf('--runs');
const runs = runsAt >= 0 ? Number(argv.splice(runsAt, 2)[1]) : 7;
const buildDir = path.resolve(argv[0] ?? path.join(here, '..', 'build-web'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line = (what, measured, goal, unit, ok) =>
  console.log(`${what.padEnd(46)} ${measured.padStart(12)} ${unit}   goal <= ${goal} ${unit}   ${ok ? 'met' : 'NOT met'}`);

const server = await serve(buildDir);
const browser = await launch();
try {
  // Fresh contexts: an empty HTTP cache, no service worker yet, an empty store.
  const starts = [];
  let firstRequests = null;
  for (let i = 0; i < runs; i++) {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    const errors = watchErrors(page);
    await page.goto(server.base);
    await waitReady(page, errors);
    starts.push(await page.evaluate(() => window.vornel.firstFrameMs));
    if (!firstRequests) {
      // What the first start needs: the page and every file it fetched up to its first frame
      // (the service worker's own fetches for its cache are not the page's).
      firstRequests = await page.evaluate(() => [...new Set([location.href,
        ...performance.getEntriesByType('resource').map((e) => e.name)])]
        .map((u) => new URL(u)).filter((u) => u.origin === location.origin).map((u) => u.pathname));
    }
    await context.close();
  }

  let raw = 0;
  let gzipped = 0;
  const sizes = [];
  for (const p of firstRequests) {
    let name = decodeURIComponent(p);
    if (name.endsWith('/')) name += 'index.html';
    const body = await readFile(path.join(buildDir, name)).catch(() => null);
    if (!body) continue;
    const z = gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gzipped += z;
    sizes.push(`${name.replace(/^\//, '')} ${body.length} (${z} gzipped)`);
  }
  console.log(`first start downloads: ${sizes.join(', ')}`);
  line('gzipped download of the first start', (gzipped / 1e6).toFixed(3), 2, 'MB', gzipped <= 2e6);
  console.log(`  (${(raw / 1e6).toFixed(3)} MB before gzip -9)`);
  console.log(`navigation to first frame, ${runs} starts: ${starts.map((s) => s.toFixed(0)).join(', ')} ms`);
  line('navigation start to the first drawn frame (median)', median(starts).toFixed(0), 1000, 'ms',
    median(starts) <= 1000);

  // The board: a fresh game, through the menus to a 3x3 board with three marks.
  const context = await phoneContext(browser);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(server.base);
  await waitReady(page, errors);
  await until('the main menu', async () => (await visiblePanels(page)).includes('MenuPanel'), 30000);
  await tapUntil(page, 'bu_new_game', async () => (await visiblePanels(page)).includes('TypePlayerPanel'));
  await tapUntil(page, 'bu_player_x3', async () => (await visiblePanels(page)).includes('PlayerInputFieldsPanel'));
  await command(page, 'type player1Input Ann');
  await command(page, 'type player2Input Bob');
  await tapUntil(page, 'bu_start', async () => (await visiblePanels(page)).includes('MainGamePanel'));
  for (const cell of [5, 1, 9]) await command(page, `press cellX3_${cell}`);
  await command(page, 'wait 1');

  // A screen change as the driver makes it: the press, its frame and its drawing, and what the
  // reader's layer adds to them (its share: building the reader's view and updating the page's
  // controls, measured by the game; none on a build without the layer).
  const layerCost = () => page.evaluate(() => (typeof Module._vx_a11y_cost === 'function'
    ? JSON.parse(Module.ccall('vx_a11y_cost', 'string', [], [])) : null));
  const changes = [];
  const layerMs = [];
  for (let i = 0; i < 5; i++) {
    for (const name of ['bu_back_game', 'bu_player_x3', 'bu_start']) {
      // The names screen comes back empty.
      if (name === 'bu_start') for (const [f, n] of [['player1Input', 'Ann'], ['player2Input', 'Bob']]) await command(page, `type ${f} ${n}`);
      const before = await layerCost();
      const change = await page.evaluate((n) => {
        const t = performance.now();
        const answer = JSON.parse(window.vornel.command(`press ${n}`));
        return answer.ok ? performance.now() - t : answer.error;
      }, name);
      if (typeof change !== 'number') throw new Error(`press ${name}: ${change}`);
      changes.push(change);
      const after = await layerCost();
      if (before && after) layerMs.push(after.ms - before.ms);
    }
  }
  console.log(`screen change (board, player type, names, board), 5 x 3: median ${median(changes).toFixed(1)} ms, longest ${Math.max(...changes).toFixed(1)} ms`);
  if (layerMs.length) {
    console.log(`  of which the reader's layer: median ${median(layerMs).toFixed(2)} ms, longest ${Math.max(...layerMs).toFixed(2)} ms`);
  }
  for (const cell of [5, 1, 9]) await command(page, `press cellX3_${cell}`);
  await command(page, 'wait 1');
  // A move's frame: one cell changed (redrawn in the still layer, which is then shown), a frame
  // of a mark popping in, then the whole screen drawn again (a new screen, a resize).
  const frameMs = async (changed, popIn = false) => {
    await page.evaluate(([c, p]) => window.vornel.drawMs(20, c, p), [changed, popIn]); // warm-up
    const ms = [];
    for (let i = 0; i < 5; i++) ms.push(await page.evaluate(([c, p]) => window.vornel.drawMs(60, c, p), [changed, popIn]));
    return ms;
  };
  const cell = await frameMs('cellX3_9');
  console.log(`board frame, one cell changed, 5 x 60 frames: ${cell.map((f) => f.toFixed(2)).join(', ')} ms`);
  line('one drawn board frame, a cell changed (median)', median(cell).toFixed(2), 8, 'ms', median(cell) <= 8);
  const popping = await frameMs('cellX3_9', true);
  console.log(`board frame, a mark popping in, 5 x 60 frames: ${popping.map((f) => f.toFixed(2)).join(', ')} ms`);
  line('one drawn board frame, a mark popping in (median)', median(popping).toFixed(2), 8, 'ms', median(popping) <= 8);
  const whole = await frameMs('');
  console.log(`board frame, everything drawn again, 5 x 60 frames: ${whole.map((f) => f.toFixed(2)).join(', ')} ms`);
  console.log(`  (median ${median(whole).toFixed(2)} ms: the whole 1170x2532 canvas drawn)`);
  if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
} finally {
  await browser.close();
  await server.stop();
}
