// The browser build's costs, in Debian's chromium, headless, as a phone (390x844 at 3x):
// the gzipped size of every file the first start downloads (goal <= 2 MB), navigation start to
// the first drawn frame over fresh starts with an empty cache (goal <= 1 s), and one drawn frame
// of the 3x3 board screen with a few marks on it in which a cell changed (goal <= 8 ms), beside
// one in which everything is drawn again; the longest main-thread task of each screen change
// (goal <= 50 ms, and <= 200 ms with the CPU slowed 4x through the DevTools protocol), the
// longest gap in the sound over 22 s of play (goal <= 50 ms), and the first start's download
// as scripts/web.sh serves it; a screen change's press, frame and drawing, and the
// reader's layer's share of it. Prints measured against goal.
//   node bench/web_bench.mjs [BUILD_DIR] [--runs N]   (run bench/web_bench.sh for the set-up)
import { readFile } from 'node:fs/promises';
import { spawn } from 'node:child_process';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lib = await import(path.join(here, '..', 'web', 'tests', 'lib.mjs'));
const { serve, launch, phoneContext, watchErrors, waitReady, visiblePanels, command, until, tapUntil } = lib;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Watches the page's long tasks (main-thread work over 50 ms) and the sound's deliveries: the
// time between two calls of the sound's source (a ScriptProcessor's callback on the main
// thread, or an AudioWorklet's process() on the audio thread) beyond what one call covers is a
// gap in the sound.
const watchPage = () => {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
  window.__audioGaps = [];
  const proto = (window.AudioContext || window.webkitAudioContext).prototype;
  const make = proto.createScriptProcessor;
  proto.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    const native = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
    let last = 0;
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => native.get.call(node),
      set: (fn) => native.set.call(node, function (e) {
        const now = performance.now(), covers = (e.outputBuffer.length / e.outputBuffer.sampleRate) * 1000;
        if (last && window.__audioWatch) window.__audioGaps.push(now - last - covers);
        last = now;
        return fn.call(this, e);
      }),
    });
    return node;
  };
};
const longestSince = (page, t0) => page.evaluate((t) => Math.max(0, ...window.__longTasks
  .filter(([start, d]) => start + d >= t).map(([, d]) => d)), t0);

const argv = process.argv.slice(2);
const runsAt = argv.indexOf('--runs');
const runs = runsAt >= 0 ? Number(argv.splice(runsAt, 2)[1]) : 7;
// --only PART[,PART]: start, board, screens, sound, served (default: all of them).
const onlyAt = argv.indexOf('--only');
const only = onlyAt >= 0 ? argv.splice(onlyAt, 2)[1].split(',') : null;
const want = (part) => !only || only.includes(part);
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
  for (let i = 0; want('start') && i < runs; i++) {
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
  if (want('start')) {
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
  }

  // The board: a fresh game, through the menus to a 3x3 board with three marks.
  if (want('board')) {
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
  await context.close();
  }

  // Screen changes: the longest main-thread task from the tap until the new screen has settled
  // (its banner in), each screen visited twice; then again with the CPU slowed 4x (a mid-range
  // phone) through the DevTools protocol.
  const screenChanges = async (rate) => {
    const ctx = await phoneContext(browser);
    await ctx.addInitScript(watchPage);
    const pg = await ctx.newPage();
    const errs = watchErrors(pg);
    if (rate > 1) await (await ctx.newCDPSession(pg)).send('Emulation.setCPUThrottlingRate', { rate });
    await lib.openAtMenu(pg, server.base, errs);
    const up = (panel) => async () => (await visiblePanels(pg)).includes(panel);
    await sleep(1500);
    const steps = lib.screenChanges;
    const results = [];
    for (const visit of [1, 2]) {
      for (const [what, button, panel] of steps) {
        if (button === 'bu_start') {
          await command(pg, 'type player1Input Ann');
          await command(pg, 'type player2Input Bob');
        }
        const t0 = await pg.evaluate(() => performance.now());
        await tapUntil(pg, button, up(panel), 60000);
        await sleep(rate > 1 ? 3000 : 1500);
        results.push([`${what}${visit === 2 ? ' (again)' : ''}`, await longestSince(pg, t0)]);
      }
    }
    if (errs.length) console.log(`page errors: ${errs.join('; ')}`);
    await ctx.close();
    return results;
  };
  for (const [rate, goal] of want('screens') ? [[1, 50], [4, 200]] : []) {
    const results = await screenChanges(rate);
    console.log(`longest task of each screen change${rate > 1 ? `, CPU slowed ${rate}x` : ''}: ` +
      results.map(([w, ms]) => `${w} ${ms ? ms.toFixed(0) : '<50'}`).join(', ') + ' ms');
    console.log('  (<50: no task over 50 ms, the least the browser reports as a long task)');
    const worst = Math.max(...results.map(([, ms]) => ms));
    line(`longest task of a screen change${rate > 1 ? ` (CPU ${rate}x)` : ''}`, worst ? worst.toFixed(0) : '<50', goal, 'ms', worst <= goal);
  }

  // The sound over 22 s of play: the menu, a match with its music and marks, then back out.
  if (want('sound')) {
    const ctx = await phoneContext(browser);
    await ctx.addInitScript(watchPage);
    const pg = await ctx.newPage();
    const errs = watchErrors(pg);
    await pg.goto(server.base);
    await waitReady(pg, errs);
    const up = (panel) => async () => (await visiblePanels(pg)).includes(panel);
    await until('the main menu', up('MenuPanel'), 60000);
    const start = Date.now();
    await tapUntil(pg, 'bu_settings', up('SettingPanel'));  // the first tap starts the sound
    await until('the sound', () => pg.evaluate(() => window.vornel.audio() === 'running'), 10000);
    await pg.evaluate(() => { window.__audioWatch = true; window.__audioGaps = []; });
    const mixerBefore = await pg.evaluate(() => window.vornel.audioStats ? window.vornel.audioStats() : null);
    await sleep(300);
    await tapUntil(pg, 'bu_back_setting', up('MenuPanel'));
    await sleep(600);
    await tapUntil(pg, 'bu_new_game', up('TypePlayerPanel'));
    await sleep(600);
    await tapUntil(pg, 'bu_player_x3', up('PlayerInputFieldsPanel'));
    await command(pg, 'type player1Input Ann');
    await command(pg, 'type player2Input Bob');
    await tapUntil(pg, 'bu_start', up('MainGamePanel'));
    for (const c of [5, 1, 9, 3, 7]) {
      await sleep(700);
      await tapUntil(pg, `cellX3_${c}`, async () => (await lib.element(pg, `cellX3_${c}`)).enabled === false);
    }
    await sleep(1500);
    await tapUntil(pg, 'bu_back_game', up('TypePlayerPanel'));
    await sleep(600);
    await tapUntil(pg, 'bu_back_type', up('MenuPanel'));
    const left = 22000 - (Date.now() - start);
    if (left > 0) await sleep(left);
    // The page's own mixer (an AudioWorklet) reports its gaps itself; an older page's
    // ScriptProcessor was watched above.
    const mixer = await pg.evaluate(() => window.vornel.audioStats ? window.vornel.audioStats() : null);
    const gaps = await pg.evaluate(() => window.__audioGaps);
    if (gaps.length) console.log(`  (the ScriptProcessor: ${gaps.length} callbacks watched)`);
    if (mixer && gaps.length === 0) {
      gaps.push(...mixer.gaps.slice(mixerBefore ? mixerBefore.gaps.length : 0));
      console.log(`  (the AudioWorklet mixer: ${mixer.calls - (mixerBefore?.calls ?? 0)} calls of 128 frames watched)`);
    }
    const over = gaps.filter((g) => g > 50);
    const worst = Math.max(0, ...gaps);
    console.log(`sound over ${((Date.now() - start) / 1000).toFixed(0)} s of play: ` +
      `${over.length} gaps over 50 ms${over.length ? ` (${over.map((g) => g.toFixed(0)).join(', ')} ms)` : ''}`);
    line('longest gap in the sound', worst.toFixed(0), 50, 'ms', worst <= 50);
    if (errs.length) console.log(`page errors: ${errs.join('; ')}`);
    await ctx.close();
  }

  // The download as scripts/web.sh serves it (web/serve.py: gzipped with Content-Encoding).
  if (want('served')) {
    const port = Number(process.env.VX_BENCH_PORT || 8091);
    const host = spawn('python3', [path.join(here, '..', 'web', 'serve.py'), buildDir, String(port)], { stdio: 'ignore' });
    try {
      const base = `http://127.0.0.1:${port}/`;
      await until('the page server', async () => (await fetch(base).catch(() => null))?.ok, 10000);
      const ctx = await phoneContext(browser);
      const pg = await ctx.newPage();
      const errs = watchErrors(pg);
      await pg.goto(base);
      await waitReady(pg, errs);
      const sent = await pg.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .filter((e) => new URL(e.name).origin === location.origin)
        .map((e) => [new URL(e.name).pathname, e.transferSize, e.decodedBodySize]));
      const total = sent.reduce((a, [, s]) => a + s, 0);
      console.log(`first start as served: ${sent.map(([n, s, d]) => `${n} ${s} (${d} decoded)`).join(', ')}`);
      line('download of the first start as served', (total / 1e6).toFixed(3), 2, 'MB', total <= 2e6);
      await ctx.close();
    } finally {
      host.kill();
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
