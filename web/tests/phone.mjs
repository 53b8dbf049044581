// The page as a phone owner uses it (390x844 at 3x, touch): names typed through a keyboard's
// composition, in French too; the page out of sight and back; the back gesture; an address
// with options the page does not take; the phone held sideways. Each part starts the game
// afresh in a context of its own (an empty store). Run from run_tests.mjs.
import {
  launch, phone, watchErrors, waitReady, state, prefs, command, visiblePanels, element, until,
  tap, tapUntil, controller,
} from './lib.mjs';

const shown = (page, panel) => async () => (await visiblePanels(page)).includes(panel);
const numbers = (v) => (Array.isArray(v) ? v.map(Number) : []);

async function start(browser, base, { locale = 'en-US', query = '', context = phone } = {}) {
  const ctx = await browser.newContext({ ...context, locale });
  const page = await ctx.newPage();
  const errors = watchErrors(page);
  await page.goto(base + query);
  await waitReady(page, errors);
  return { ctx, page, errors };
}

async function toMenu(page) {
  await until('the main menu', shown(page, 'MenuPanel'), 60000);
}

async function toNames(page, mode = 'bu_player_x3') {
  await toMenu(page);
  await tapUntil(page, 'bu_new_game', shown(page, 'TypePlayerPanel'));
  // A person's pace: a second tap this soon at the same place is taken as a double tap.
  await sleep(600);
  await tapUntil(page, mode, shown(page, 'PlayerInputFieldsPanel'));
}

// Headless chromium keeps every page in sight whatever is in front; the page's own
// visibilitychange handler is reached with the state it would read on a phone.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function phoneChecks(t, browser, base) {
  // --- names through a keyboard's composition (the IME path), French page
  {
    const { ctx, page, errors } = await start(browser, base, { locale: 'fr-FR' });
    try {
      await toNames(page);
      t.check('a French game says so in <html lang>', (await page.evaluate(() => document.documentElement.lang)) === 'fr');
      const cdp = await ctx.newCDPSession(page);
      const compose = async (steps, final) => {
        for (const text of steps) {
          await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
        }
        await cdp.send('Input.insertText', { text: final });
        await sleep(150);
      };
      await tap(page, 'player1Input');
      const editingNow = () => page.evaluate(() => Module.ccall('vx_web_editing', 'number', [], []) === 1
        && document.activeElement?.tagName === 'INPUT');
      await until('the page field to take the focus', editingNow);
      await sleep(200);
      const box = await page.evaluate(() => {
        const f = document.activeElement;
        return { autocorrect: f.getAttribute('autocorrect'), autocapitalize: f.getAttribute('autocapitalize'), spellcheck: f.spellcheck };
      });
      t.check('the keyboard field has autocorrect, autocapitalise and spellcheck off',
        box.autocorrect === 'off' && box.autocapitalize === 'off' && box.spellcheck === false, JSON.stringify(box));
      await compose(['A', 'An'], 'Ann');
      const mid = await element(page, 'player1Input');
      t.check('a word composed on the keyboard reaches the first name', mid.text === 'Ann', `"${mid.text}"`);
      // Enter goes on to the second name, as Tab does in the window.
      await page.keyboard.press('Enter');
      await sleep(300);
      await compose(['Z', 'Zo', 'Zoe', 'Zo'], 'Zoé');
      const second = await element(page, 'player2Input');
      t.check('Enter goes on to the second name, where "Zoé" is composed whole', second.text === 'Zoé', `"${second.text}"`);
      // A deletion, then a composition past the field's limit: the field holds what it may.
      await page.keyboard.press('Backspace');
      await sleep(200);
      const deleted = (await element(page, 'player2Input')).text;
      const long = 'Zoxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';
      await compose([long.slice(0, 10), long], long);
      await sleep(300);
      const limited = await element(page, 'player2Input');
      const whole = deleted + long;
      const boxNow = await page.evaluate(() => document.activeElement?.value);
      t.check('a deletion on the keyboard deletes, and a word past the limit is cut to it',
        deleted === 'Zo' && limited.text.length > deleted.length && limited.text.length < whole.length
        && whole.startsWith(limited.text) && boxNow === limited.text,
        `after the deletion "${deleted}", then "${limited.text}" (${limited.text.length} letters), box "${boxNow}"`);
      await page.evaluate(() => document.activeElement?.select());
      await compose([], 'Zoé');
      await page.keyboard.press('Enter');
      await sleep(300);
      const focusGone = await page.evaluate(() => document.activeElement?.tagName !== 'INPUT');
      const editing = await page.evaluate(() => Module.ccall('vx_web_editing', 'number', [], []));
      t.check('Enter on the last name ends the typing', focusGone && editing === 0,
        `focus on ${await page.evaluate(() => document.activeElement?.tagName)}, editing ${editing}`);
      await tapUntil(page, 'bu_start', shown(page, 'MainGamePanel'));
      const n1 = (await element(page, 'Player1NameTxt')).text, n2 = (await element(page, 'Player2NameTxt')).text;
      t.check('the match starts with the names typed on the keyboard', n1 === 'Ann' && n2 === 'Zoé', `"${n1}" v "${n2}"`);
      t.check('no page errors while typing', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- a word composed the moment a name is tapped, before the game's next frame has taken
  // the field for typing (a phone's keyboard can be that quick): it lands in the field tapped,
  // once, and later letters follow it; a tap on the other name takes its own word there alone.
  {
    const { ctx, page, errors } = await start(browser, base, { locale: 'fr-FR' });
    try {
      await toNames(page);
      const cdp = await ctx.newCDPSession(page);
      const compose = async (steps, final) => {
        for (const text of steps) {
          await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
        }
        await cdp.send('Input.insertText', { text: final });
      };
      const texts = async () => {
        await sleep(300);
        return {
          p1: (await element(page, 'player1Input')).text, p2: (await element(page, 'player2Input')).text,
          box: await page.evaluate(() => document.activeElement?.value ?? null),
        };
      };
      const long = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx';
      const cases = [
        { name: 'player1Input', steps: ['A', 'An'], final: 'Ann', want: (n) => n.p1 === 'Ann' && n.box === 'Ann',
          what: 'a word composed at once after the tap on the first name lands in it' },
        { name: 'player1Input', steps: [], final: 'e', later: true, want: (n) => n.p1 === 'Anne' && n.box === 'Anne',
          what: 'a letter typed later follows it, nothing doubled' },
        { name: 'player2Input', steps: ['Z', 'Zo', 'Zoe', 'Zo'], final: 'Zoé',
          want: (n) => n.p1 === 'Anne' && n.p2 === 'Zoé' && n.box === 'Zoé',
          what: 'a word composed at once after a tap on the second name lands there alone' },
        { name: 'player2Input', steps: [], final: long,
          want: (n) => n.p1 === 'Anne' && n.p2.length > 3 && ('Zoé' + long).startsWith(n.p2) && n.p2.length < 3 + long.length && n.box === n.p2,
          what: 'a word past the limit composed at once after a tap on the same name is cut to the limit' },
      ];
      for (const c of cases) {
        if (!c.later) {
          await sleep(700);  // not a double tap
          await tap(page, c.name);
        }
        await compose(c.steps, c.final);
        const now = await texts();
        t.check(c.what, c.want(now), JSON.stringify(now));
      }
      t.check('no page errors while typing at once', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- out of sight: silent, the clock stopped, the computer's reply waiting
  {
    const { ctx, page, errors } = await start(browser, base);
    try {
      t.check('an English game says so in <html lang>', (await page.evaluate(() => document.documentElement.lang)) === 'en');
      await toNames(page, 'bu_com_x3');
      await command(page, 'type player1Input Ann');
      await tapUntil(page, 'bu_start', shown(page, 'MainGamePanel'));
      const board = async () => controller(await state(page), 'GameManager');
      // Whoever begins, the next cross is met by the computer's reply 0.6 s later.
      await sleep(1500);  // the computer's opening move, when it begins
      const b0 = await board();
      const before = numbers(b0.player2).length;
      const free = [1, 2, 3, 4, 5, 6, 7, 8, 9].find((c) => !numbers(b0.player1).includes(c) && !numbers(b0.player2).includes(c));
      await tapUntil(page, `cellX3_${free}`, async () => numbers((await board()).player1).includes(free));
      await setHidden(page, true);
      const hiddenAt = (await state(page)).time;
      await sleep(2500);
      const away = await state(page);
      const audioAway = await page.evaluate(() => window.vornel.audio());
      t.check('out of sight the sound stops (the audio context is suspended)', audioAway === 'suspended', audioAway);
      t.check('out of sight the game clock stands still and the computer does not reply',
        away.time === hiddenAt && numbers(controller(away, 'GameManager').player2).length === before,
        `time ${hiddenAt} -> ${away.time}, noughts ${before} -> ${numbers(controller(away, 'GameManager').player2).length}`);
      await setHidden(page, false);
      const back = await state(page);
      const replied = await until('the computer\'s reply', async () => {
        const s = await state(page);
        return numbers(controller(s, 'GameManager').player2).length > before && s;
      }, 10000).catch(() => null);
      t.check('back in sight the game goes on with no jump, and the reply comes after its wait',
        back.time - hiddenAt < 0.3 && replied && replied.time - hiddenAt >= 0.1,
        `time ${hiddenAt} hidden, ${back.time} shown, reply at ${replied?.time}`);
      const audioBack = await until('the sound to come back', async () => {
        const a = await page.evaluate(() => window.vornel.audio());
        return a === 'running' && a;
      }, 5000).catch((e) => e.message);
      await sleep(500);
      const heard = await page.evaluate(() => window.vornel.audioStats());
      t.check('back in sight the sound plays again, mixed off the main thread', audioBack === 'running' && heard.peak > 0.01,
        `${audioBack}, loudest sample ${heard.peak}`);
      t.check('no page errors out of sight and back', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- the rewarded video counts down only while it is seen; the theme colour follows
  {
    const { ctx, page, errors } = await start(browser, base);
    try {
      await toMenu(page);
      const colour = () => page.evaluate(() => document.querySelector('meta[name="theme-color"]')?.content);
      const defaultColour = await colour();
      for (const [name, panel] of [['bu_settings', 'SettingPanel'], ['bu_themes', 'ThemePanel'],
        ['bu_theme_purple', 'themePopup'], ['bu_apply', 'unlockThemePopup']]) {
        await tapUntil(page, name, shown(page, panel));
        await sleep(600);
      }
      await tapUntil(page, 'bu_watch', async () => (await command(page, 'ads')).rewarded?.shown === true, 20000);
      const paid = async () => (await prefs(page)).rewardedPurple?.value === 1;
      await sleep(1500);
      // The back gesture over the video is the ad's, as Android's back key is: while it counts
      // down it does nothing, and the game under it stays as it was.
      await page.goBack();
      await sleep(400);
      const underVideo = await visiblePanels(page);
      const videoKept = (await command(page, 'ads')).rewarded?.shown === true;
      await setHidden(page, true);
      await sleep(6000);
      const paidAway = await paid();
      await setHidden(page, false);
      const shownAt = Date.now();
      const paidAtOnce = await paid();
      await until('the reward', paid, 15000).catch(() => null);
      const waited = (Date.now() - shownAt) / 1000;
      t.check('the rewarded video pays out only after the rest of its countdown in sight',
        !paidAway && !paidAtOnce && (await paid()) && waited >= 2,
        `paid while away ${paidAway}, at once ${paidAtOnce}, after ${waited.toFixed(1)} s in sight`);
      await sleep(600);
      await page.goBack();
      await sleep(400);
      const videoAfter = (await command(page, 'ads')).rewarded?.shown;
      const underAfter = await visiblePanels(page);
      t.check('the back gesture over the video is the ad\'s: kept while counting down with the game under it untouched, closed once paid with the success popup left',
        videoKept && underVideo.includes('unlockThemePopup') && videoAfter === false
          && underAfter.includes('rewardedSuccessPopup'),
        `counting down: video kept ${videoKept}, [${underVideo}]; paid: video shown ${videoAfter}, [${underAfter}]`);
      await until('the purple theme', async () => (await colour()) !== defaultColour, 5000).catch(() => null);
      const purple = await colour();
      t.check('the browser\'s theme colour follows the theme', /^#[0-9a-f]{6}$/.test(purple ?? '') && purple !== defaultColour,
        `${defaultColour} -> ${purple}`);
      t.check('no page errors around the video', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- the back gesture is the back key
  {
    const { ctx, page, errors } = await start(browser, base);
    try {
      const startedAt = await page.evaluate(() => window.vornel.firstFrameMs);
      await toNames(page);
      await command(page, 'type player1Input Ann');
      await command(page, 'type player2Input Bob');
      await tapUntil(page, 'bu_start', shown(page, 'MainGamePanel'));
      await tapUntil(page, 'cellX3_5', async () => numbers(controller(await state(page), 'GameManager').player1).includes(5)
        || numbers(controller(await state(page), 'GameManager').player2).includes(5));
      const entries = await page.evaluate(() => history.length);
      const back = async () => {
        await page.goBack();
        await sleep(400);
        return visiblePanels(page);
      };
      const steps = [];
      let panels = await back();
      const g = controller(await state(page), 'GameManager');
      steps.push(['board -> player type, the match dropped', panels.includes('TypePlayerPanel') && !panels.includes('MainGamePanel')
        && numbers(g.player1).length === 0 && numbers(g.player2).length === 0]);
      await tapUntil(page, 'bu_player_x3', shown(page, 'PlayerInputFieldsPanel'));
      panels = await back();
      steps.push(['names -> player type', panels.includes('TypePlayerPanel') && !panels.includes('PlayerInputFieldsPanel')]);
      panels = await back();
      steps.push(['player type -> main menu', panels.includes('MenuPanel') && !panels.includes('TypePlayerPanel')]);
      // On the main menu the back key does nothing, and the page stays.
      panels = await back();
      steps.push(['main menu -> still the main menu, the page kept', panels.includes('MenuPanel')
        && !panels.includes('ExitPanel') && await page.evaluate(() => window.vornel.firstFrameMs) === startedAt]);
      await tapUntil(page, 'bu_exit', shown(page, 'ExitPanel'));
      panels = await back();
      steps.push(['exit popup -> closed', !panels.includes('ExitPanel') && panels.includes('MenuPanel')]);
      // A popup on the board: the first back closes it, the next leaves the board.
      await tapUntil(page, 'bu_new_game', shown(page, 'TypePlayerPanel'));
      await tapUntil(page, 'bu_player_x3', shown(page, 'PlayerInputFieldsPanel'));
      await command(page, 'type player2Input Bob');
      await tapUntil(page, 'bu_start', shown(page, 'MainGamePanel'));
      for (const cell of [1, 4, 2, 5, 3, 9, 7, 8, 6]) {
        const s = controller(await state(page), 'GameManager');
        if (s.finishGame) break;
        const taken = [...numbers(s.player1), ...numbers(s.player2)];
        if (taken.includes(cell)) continue;
        await tapUntil(page, `cellX3_${cell}`, async () => {
          const now = controller(await state(page), 'GameManager');
          return numbers(now.player1).length + numbers(now.player2).length > taken.length || now.finishGame;
        });
      }
      await until('a result popup', async () => {
        const p = await visiblePanels(page);
        return p.includes('winnerPopup') || p.includes('equalPopup');
      });
      panels = await back();
      const flag = controller(await state(page), 'UIManager').isPopupShown;
      steps.push(['result popup -> closed, the board stays', !panels.includes('WinnerPanel') && panels.includes('MainGamePanel') && flag === false]);
      panels = await back();
      steps.push(['then board -> player type', panels.includes('TypePlayerPanel') && !panels.includes('MainGamePanel')]);
      const after = await page.evaluate(() => [history.length, window.vornel.firstFrameMs]);
      for (const [what, ok] of steps) t.check(`the back gesture: ${what}`, ok);
      t.check('the back gesture keeps one history entry and the page', after[0] === entries && after[1] === startedAt,
        `history ${entries} -> ${after[0]}, started ${startedAt} -> ${after[1]}`);
      t.check('no page errors with the back gesture', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- options in the address that the page does not take
  {
    const query = '?prefs=/tmp/x&assets=/nowhere&from=homescreen';
    const { ctx, page, errors } = await start(browser, base, { query });
    try {
      await toMenu(page);
      await tapUntil(page, 'bu_settings', shown(page, 'SettingPanel'));
      await tapUntil(page, 'bu_sound', async () => (await prefs(page)).sound?.value === 0);
      await page.evaluate(() => window.vornel.synced());
      await page.reload();
      await waitReady(page, errors);
      await toMenu(page);
      const p = await prefs(page);
      t.check(`the address ${query} is passed over and the store kept`, p.sound?.value === 0, JSON.stringify(p.sound));
      t.check('no page errors with that address', errors.length === 0, errors.join('; '));
    } finally {
      await ctx.close();
    }
  }

  // --- sideways: a phone is asked to turn, a desktop browser keeps its column
  for (const [what, context, locale, want] of [
    ['a phone held sideways is asked to turn upright', { ...phone, viewport: { width: 844, height: 390 } }, 'en-US', /upright/],
    ['a phone held sideways is asked in French', { ...phone, viewport: { width: 844, height: 390 } }, 'fr-FR', /verticale/],
    ['a desktop browser in a wide window is not asked', { viewport: { width: 1280, height: 720 } }, 'en-US', null],
  ]) {
    const { ctx, page } = await start(browser, base, { context, locale });
    try {
      await toMenu(page);
      const turn = await page.evaluate(() => {
        const el = document.getElementById('turn');
        return el && getComputedStyle(el).display !== 'none' ? el.innerText.trim() : null;
      });
      t.check(what, want ? want.test(turn ?? '') : turn === null, JSON.stringify(turn));
    } finally {
      await ctx.close();
    }
  }
}

export { launch };
