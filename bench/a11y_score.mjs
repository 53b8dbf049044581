// Lighthouse's accessibility score of the browser build, in Debian's chromium, headless, as
// Lighthouse's own phone: the page served on 127.0.0.1 and audited on its main menu once the
// game has drawn it, a few runs; prints each run's score and the audits that failed.
//   node bench/a11y_score.mjs [BUILD_DIR] [--runs N]   (run bench/a11y_score.sh for the set-up)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, 'lighthouse', 'package.json'));
const lighthouse = (await import(require.resolve('lighthouse'))).default;
const chromeLauncher = await import(require.resolve('chrome-launcher'));
const { serve } = await import(path.join(here, '..', 'web', 'tests', 'lib.mjs'));

const argv = process.argv.slice(2);
const runsAt = argv.indexOf('--runs');
const runs = runsAt >= 0 ? Number(argv.splice(runsAt, 2)[1]) : 3;
const buildDir = path.resolve(argv[0] ?? path.join(here, '..', 'build-web'));
const chromePath = process.env.VX_CHROMIUM || '/usr/bin/chromium';
const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');

const server = await serve(buildDir);
const scores = [];
try {
  for (let i = 0; i < runs; i++) {
    const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
    try {
      // The audit starts once the page has loaded; the menu comes a few seconds after the
      // intro, so Lighthouse waits for the network and the main thread to be quiet first.
      const result = await lighthouse(server.base, {
        port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: ['accessibility'],
      }, {
        extends: 'lighthouse:default',
        settings: { maxWaitForLoad: 60000, pauseAfterLoadMs: 9000, networkQuietThresholdMs: 1000,
          cpuQuietThresholdMs: 1000 },
      });
      const lhr = result.lhr;
      const score = lhr.categories.accessibility.score;
      scores.push(score);
      const failed = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1
        && lhr.categories.accessibility.auditRefs.some((r) => r.id === a.id && r.weight > 0));
      // The intro has no buttons: "button-name" applies only once the menu is up in the layer.
      const menu = lhr.audits['button-name']?.scoreDisplayMode !== 'notApplicable';
      console.log(`run ${i + 1}: accessibility ${score.toFixed(2)}` +
        (failed.length ? `; failed: ${failed.map((a) => a.id).join(', ')}` : '') +
        (menu ? '' : ' (no buttons audited: the menu was not up yet, or the page has no layer for readers)'));
      if (lhr.runtimeError) console.log(`  runtime error: ${lhr.runtimeError.message}`);
    } finally {
      await chrome.kill();
    }
  }
} finally {
  await server.stop();
}
const sorted = [...scores].sort((a, b) => a - b);
const median = sorted[Math.floor(sorted.length / 2)];
console.log(`Lighthouse accessibility score (median of ${runs}): ${median.toFixed(2)}   goal >= 0.95   ${median >= 0.95 ? 'met' : 'NOT met'}`);
