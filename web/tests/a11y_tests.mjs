// The page as a screen reader meets it, through Chromium's accessibility tree (the DevTools
// protocol's Accessibility.getFullAXTree) and never through coordinates: the main menu's buttons
// by their captions in English and in French, a whole 3x3 match won by activating the cells
// found in the tree, with the live region's words after every move and at each win, the focus
// taken by a popup and given back, what a popup's dim layer covers left out of the tree (and
// refused when pressed), missing names said, a name typed into the layer's field, the
// interstitial after the fifth round said and closed, and the rewarded video's opening, its
// countdown's end and the theme it unlocks said, the focus back where the popups began.
//   node a11y_tests.mjs BUILD_DIR        (run_tests.mjs runs these too)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  serve, launch, phoneContext, watchErrors, waitReady, visiblePanels, command, until, untilText,
  checks,
} from './lib.mjs';

// The texts of the game's text table these checks expect, by language.
const TEXTS = {
  'en-US': {
    menu: ['New game', 'Scores', 'Settings', 'Share game', 'More games', 'Privacy policy', 'Exit'],
    twoPlayersX3: '2 Players - X3', player1: 'Player 1', player2: 'Player 2', back: 'Back',
    enterName: '> enter name', hasWin: 'win', star: 'star', stars: 'stars', game: 'the game', exitQuestion: 'Do you want to exit ?',
    settings: 'Settings', themes: 'Themes', purple: 'Purple theme', watch: 'Watch', unlocked: 'Theme unlocked !',
  },
  'fr-FR': {
    menu: ['Nouveau jeu', 'Scores', 'Paramètres', 'Partage jeu', 'Plus de jeux', 'Règles de confidentialité', 'Partir'],
    twoPlayersX3: '2 Joueurs - X3', player1: 'Joueur 1', player2: 'Joueur 2', back: 'Retour',
  },
};
// The words the layer adds to the game's texts.
const cellName = { 'en-US': (r, c, what) => `row ${r}, column ${c}, ${what}`, 'fr-FR': (r, c, what) => `ligne ${r}, colonne ${c}, ${what}` };
const placed = { 'en-US': (m, r, c) => `${m === 'x' ? 'cross' : 'nought'} placed, row ${r} column ${c}` };
const empty = { 'en-US': 'empty', 'fr-FR': 'vide' };

async function tree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((n) => !n.ignored);
}
const role = (n) => n.role?.value;
const nameOf = (n) => n.name?.value ?? '';
const focused = (n) => (n.properties ?? []).some((p) => p.name === 'focused' && p.value?.value === true);
const buttons = (nodes) => nodes.filter((n) => role(n) === 'button').map(nameOf);

// What a reader does on a control: its default action, a click on the node the tree names.
async function activate(cdp, node) {
  const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
  await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId, functionDeclaration: 'function () { this.click(); }' });
  await cdp.send('Runtime.releaseObject', { objectId: object.objectId });
}

async function find(cdp, wantRole, name, timeout = 15000) {
  return until(`a ${wantRole} named "${name}" in the tree`, async () =>
    (await tree(cdp)).find((n) => role(n) === wantRole && nameOf(n) === name), timeout);
}

// Activates the button named NAME once it is in the tree, again until DONE holds (a popup that
// has just come in takes no taps for a moment, from a finger or from the reader).
async function activateUntil(cdp, name, done, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    await activate(cdp, await find(cdp, 'button', name));
    if (await until(`"${name}" to take effect`, done, 1000).catch(() => false)) return;
    if (Date.now() > end) throw new Error(`activating "${name}" did not take effect`);
  }
}

const liveText = (page) => page.evaluate(() => document.querySelector('[role=status]')?.textContent ?? null);

async function start(browser, base, locale) {
  const context = await phoneContext(browser, locale);
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(base);
  await waitReady(page, errors);
  await until('the main menu', async () => (await visiblePanels(page)).includes('MenuPanel'), 60000);
  const cdp = await context.newCDPSession(page);
  return { context, page, errors, cdp };
}

export async function accessibilityChecks(base, t) {
  const browser = await launch();
  try {
    // --- the main menu's buttons by caption, in both languages
    for (const locale of ['en-US', 'fr-FR']) {
      const { context, page, cdp } = await start(browser, base, locale);
      const want = TEXTS[locale].menu;
      // The test banner (marked as a test ad) may come in above the menu.
      const seen = await until(`the menu's buttons in ${locale}`, async () => {
        const names = buttons(await tree(cdp)).filter((n) => !/test/i.test(n));
        return JSON.stringify(names) === JSON.stringify(want) ? names : Promise.reject(new Error(names.join(' | ')));
      }, 10000).catch((e) => e.message);
      t.check(`the tree lists the main menu's buttons by caption (${locale})`, Array.isArray(seen), String(seen));
      const lang = await page.evaluate(() => document.getElementById('vx-access')?.lang);
      t.check(`the layer says its language (${locale})`, lang === locale.slice(0, 2), String(lang));
      if (locale === 'fr-FR') {
        // The layer's own words in French: a cell of the board.
        await command(page, 'press bu_new_game');
        await command(page, 'press bu_player_x3');
        await command(page, 'type player1Input Zoé');
        await command(page, 'type player2Input Luc');
        await command(page, 'press bu_start');
        const want = cellName[locale](2, 3, empty[locale]);
        const cell = await find(cdp, 'button', want).catch(() => null);
        t.check('a French board names its cells in French', !!cell, cell ? `"${want}"` : `no "${want}"`);
      }
      await context.close();
    }

    // --- a whole match through the tree: names typed in the layer's fields, cells activated
    const locale = 'en-US';
    const words = TEXTS[locale];
    const { context, page, errors, cdp } = await start(browser, base, locale);
    const panels = () => visiblePanels(page);

    // Under the exit question: the menu's buttons are gone from the tree, and a press of one
    // from the layer is refused as a finger's tap would be.
    await activateUntil(cdp, 'Exit', async () => (await panels()).includes('exitPopup'));
    await find(cdp, 'dialog', words.exitQuestion).catch(() => null);
    // The question's own two buttons are Back and Exit; the banner above the page stays.
    const underExit = buttons(await tree(cdp)).filter((n) => !/test/i.test(n));
    t.check('the menu\'s buttons under the exit question are not in the tree',
      JSON.stringify(underExit) === JSON.stringify([words.back, words.menu[6]]), `buttons: ${underExit.join(' | ')}`);
    const refused = await page.evaluate(() => Module.ccall('vx_a11y_press', 'number', ['string'], ['bu_new_game']));
    await page.waitForTimeout(300);
    t.check('a covered Button pressed from the layer is refused', refused === 0
      && !(await panels()).includes('TypePlayerPanel'), `answer ${refused}, panels ${await panels()}`);
    await activateUntil(cdp, words.back, async () => !(await panels()).includes('exitPopup'));

    await activateUntil(cdp, words.menu[0], async () => (await panels()).includes('TypePlayerPanel'));
    await activateUntil(cdp, words.twoPlayersX3, async () => (await panels()).includes('PlayerInputFieldsPanel'));
    // Start with no names: the fields are outlined for the eye, marked invalid and said for
    // the reader.
    await activate(cdp, await find(cdp, 'button', 'Continue'));
    const missing = `${words.player1}, ${words.enterName}. ${words.player2}, ${words.enterName}`;
    const warned = await until('the missing names to be said', async () => {
      const text = await liveText(page);
      return text === missing ? text : Promise.reject(new Error(text));
    }, 5000).catch((e) => `"${e.message}"`);
    const invalid = (await tree(cdp)).filter((n) => role(n) === 'textbox'
      && (n.properties ?? []).some((p) => p.name === 'invalid' && p.value?.value === 'true')).map(nameOf);
    t.check('starting without names says which are missing', warned === missing
      && JSON.stringify(invalid) === JSON.stringify([words.player1, words.player2]),
    `${warned}; invalid: ${invalid.join(' | ')}`);
    const typed = [];
    for (const [label, field, name] of [[words.player1, 'player1Input', 'Ann'], [words.player2, 'player2Input', 'Bob']]) {
      const box = await find(cdp, 'textbox', label);
      await cdp.send('DOM.focus', { backendNodeId: box.backendDOMNodeId });
      await page.waitForTimeout(200);
      await page.keyboard.type(name, { delay: 30 });
      typed.push(await untilText(page, field, name));
    }
    t.check('names typed into the layer\'s fields reach the game', typed.join() === 'Ann,Bob', typed.join(', '));
    await activateUntil(cdp, 'Continue', async () => (await panels()).includes('MainGamePanel'));

    // The crosses take the top row, the noughts 4, 5 and 9, whoever begins the round.
    const plan = { x: [1, 2, 3], o: [4, 5, 9] };
    const names = { x: 'Ann', o: 'Bob' };
    const board = async () => (await command(page, 'state')).controllers.GameManager;
    const heard = [];
    let wins = 0;
    let moves = 0;
    let allHeard = true;
    // The match, then two rounds of the next: the fifth round's end brings the interstitial.
    while (wins < 5 && moves < 70) {
      const g = await board();
      const taken = [...g.player1, ...g.player2].map(Number);
      const side = Number(g.activePlayer) === 2 ? 'o' : 'x';
      const cell = plan[side].find((c) => !taken.includes(c));
      const r = Math.ceil(cell / 3), c = ((cell - 1) % 3) + 1;
      await activate(cdp, await find(cdp, 'button', cellName[locale](r, c, empty[locale])));
      moves++;
      const after = await until('the move to be placed', async () => {
        const now = await board();
        return now.player1.length + now.player2.length === taken.length + 1 ? now : null;
      });
      // The words: the mark and its place, then the side to move or the round's result.
      const score = Number(after.score1);
      const result = !after.finishGame ? `${names[side === 'x' ? 'o' : 'x']} to play`
        : score === 3 ? `${names.x} ${words.hasWin} ${words.game}`
          : `${names.x} ${words.hasWin} ${score} ${score === 1 ? words.star : words.stars}`;
      const want = `${placed[locale](side, r, c)}. ${result}`;
      const got = await until(`the live region to say "${want}"`, async () => {
        const text = await liveText(page);
        return text === want ? text : Promise.reject(new Error(text));
      }, 5000).catch((e) => `"${e.message}"`);
      heard.push(got);
      allHeard &&= got === want;
      if (!after.finishGame) {
        const taken = await find(cdp, 'button', cellName[locale](r, c, side === 'x' ? 'cross' : 'nought'), 3000).catch(() => null);
        allHeard &&= !!taken;
        continue;
      }
      wins++;
      if (wins === 3) {
        t.check('a 3x3 match won through the tree, every move and win said in the live region', allHeard,
          heard.join(' / '));
        heard.length = 0;
        allHeard = true;
      }
      // The result popup: a dialog that has the focus, and over the board nothing else.
      const nodes = await until('the result dialog to have the focus', async () =>
        (await tree(cdp)).some((n) => role(n) === 'dialog' && focused(n)) && tree(cdp), 5000).catch(() => null);
      const dialog = nodes && nodes.find((n) => role(n) === 'dialog' && focused(n));
      t.check(`round ${wins}: the result popup takes the reader's focus`, !!dialog
        && nameOf(dialog) === result, dialog ? `"${nameOf(dialog)}"` : 'no focused dialog');
      if (wins === 1) {
        const under = buttons(nodes ?? []);
        t.check('under the result popup\'s dim layer the board\'s Buttons are not in the tree',
          !under.includes(words.back) && !under.some((n) => n.startsWith('row ')) && under.includes('Continue'),
          `buttons: ${under.join(' | ')}`);
      }
      await page.waitForTimeout(400);
      await activateUntil(cdp, 'Continue', async () => !(await board()).finishGame);
      if (wins === 1) {
        // The popup gone, the focus is back on the cell that had it (empty again).
        const back = await until('the focus back on the board', async () =>
          (await tree(cdp)).find((n) => focused(n) && role(n) === 'button'), 3000).catch(() => null);
        t.check('the popup gives the focus back when it closes', back && nameOf(back) === cellName[locale](r, c, empty[locale]),
          back ? `"${nameOf(back)}"` : 'no focused button');
      }
    }
    t.check('two more rounds through the tree, every move and win said', allHeard && wins === 5, heard.join(' / '));
    // The interstitial after the fifth round: said, a dialog with the focus, closed through the
    // tree, and the board back.
    const ad = await until('the interstitial to be said', async () => {
      const text = await liveText(page);
      return /Test Ad: Test interstitial$/.test(text ?? '') ? text : Promise.reject(new Error(text));
    }, 10000).catch((e) => `"${e.message}"`);
    const adDialog = (await tree(cdp)).find((n) => role(n) === 'dialog' && focused(n));
    t.check('the interstitial is said and takes the focus as a dialog', /Test interstitial$/.test(ad)
      && adDialog && /Test interstitial/.test(nameOf(adDialog)), `${ad}; ${adDialog ? nameOf(adDialog) : 'no focused dialog'}`);
    await activate(cdp, await find(cdp, 'button', 'Close'));
    const boardBack = await find(cdp, 'button', cellName[locale](2, 2, empty[locale]), 5000).catch(() => null);
    const ads = await command(page, 'ads');
    t.check('the interstitial closed through the tree gives the board back', !!boardBack && ads.interstitial?.shown === false,
      `board ${boardBack ? 'back' : 'not back'}, interstitial ${JSON.stringify(ads.interstitial)}`);

    // --- the rewarded video: its opening and its countdown's end said, then the theme it unlocks
    await activateUntil(cdp, words.back, async () => (await panels()).includes('TypePlayerPanel'));
    await activateUntil(cdp, words.back, async () => (await panels()).includes('MenuPanel'));
    await activateUntil(cdp, words.settings, async () => (await panels()).includes('SettingPanel'));
    await activateUntil(cdp, words.themes, async () => (await panels()).includes('ThemePanel'));
    await activateUntil(cdp, words.purple, async () => (await panels()).includes('themePopup'));
    await page.waitForTimeout(400);
    await activateUntil(cdp, 'OK', async () => (await panels()).includes('unlockThemePopup'));
    await page.waitForTimeout(400);
    // Everything the live region says from here on, in order, as it says it: the payout may
    // apply the theme (and say so) before the video is closed, and a text can be replaced
    // sooner than a look at the region would find it.
    await page.evaluate(() => {
      window.vxSaid = [];
      const region = document.querySelector('[role=status]');
      new MutationObserver(() => window.vxSaid.push(region.textContent)).observe(region,
        { childList: true, subtree: true, characterData: true });
    });
    await activate(cdp, await find(cdp, 'button', words.watch));
    const saidAll = async (want, label, ms) => until(label, async () => {
      const all = (await page.evaluate(() => window.vxSaid)).join(' / ');
      return want.every((w) => all.includes(w)) ? all : Promise.reject(new Error(all));
    }, ms).catch((e) => `"${e.message}"`);
    const ended = await saidAll(['Test rewarded video', 'Reward earned'], 'the video and its countdown\'s end to be announced', 15000);
    t.check('the rewarded video\'s opening and its countdown\'s end are said',
      ended.includes('Test rewarded video') && ended.includes('Reward earned'), ended);
    await activate(cdp, await find(cdp, 'button', 'Close'));
    const applied = await saidAll(['Purple theme applied', words.unlocked], 'the theme and its popup to be announced', 10000);
    t.check('the unlocked theme and its popup are said',
      applied.includes('Purple theme applied') && applied.includes(words.unlocked), applied);
    // Question, offer, video and success popup, one after the other: once the last has gone,
    // the focus is back on the theme button that began them.
    await page.waitForTimeout(400);
    await activateUntil(cdp, 'OK', async () => !(await panels()).includes('rewardedSuccessPopup'));
    const home = await until('the focus back on the theme screen', async () =>
      (await tree(cdp)).find((n) => focused(n) && role(n) === 'button'), 3000).catch(() => null);
    t.check('after a chain of popups the focus goes back where it began', home && nameOf(home) === words.purple,
      home ? `"${nameOf(home)}"` : 'no focused button');
    t.check('no page errors through the tree', errors.length === 0, errors.join('\n  '));
    await context.close();
  } finally {
    await browser.close();
  }
}

// On its own: node a11y_tests.mjs BUILD_DIR
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const server = await serve(path.resolve(process.argv[2] ?? path.join(here, '..', '..', 'build-web')));
  const t = checks();
  try {
    await accessibilityChecks(server.base, t);
  } catch (e) {
    t.check('the accessibility checks ran to their end', false, e.stack ?? String(e));
  } finally {
    await server.stop();
  }
  process.exit(t.summary() ? 1 : 0);
}
