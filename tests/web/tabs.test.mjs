// Two tabs of the game in one browser (two pages of one context share its IndexedDB): what the
// player does in one is never lost by a write in the other. Each case opens both tabs first, so
// the second holds what storage held before the first tab's change, then acts in tab A, then in
// tab B, and reloads both: each keeps A's change and B's. A best score is merged by keeping the
// better one, so a tab that writes a stale lower best never lowers it. Progress and scores an
// older version kept in its files are taken into the per-key records once and survive the tabs'
// writes after.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, launchChromium, phone, watchConsole, waitForNode, named, centre, tap, drag, openLevelOne, playMoves,
  uiTree, repoRoot } from './browser.mjs';

// Easy level 1 (the pack's first line) and its shortest solution.
const levelOne = JSON.parse(fs.readFileSync(path.join(repoRoot, 'content/tarnfold/0'), 'utf8').split('\n')[0]);
const levelOneMoves = '1:+3 5:-2 0:+4';

// A language table's text for a key (content/lang/NAME.txt), and the language the language button
// steps to from the first.
function langText(name, key) {
  const line = fs.readFileSync(path.join(repoRoot, 'content/lang', name + '.txt'), 'utf8').split('\n')
    .find((l) => l.startsWith(key + '='));
  return line.slice(key.length + 1);
}
const languages = fs.readFileSync(path.join(repoRoot, 'content/lang/languages.txt'), 'utf8').split('\n')
  .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
const secondLanguage = languages[1];
const langText0Solved = (n) => langText(languages[0], 'menuSolved').replace('{0}', String(n));

let server;
let browser;
before(async () => {
  server = await startServer();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openTab(context, { beforeStart } = {}) {
  const page = await context.newPage();
  if (beforeStart) await page.addInitScript(beforeStart);
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button');
  return { page, seen, cdp };
}

// Until everything the tab wrote is in browser storage.
const stored = (page) => page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });

async function reloadToMenu(page) {
  await page.reload();
  await waitForNode(page, named('btnStart'), 'Play button after the reload');
}

const tap_ = async (tab, name, what) => tap(tab.page, tab.cdp, centre((await waitForNode(tab.page, named(name), what)).rect));

async function winLevelOne(tab) {
  await tap_(tab, 'btnStart', 'Play button');
  await openLevelOne(tab.page, tab.cdp);
  await playMoves(tab.page, tab.cdp, levelOne, levelOneMoves);
  await waitForNode(tab.page, named('txtComplete'), 'the level-complete dialog');
}

// The shop's rewarded card, watched to the end and collected: two hints more.
async function collectHints(tab) {
  await tap_(tab, 'btnShop', 'the shop button');
  await tap_(tab, 'btnBuyCoin', 'the Watch button');
  await tap(tab.page, tab.cdp, centre((await waitForNode(tab.page, named('btnCollect'), 'Collect after the countdown', 15000)).rect));
  await tab.page.waitForFunction(() => window.tarnfoldUiTree.nodes.some((n) => n.name === 'lbHints' && n.text === 'Hints ×5'),
    null, { timeout: 10000 });
}

async function hintsInShop(tab) {
  await tap_(tab, 'btnShop', 'the shop button');
  await waitForNode(tab.page, (n) => n.name === 'btnClose' && n.interactable, 'the open shop');
  return (await waitForNode(tab.page, named('lbHints'), 'the hints count')).text;
}

const cases = [
  {
    name: 'a win in tab A and the language chosen in tab B',
    inA: winLevelOne,
    inB: (tab) => tap_(tab, 'btnLanguage', 'the language button'),
    async check(tab, which) {
      assert.equal((await waitForNode(tab.page, named('btnStart'), 'Play button')).text, langText(secondLanguage, 'btnStart'),
        `${which} shows the language B chose`);
      assert.equal((await waitForNode(tab.page, named('bestScore'), 'the solved count')).text,
        langText(secondLanguage, 'menuSolved').replace('{0}', '1'), `${which} counts A's win`);
    },
  },
  {
    name: 'hints collected in tab A and the music muted in tab B',
    inA: collectHints,
    inB: (tab) => tap_(tab, 'ToggleMusic', 'the music toggle'),
    async check(tab, which) {
      assert.equal((await waitForNode(tab.page, named('ToggleMusic'), 'the music toggle')).isOn, true, `${which}: the music stays muted`);
      assert.equal(await hintsInShop(tab), 'Hints ×5', `${which} keeps A's hints`);
    },
  },
];

for (const c of cases) {
  test(`two tabs keep both changes: ${c.name}`, async () => {
    const context = await browser.newContext(phone);
    const a = await openTab(context);
    const b = await openTab(context);
    // The tab in front is the one the player uses; one behind it gets no frames.
    await a.page.bringToFront();
    await c.inA(a);
    await stored(a.page);
    await b.page.bringToFront();
    await c.inB(b);
    await stored(b.page);
    for (const [tab, which] of [[a, 'tab A'], [b, 'tab B']]) {
      await tab.page.bringToFront();
      await reloadToMenu(tab.page);
      await c.check(tab, which);
    }
    for (const tab of [a, b]) assert.deepEqual(tab.seen.errors, [], 'no console errors');
    await context.close();
  });
}

// The score book's best of the levels-solved board, as browser storage holds it (null: none).
const board = 'tarnfold.levels_solved';  // kLeaderboardId
const storedBest = (page) => page.evaluate((key) => new Promise((resolve, reject) => {
  const req = indexedDB.open('tarnfold');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    try {
      const get = req.result.transaction(['scores'], 'readonly').objectStore('scores').get(key);
      get.onsuccess = () => { resolve(get.result ?? null); req.result.close(); };
      get.onerror = () => reject(get.error);
    } catch (e) {
      req.result.close();
      reject(e);  // no such store
    }
  };
}), board);

test('a best reached in tab A outlives tab B\'s writes, a stale one among them, and reloads', async () => {
  const context = await browser.newContext(phone);
  const a = await openTab(context);
  const b = await openTab(context);
  await a.page.bringToFront();
  await winLevelOne(a);
  await stored(a.page);
  const best = await storedBest(a.page);
  assert.equal(best?.score, 1, 'A\'s win is the board\'s best in browser storage');
  // Tab B's main menu counts A's win as soon as it is in view, without being shown anew.
  await b.page.bringToFront();
  await waitForNode(b.page, (n) => n.name === 'bestScore' && n.text === langText(languages[0], 'menuSolved').replace('{0}', '1'),
    'tab B\'s solved count with A\'s win');
  assert.deepEqual(await b.page.evaluate((key) => Module.tarnfoldStorage.records.scores.get(key), board), best,
    'tab B heard the best');
  await tap_(b, 'btnLanguage', 'the language button');
  // A tab that had not heard of A's best writes a lower one: the stored best stays A's.
  await b.page.evaluate((key) => {
    const records = Module.tarnfoldStorage.records;
    records.scores.delete(key);
    records.putBest(key, 0, 1);
  }, board);
  await stored(b.page);
  for (const [tab, which] of [[a, 'tab A'], [b, 'tab B']]) {
    await tab.page.bringToFront();
    await reloadToMenu(tab.page);
    assert.deepEqual(await storedBest(tab.page), best, `${which}: A's best after the reload`);
    assert.deepEqual(await tab.page.evaluate((key) => Module.tarnfoldStorage.records.scores.get(key), board), best,
      `${which} loaded A's best`);
    assert.equal((await waitForNode(tab.page, named('bestScore'), 'the solved count')).text,
      langText(secondLanguage, 'menuSolved').replace('{0}', '1'), `${which} counts A's win in B's language`);
  }
  // The score book is records now: no tab writes its file, so none can copy one over another's.
  for (const tab of [a, b]) {
    assert.equal(await tab.page.evaluate(() => FS.analyzePath('/data/scores.sqlite3').exists), false,
      'no score book file in the data folder');
    assert.deepEqual(tab.seen.errors, [], 'no console errors');
  }
  await context.close();
});

test('another tab\'s win shows at once on an idle main menu, which runs no frames before or after', async () => {
  const context = await browser.newContext(phone);
  const a = await openTab(context);
  const b = await openTab(context);
  await b.page.bringToFront();
  const frames = () => b.page.evaluate(() => Module.tarnfoldFrames);
  // Idle: the count of frames holds still (the menu's entrance is over once it does).
  const idle = async (what) => {
    let last = await frames();
    for (let tries = 0; tries < 20; ++tries) {
      await b.page.waitForTimeout(400);
      const now = await frames();
      if (now === last) return now;
      last = now;
    }
    assert.fail(`${what}: the menu never stops running frames`);
  };
  await idle('before the win');
  // The win as tab A's store writes it: its record, told to the other tabs.
  await a.page.evaluate(() => Module.tarnfoldStorage.records.putPreference('tarnfold_0_0', 1));
  await waitForNode(b.page, (n) => n.name === 'bestScore' && n.text === langText0Solved(1), 'tab B\'s count with A\'s win', 5000);
  const after = await idle('after the win');
  await b.page.waitForTimeout(500);
  assert.equal(await frames(), after, 'idle again: nothing polls');
  for (const tab of [a, b]) assert.deepEqual(tab.seen.errors, [], 'no console errors');
  await context.close();
});

test('progress kept in the preference file of an older version is taken in once and then merges per key', async () => {
  const context = await browser.newContext(phone);
  // An older version of the page: no shared records, so the store is the file in the data folder.
  const old = await openTab(context, {
    beforeStart: () => {
      const open = indexedDB.open.bind(indexedDB);
      indexedDB.open = (name, ...rest) => {
        if (name === 'tarnfold') throw new Error('no shared records in this test');
        return open(name, ...rest);
      };
    },
  });
  assert.equal(await old.page.evaluate(() => Module.tarnfoldStorage.records.available), false, 'the old page keeps files');
  await winLevelOne(old);
  await stored(old.page);
  await old.page.close();

  const a = await openTab(context);
  const b = await openTab(context);
  for (const tab of [a, b]) {
    await tab.page.bringToFront();
    assert.equal((await waitForNode(tab.page, named('bestScore'), 'the solved count')).text,
      langText(languages[0], 'menuSolved').replace('{0}', '1'), 'the win of the old file is there');
  }
  assert.deepEqual(await a.page.evaluate(() => [Module.tarnfoldStorage.records.migrated('prefs'),
    Module.tarnfoldStorage.records.prefs.get('tarnfold_0_0')]), [true, 1], 'the first tab took the file in, win and all');
  assert.deepEqual(await a.page.evaluate((key) => [Module.tarnfoldStorage.records.migrated('scores'),
    Module.tarnfoldStorage.records.scores.get(key)?.score], board), [true, 1], 'and the score book\'s best with it');
  await b.page.bringToFront();
  await tap_(b, 'btnLanguage', 'the language button');
  await stored(b.page);
  await a.page.bringToFront();
  await reloadToMenu(a.page);
  assert.equal((await waitForNode(a.page, named('bestScore'), 'the solved count')).text,
    langText(secondLanguage, 'menuSolved').replace('{0}', '1'), 'the win and B\'s language after the reload');
  for (const tab of [a, b]) assert.deepEqual(tab.seen.errors, [], 'no console errors');
  await context.close();
});

// The editor's saved levels are records of their own, one per level: a tab that saves one adds
// only it, so a tab opened before another's save never writes its stale list over that level.
// Tab A's level is the key block on a 5 × 5 board, tab B's the key block on a 6 × 6 board.
const levelOfA = 5;
const levelOfB = 6;
const rowOf = (size) => `${size}×${size} · 1 block`;

async function openEditor(tab) {
  await tap_(tab, 'btnEditor', 'the editor button');
  await waitForNode(tab.page, (n) => n.name === 'JsonField' && n.interactable, 'the editor\'s level field');
}

// In the open editor: a board of `size` cells a side (5 at first), the key block dragged onto it,
// and the level saved.
async function saveInEditor(tab, size) {
  await openEditor(tab);
  for (let n = 5; n < size; n++) await tap_(tab, 'btnPlus', 'the size\'s plus');
  await waitForNode(tab.page, (n) => n.name === 'txtSize' && n.text === String(size), 'the board size');
  const from = centre((await waitForNode(tab.page, named('blocks1'), 'the palette\'s key block')).rect);
  await drag(tab.page, tab.cdp, from, 90 - from.x, 300 - from.y);
  await waitForNode(tab.page, (n) => n.name === 'JsonField' && n.text.startsWith('{') && n.text.endsWith(`"w":${size},"h":${size}}`),
    'the level line with the key block');
  await tap_(tab, 'btnSave', 'the save button');
  await waitForNode(tab.page, (n) => n.name === 'statusText' && n.text === langText(languages[0], 'editorSaved'), 'Saved');
}

// The rows of the editor's saved-levels panel, opened from the main menu.
async function savedRows(tab) {
  await openEditor(tab);
  await tap_(tab, 'btnLevels', 'the saved-levels button');
  await waitForNode(tab.page, (n) => n.name === 'btnLoad0' && n.interactable, 'the first saved level');
  return (await uiTree(tab.page)).nodes.filter((n) => /\/savedLevel\d+\/Text$/.test(n.path ?? ''))
    .map((n) => n.text).sort();
}

test('an editor level saved in tab A and another saved in tab B are both kept', async () => {
  const context = await browser.newContext(phone);
  const a = await openTab(context);
  const b = await openTab(context);
  await a.page.bringToFront();
  await saveInEditor(a, levelOfA);
  await stored(a.page);
  await b.page.bringToFront();
  await saveInEditor(b, levelOfB);
  await stored(b.page);
  for (const [tab, which] of [[a, 'tab A'], [b, 'tab B']]) {
    await tab.page.bringToFront();
    await reloadToMenu(tab.page);
    assert.deepEqual(await savedRows(tab), [rowOf(levelOfA), rowOf(levelOfB)].sort(), `${which} lists both levels`);
    assert.deepEqual(tab.seen.errors, [], 'no console errors');
  }
  await context.close();
});

test('editor levels an older version kept in its file are taken in once and kept beside new ones', async () => {
  const context = await browser.newContext(phone);
  // An older version of the page: no shared records, so the levels go to the file.
  const old = await openTab(context, {
    beforeStart: () => {
      const open = indexedDB.open.bind(indexedDB);
      indexedDB.open = (name, ...rest) => {
        if (name === 'tarnfold') throw new Error('no shared records in this test');
        return open(name, ...rest);
      };
    },
  });
  await saveInEditor(old, levelOfA);
  await old.page.evaluate(() => Module.tarnfoldStorage.persist());
  await stored(old.page);
  await old.page.close();

  const a = await openTab(context);
  await saveInEditor(a, levelOfB);
  await stored(a.page);
  await reloadToMenu(a.page);
  assert.deepEqual(await savedRows(a), [rowOf(levelOfA), rowOf(levelOfB)].sort(), 'the old file\'s level and the new one');
  assert.deepEqual(await a.page.evaluate(() => [...Module.tarnfoldStorage.records.editor.values()]
    .sort((x, y) => x.savedAt - y.savedAt).map((r) => JSON.parse(r.line).w)),
    [levelOfA, levelOfB], 'both are records, the old file\'s first');
  assert.deepEqual(a.seen.errors, [], 'no console errors');
  await context.close();
});
