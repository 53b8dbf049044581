// Screenshots of the browser build as phones show it (390x844 CSS pixels at 3x and 360x800
// at 2x), with the browser's language English and then French: the intro, the main menu, the
// scores, the settings, the theme screen, the player type, the names screen, the 3x3 board
// mid-round, the winner popup, the exit popup, and the phone held sideways.
//   node web/tests/screenshots.mjs [BUILD_DIR] [OUT_DIR]   (default build-web, web/tests/out)
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, phone, watchErrors, waitReady, visiblePanels, command, element, until, tapUntil } from './lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] ?? path.join(here, '..', '..', 'build-web'));
const outDir = path.resolve(process.argv[3] ?? path.join(here, 'out'));
const shown = (page, panel) => async () => (await visiblePanels(page)).includes(panel);
// The game draws on its own frames: give an animation time to settle before a picture.
const settle = (page, ms = 800) => page.waitForTimeout(ms);

const server = await serve(buildDir);
const browser = await launch();
let failed = false;
try {
  for (const [size, viewport, scale] of [['390x844', { width: 390, height: 844 }, 3], ['360x800', { width: 360, height: 800 }, 2]])
  for (const [language, locale] of [['en', 'en-US'], ['fr', 'fr-FR']]) {
    const dir = path.join(outDir, size, language);
    await mkdir(dir, { recursive: true });
    const context = await browser.newContext({ ...phone, viewport, deviceScaleFactor: scale, locale });
    const page = await context.newPage();
    const errors = watchErrors(page);
    const shot = async (name, ms) => {
      await settle(page, ms);
      await page.screenshot({ path: path.join(dir, `${name}.png`) });
      console.log(path.join(dir, `${name}.png`));
    };
    await page.goto(server.base);
    await waitReady(page, errors);
    await page.waitForTimeout(1000);
    await shot('intro');
    await until('the main menu', shown(page, 'MenuPanel'), 30000);
    await page.waitForTimeout(1500);
    await shot('menu');
    const pace = () => page.waitForTimeout(600);  // taps at a person's pace, not a double tap
    await tapUntil(page, 'bu_scores', shown(page, 'ScorePanel'));
    await shot('scores');
    await tapUntil(page, 'bu_back_score', shown(page, 'MenuPanel'));
    await pace();
    await tapUntil(page, 'bu_settings', shown(page, 'SettingPanel'));
    await shot('settings');
    await tapUntil(page, 'bu_themes', shown(page, 'ThemePanel'));
    await shot('themes');
    await tapUntil(page, 'bu_back_theme', shown(page, 'SettingPanel'));
    await pace();
    await tapUntil(page, 'bu_back_setting', shown(page, 'MenuPanel'));
    await pace();
    await tapUntil(page, 'bu_exit', shown(page, 'exitPopup'));
    await shot('exit');
    await page.evaluate(() => window.vornel.backKey());
    await until('the exit popup to close', async () => !(await visiblePanels(page)).includes('ExitPanel'));
    await pace();
    await tapUntil(page, 'bu_new_game', shown(page, 'TypePlayerPanel'));
    await shot('player-type');
    await pace();
    await tapUntil(page, 'bu_player_x3', shown(page, 'PlayerInputFieldsPanel'));
    await command(page, 'type player1Input Ann');
    await command(page, 'type player2Input Bob');
    await shot('names');
    await tapUntil(page, 'bu_start', shown(page, 'MainGamePanel'));
    // The marks by taps: the page draws what its own frames bring (frames the driver's
    // commands run may not be on the canvas yet).
    const marks = async (cells) => {
      for (const cell of cells) {
        await tapUntil(page, `cellX3_${cell}`, async () => (await element(page, `cellX3_${cell}`)).enabled === false);
      }
    };
    await marks([5, 1, 3]);
    await shot('board');
    await marks([9]);
    await tapUntil(page, 'cellX3_7', shown(page, 'winnerPopup'));
    await shot('winner', 3000); // the popup and the winning line come in
    await page.setViewportSize({ width: viewport.height, height: viewport.width });
    await shot('sideways');
    if (errors.length) {
      failed = true;
      console.error(`${language}: page errors: ${errors.join('; ')}`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
process.exit(failed ? 1 : 0);
