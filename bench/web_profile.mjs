// Where a screen change's time goes on the page: the DevTools sampling profiler over each
// screen change of the menus and the board (as bench/web_bench.mjs makes them, each twice),
// printed as the functions with the most time of their own and the most time inside them, and
// what the longest busy stretch held; or (--trace) the DevTools timeline's longest main-thread
// task of each change by event name (VX_TRACE_CHAINS=EVENT also prints what each such event ran
// inside). Build the page with function names kept for readable wasm frames (scripts/web.sh
// builds it without):
//   emcmake cmake ... -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   node bench/web_profile.mjs BUILD_DIR [--rate 4] [--top 25] [--json OUT_PREFIX] [--trace]
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lib = await import(path.join(here, '..', 'web', 'tests', 'lib.mjs'));
const { serve, launch, phoneContext, watchErrors, visiblePanels, command, tapUntil } = lib;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv.splice(at, 2)[1] : fallback;
};
const rate = Number(opt('--rate', 1));
const top = Number(opt('--top', 25));
const jsonOut = opt('--json', null);
// --trace: the DevTools timeline instead, for the longest main-thread task of each change:
// what it held (script, style, layout, paint, the GPU's waits), by event name.
const trace = argv.includes('--trace') ? argv.splice(argv.indexOf('--trace'), 1) : null;
const buildDir = path.resolve(argv[0] ?? path.join(here, '..', 'build-web'));

// Self and inclusive milliseconds per function over a profile (or over its samples from
// `from` to `to`), idle apart; and the longest run of busy samples (a task, near enough).
const summarise = (profile, from = 0, to = profile.samples.length) => {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const label = (n) => n.callFrame.functionName || `(anonymous ${path.basename(n.callFrame.url || '?')})`;
  const self = new Map(), incl = new Map();
  let busy = 0;
  let run = 0, runFrom = 0, longest = [0, 0, 0];
  profile.samples.forEach((id, i) => {
    if (i < from || i >= to) return;
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    if (label(byId.get(id)) === '(idle)') {
      if (run > longest[0]) longest = [run, runFrom, i];
      run = 0;
      runFrom = i + 1;
    } else {
      run += ms;
    }
    const n = byId.get(id);
    const name = label(n);
    self.set(name, (self.get(name) ?? 0) + ms);
    if (name === '(idle)' || name === '(program)') return;
    busy += ms;
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = label(byId.get(at));
      if (seen.has(f)) continue;
      seen.add(f);
      incl.set(f, (incl.get(f) ?? 0) + ms);
    }
  });
  if (run > longest[0]) longest = [run, runFrom, to];
  const sorted = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, top);
  return { busy, self: sorted(self), incl: sorted(incl), longest };
};

// The longest task of the page's main thread in a trace, and the time of the events inside it
// by name (each event's own time, its children's taken off).
const describeLongest = (events) => {
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  if (!main) return 'no main thread in the trace';
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur);
  const tasks = mine.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask');
  if (!tasks.length) return 'no tasks';
  const longest = tasks.reduce((a, b) => (b.dur > a.dur ? b : a));
  const inside = mine.filter((e) => e !== longest && e.ts >= longest.ts && e.ts + e.dur <= longest.ts + longest.dur);
  const self = new Map();
  for (const e of inside) {
    const kids = inside.filter((c) => c !== e && c.ts >= e.ts && c.ts + c.dur <= e.ts + e.dur);
    // Only the direct children: those inside no other child.
    const direct = kids.filter((c) => !kids.some((o) => o !== c && c.ts >= o.ts && c.ts + c.dur <= o.ts + o.dur && o.dur > c.dur));
    const own = e.dur - direct.reduce((a, c) => a + c.dur, 0);
    self.set(e.name, (self.get(e.name) ?? 0) + own / 1000);
  }
  if (process.env.VX_TRACE_CHAINS) {
    for (const e of inside.filter((x) => x.name === process.env.VX_TRACE_CHAINS)) {
      const chain = inside.filter((c) => c !== e && c.ts <= e.ts && c.ts + c.dur >= e.ts + e.dur)
        .sort((a, b) => b.dur - a.dur).map((c) => `${c.name}${c.args?.data?.functionName ? '(' + c.args.data.functionName + ')' : ''}`);
      console.log(`  ${e.name} ${(e.dur / 1000).toFixed(1)} ms in: ${chain.join(' > ')}`);
    }
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, top_n);
  return `longest task ${(longest.dur / 1000).toFixed(1)} ms: ` + top.map(([n, ms]) => `${n} ${ms.toFixed(1)}`).join(', ');
};
const top_n = 14;

const server = await serve(buildDir);
const browser = await launch();
try {
  const ctx = await phoneContext(browser);
  const pg = await ctx.newPage();
  const errs = watchErrors(pg);
  const cdp = await ctx.newCDPSession(pg);
  if (rate > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await lib.openAtMenu(pg, server.base, errs);
  const up = (panel) => async () => (await visiblePanels(pg)).includes(panel);
  await sleep(1500);
  const steps = lib.screenChanges;
  for (const visit of [1, 2]) {
    for (const [what, button, panel] of steps) {
      if (button === 'bu_start') {
        await command(pg, 'type player1Input Ann');
        await command(pg, 'type player2Input Bob');
      }
      if (trace) {
        const events = [];
        cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
        const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
        await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: {
          includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'blink', 'gpu', 'cc', 'toplevel'] } });
        await tapUntil(pg, button, up(panel), 60000);
        await sleep(rate > 1 ? 3000 : 1500);
        await cdp.send('Tracing.end');
        await done;
        cdp.removeAllListeners('Tracing.dataCollected');
        console.log(`\n== ${what}${visit === 2 ? ' (again)' : ''}: ${describeLongest(events)}`);
        continue;
      }
      await cdp.send('Profiler.start');
      await tapUntil(pg, button, up(panel), 60000);
      await sleep(rate > 1 ? 3000 : 1500);
      const { profile } = await cdp.send('Profiler.stop');
      if (jsonOut) await writeFile(`${jsonOut}-${visit}-${button}.cpuprofile`, JSON.stringify(profile));
      const s = summarise(profile);
      console.log(`\n== ${what}${visit === 2 ? ' (again)' : ''}: ${s.busy.toFixed(0)} ms busy`);
      console.log('  self:      ' + s.self.map(([f, ms]) => `${f} ${ms.toFixed(1)}`).join(', '));
      console.log('  inclusive: ' + s.incl.map(([f, ms]) => `${f} ${ms.toFixed(1)}`).join(', '));
      const [ms, a, b] = s.longest;
      const t = summarise(profile, a, b);
      console.log(`  longest busy run ${ms.toFixed(1)} ms: ` + t.incl.map(([f, v]) => `${f} ${v.toFixed(1)}`).join(', '));
    }
  }
  if (errs.length) console.log(`page errors: ${errs.join('; ')}`);
  await ctx.close();
} finally {
  await browser.close();
  await server.stop();
}
