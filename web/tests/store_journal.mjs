// The page's store when a tab goes away before IndexedDB has the latest writes: the writes wait
// in the journal (localStorage) and the next start takes them back, whatever their type.
//   - a tab closed while its write-back cannot finish: the next tab has the sound setting and
//     the name it stored;
//   - a journal left before the page loads, with an entry of every kind (integer, float, text,
//     the deletion of every key): the page starts with exactly what it says, the journal is
//     retired once IndexedDB has it, and a reload keeps it.
// Runs on a server and a browser profile of its own, so nothing of the other checks leaks in.
import path from 'node:path';
import { serve, launchPhone, waitReady, prefs, command, visiblePanels, until } from './lib.mjs';

const JOURNAL = 'vornel-xo:journal';

// Open a page of the game and wait for its main menu.
async function openGame(context, base) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base);
  await waitReady(page, errors);
  await until('the main menu', async () => (await visiblePanels(page)).includes('MenuPanel'), 60000);
  return { page, errors };
}

// Every later write-back of this page starts and never ends, as in a tab closed in the middle
// of one: IndexedDB is asked for nothing, and the write-back never hears back.
function stallWriteBacks() {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const t = transaction.call(this, names, mode, ...rest);
    if (mode === 'readwrite') {
      for (const handler of ['oncomplete', 'onerror', 'onabort']) {
        Object.defineProperty(t, handler, { set() {}, get() { return null; }, configurable: true });
      }
    }
    return t;
  };
  for (const op of ['put', 'delete']) IDBObjectStore.prototype[op] = () => ({});
}

const journalOf = (page) => page.evaluate((key) => localStorage.getItem(key), JOURNAL);

export async function storeJournalChecks(buildDir, temp, t) {
  const server = await serve(buildDir);
  const context = await launchPhone(path.join(temp, 'journal-profile'));
  try {
    // --- a tab closed before its write-back: the sound switched off and a name stored
    const first = await openGame(context, server.base);
    await first.page.evaluate(stallWriteBacks);
    for (const line of ['press bu_settings', 'press bu_sound', 'press bu_back_setting', 'press bu_new_game',
      'press bu_player_x3', 'type player1Input Zoe', 'type player2Input Bob', 'press bu_start']) {
      const answer = await command(first.page, line);
      if (!answer.ok) throw new Error(`${line}: ${answer.error}`);
    }
    const kept = JSON.parse((await journalOf(first.page)) ?? '[]').map((e) => `${e.op} ${e.key}`);
    t.check('the closing tab\'s journal holds its float and text writes',
      kept.includes('float sound') && kept.includes('text player1'), kept.join(', '));
    await first.page.close();
    const second = await openGame(context, server.base);
    const back = await prefs(second.page);
    t.check('a tab closed before its write-back: the next one has its sound setting and name',
      back.sound?.type === 'float' && back.sound?.value === 0 && back.player1?.type === 'text'
      && back.player1?.value === 'Zoe', JSON.stringify({ sound: back.sound, player1: back.player1 }));
    await second.page.close();

    // --- a journal of every kind of entry, left before the page loads
    const seed = await context.newPage();
    await seed.goto(new URL('manifest.webmanifest', server.base).href);
    await seed.evaluate(async (key) => {
      localStorage.clear();
      await new Promise((resolve) => {
        const q = indexedDB.deleteDatabase('/store');
        q.onsuccess = q.onerror = q.onblocked = resolve;
      });
      localStorage.setItem(key, JSON.stringify([
        { op: 'int', key: 'hard_wins', value: 4 },
        { op: 'text', key: 'theme', value: 'dark' },
        { op: 'clear', key: '', value: null },
        { op: 'int', key: 'easy_wins', value: 7 },
        { op: 'float', key: 'sound', value: 0 },
        { op: 'text', key: 'player1', value: 'Jo' },
        { op: 'int', key: 'medium_loses', value: 2 },
      ]));
    }, JOURNAL);
    await seed.close();
    const seeded = await openGame(context, server.base);
    const p = await prefs(seeded.page);
    const is = (key, type, value) => p[key]?.type === type && p[key]?.value === value;
    t.check('a journal left before the page loads: every kind of entry is replayed in order',
      is('easy_wins', 'int', 7) && is('medium_loses', 'int', 2) && is('sound', 'float', 0)
      && is('player1', 'text', 'Jo') && !('hard_wins' in p) && p.theme?.value !== 'dark',
      JSON.stringify(p));
    await until('the store to reach IndexedDB', () => seeded.page.evaluate(() => window.vornel.synced().then(() => true)));
    const left = await journalOf(seeded.page);
    t.check('the replayed journal is retired once IndexedDB has it', left === null, String(left));
    await seeded.page.reload();
    await waitReady(seeded.page, seeded.errors);
    await until('the main menu', async () => (await visiblePanels(seeded.page)).includes('MenuPanel'), 60000);
    const again = await prefs(seeded.page);
    t.check('after a reload the replayed values are still there', again.easy_wins?.value === 7
      && again.player1?.value === 'Jo' && again.sound?.value === 0, JSON.stringify(again));
    t.check('no page errors in the journal checks', first.errors.length + seeded.errors.length === 0,
      [...first.errors, ...seeded.errors].join('\n  '));
  } catch (e) {
    t.check('the journal checks ran to their end', false, e.stack ?? String(e));
  } finally {
    await context.close();
    await server.stop();
  }
}
