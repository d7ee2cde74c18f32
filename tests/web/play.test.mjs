// The web build in Debian's chromium on a phone's screen with touch: the page loads cleanly, the
// player taps Play (then Easy and level 1 in the level menu), solves level 1 with one-finger
// drags (a second finger resting and moving meanwhile), the win shows, and after a reload the
// level still counts as solved, also after a reload during the key block's exit slide; the
// browser's back gesture acts as the back key, any number of times in a row; a cancelled touch is
// no move; the rewarded card's Skip grants nothing and Collect two hints; without browser storage, or when it refuses writes, the game still runs and says once
// that progress will not be kept; once visited, the page starts offline; a broken #level= link is
// ignored; the sound waits for the first touch and the music plays after it; an idle board stops
// the page's frames and a touch wakes the game at once; the page's
// fonts, cut to the game's characters, draw the main menu in every language with no glyph missing;
// held upright and on its side, the phone plays level 1 by touch with finger-sized controls; a
// level left in progress comes back after a reload, its blocks where they stood and its moves; the
// browser's languages choose the first language shown until the player chooses one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { startServer, launchChromium, phone, watchConsole, uiTree, waitForNode, named, centre, touch, nextFrame, tap,
  openLevelOne, drag, playMoves } from './browser.mjs';

// The shipped tables in the language button's order (content/lang/languages.txt).
const languages = fs.readFileSync(new URL('../../content/lang/languages.txt', import.meta.url), 'utf8').split('\n')
  .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));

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

// The served game on a phone: its browser context, page, console lines and touch session.
async function openPhone() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  return { context, page, seen, cdp };
}

// Level 1 of the easy pack (content/tarnfold/0, first line) and its shortest solution, as
// `tarnfold-levels solve --moves` gives it: block index and cells (+ right or up).
const level = { w: 6, h: 6, blocks: [[0, 3, 2, 1], [0, 1, 3, 1], [0, 4, 2, 1], [0, 5, 3, 1], [3, 5, 3, 1], [2, 2, 1, 3]] };
const solution = [[1, +3], [5, -2], [0, +4]];

// The grid of level 1 on screen, fixed by the key block (index 0, two cells wide at column 0, row 3
// from the bottom): the centre of a cell and the size of one.
async function levelOneGrid(page) {
  const key = (await uiTree(page)).nodes.find((n) => n.kind === 'block' && n.name === '1');
  assert.ok(key, 'the key block is named by its kind, 1');
  const cell = key.rect.w / 2;
  const left = key.rect.x;
  const top = key.rect.y - (level.h - 1 - 3) * cell;
  return { cell, cellCentre: (x, y) => ({ x: left + (x + 0.5) * cell, y: top + (level.h - 1 - y + 0.5) * cell }) };
}

// Plays the solution; resolves once the winning finger has lifted, without waiting for the win.
async function solveLevelOne(page, cdp) {
  const tree = await uiTree(page);
  const blocks = tree.nodes.filter((n) => n.kind === 'block');
  assert.equal(blocks.length, level.blocks.length, 'every block of level 1 is on screen');
  const { cell, cellCentre } = await levelOneGrid(page);
  // A resting second finger on an empty cell of the board (column 5, row 2).
  const rest = cellCentre(5, 2);
  const at = level.blocks.map((b) => [...b]);
  for (const [step, [index, cells]] of solution.entries()) {
    const [x, y, w] = at[index];
    const horizontal = w > 1;
    await drag(page, cdp, cellCentre(x, y), horizontal ? cells * cell : 0, horizontal ? 0 : -cells * cell,
      index === 1 ? rest : undefined);
    if (horizontal) at[index][0] += cells;
    else at[index][1] += cells;
    if (step < solution.length - 1) await waitForNode(page, () => true, 'a settled board');
  }
}

test('level 1 is solved by touch and stays solved after a reload', async () => {
  const { context, page, seen, cdp } = await openPhone();

  const tree = await waitForNode(page, named('btnStart'), 'Play button').then(() => uiTree(page));
  assert.deepEqual(tree.window, { width: phone.viewport.width, height: phone.viewport.height },
    'the game fills the screen and reports CSS pixels');
  const solvedBefore = (await waitForNode(page, named('bestScore'), 'progress label')).text;

  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  await solveLevelOne(page, cdp);
  // The game screen's level-complete dialog (the board alone shows a banner instead).
  const banner = await waitForNode(page, (n) => n.name === 'txtComplete' || n.path.endsWith('SolvedBanner/Text'),
    'the win');
  assert.ok(banner.text.length > 0, 'the win is announced');
  // Every write is copied to browser storage; wait for the copy that holds the win.
  await page.waitForFunction(() => Module.tarnfoldStorage.available && Module.tarnfoldStorage.saved > 0 &&
    Module.tarnfoldStorage.idle(), null, { timeout: 10000 }).catch(async (e) => {
    const state = await page.evaluate(() => JSON.stringify(Module.tarnfoldStorage));
    throw new Error(`the win was not copied to browser storage (${state}); log: ${seen.lines.join(' | ')}`, { cause: e });
  });

  await page.reload();
  const solvedAfter = (await waitForNode(page, named('bestScore'), 'progress label after the reload')).text;
  assert.notEqual(solvedAfter, solvedBefore, 'the menu counts the win after the reload');
  assert.match(solvedAfter, /\b1\b/, 'one level solved');

  // The browser's back gesture is the back key: from the board back to the menu.
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  await page.goBack({ waitUntil: 'commit' }).catch(() => {});
  const menu = await waitForNode(page, (n) => n.name === 'btnStart' || n.name === 'level1', 'a menu after going back');
  if (menu.name === 'level1') {
    const tree = await uiTree(page);
    assert.ok(tree.nodes.some((n) => n.path.includes('/level1/tick')), 'level 1 is marked solved in the level menu');
  }
  assert.equal(page.url(), server.url, 'going back stayed on the game');

  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

// What a finger must be able to press on the settled screen that fails the size rule: every
// control and block the player can press lies inside the window and is at least 44 CSS px on its
// shorter side.
async function smallOrOutside(page, what) {
  await waitForNode(page, () => true, `a settled ${what}`);
  const tree = await uiTree(page);
  const { width, height } = tree.window;
  return tree.nodes
    .filter((n) => n.interactable && ['button', 'toggle', 'input', 'block'].includes(n.kind))
    .filter((n) => Math.min(n.rect.w, n.rect.h) < 44 || n.rect.x < -1 || n.rect.y < -1 ||
      n.rect.x + n.rect.w > width + 1 || n.rect.y + n.rect.h > height + 1)
    .map((n) => `${what}: ${n.path} ${n.rect.w}x${n.rect.h} at ${n.rect.x},${n.rect.y}`);
}

// The phone held upright and turned on its side: the whole road by touch, with finger-sized
// controls on every screen of it.
for (const [shape, viewport] of [['upright', { width: 393, height: 851 }], ['on its side', { width: 851, height: 393 }]]) {
  test(`a phone ${shape} (${viewport.width}x${viewport.height}): level 1 is solved by touch with every control at least 44 px`, async () => {
    const context = await browser.newContext({ ...phone, viewport });
    const page = await context.newPage();
    const seen = watchConsole(page);
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url);

    const play = await waitForNode(page, named('btnStart'), 'Play button');
    assert.deepEqual((await uiTree(page)).window, viewport, 'the game fills the screen');
    const found = await smallOrOutside(page, 'main menu');
    await tap(page, cdp, centre(play.rect));
    await page.waitForTimeout(100);  // the slide begins
    const easy = await waitForNode(page, named('btneasy'), 'the difficulty list');
    found.push(...await smallOrOutside(page, 'difficulty list'));
    await tap(page, cdp, centre(easy.rect));
    await page.waitForTimeout(100);  // the slide begins
    const one = await waitForNode(page, named('level1'), 'level 1 in the level menu');
    found.push(...await smallOrOutside(page, 'level grid'));
    await tap(page, cdp, centre(one.rect));
    await waitForNode(page, (n) => n.kind === 'block' && n.name === '1', 'the board of level 1');
    found.push(...await smallOrOutside(page, 'game'));
    assert.deepEqual(found, [], 'every control inside the window and finger-sized');

    await solveLevelOne(page, cdp);
    const banner = await waitForNode(page, (n) => n.name === 'txtComplete' || n.path.endsWith('SolvedBanner/Text'),
      'the win');
    assert.ok(banner.text.length > 0, 'the win is announced');
    assert.deepEqual(seen.errors, [], 'no console errors');
    await context.close();
  });
}

test('a reload during the key block\'s exit slide keeps the win', async () => {
  const { context, page, seen, cdp } = await openPhone();
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  await solveLevelOne(page, cdp);
  // The key block slides out for about two seconds before the dialog shows; the page goes away
  // well inside that slide.
  await page.waitForTimeout(150);
  await page.reload();
  const solved = (await waitForNode(page, named('bestScore'), 'progress label after the reload')).text;
  assert.match(solved, /\b1\b/, 'the win was kept: ' + solved);
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('three moves, a reload and Continue: the blocks stand where they stood and the counter reads 3', async () => {
  const { context, page, seen, cdp } = await openPhone();
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  const pack = { w: level.w, h: level.h, b: level.blocks.map(([x, y, w, h]) => ({ x, y, w, h })) };
  // Three blocks one move each: the long block of row 1 out of the way, the upright block down
  // into the room it leaves, the short block of row 4 along into the room above.
  await playMoves(page, cdp, pack, '1:3 5:-1 2:1');
  await waitForNode(page, (n) => n.name === 'lb_moves' && /^Moves 3 /.test(n.text), 'three moves counted');
  await waitForNode(page, () => true, 'a settled board');
  // The board is written in the frame of each move, and the page's copy to browser storage is
  // under way from then on: once none is pending, the third move is in browser storage.
  await page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });
  const blocksOf = (tree) => tree.nodes.filter((n) => n.kind === 'block')
    .map((n) => ({ name: n.name, x: n.rect.x, y: n.rect.y, w: n.rect.w, h: n.rect.h }))
    .sort((a, b) => a.y - b.y || a.x - b.x);
  const left = blocksOf(await uiTree(page));
  assert.equal(left.length, level.blocks.length);

  await page.reload();
  const start = await waitForNode(page, (n) => n.name === 'btnStart' && n.interactable, 'the main menu after the reload');
  const word = (await uiTree(page)).nodes.find((n) => n.path.startsWith(start.path + '/') && n.name === 'Text');
  assert.equal(word?.text, 'Continue', 'the menu offers the board left in progress');
  await tap(page, cdp, centre(start.rect));
  await waitForNode(page, (n) => n.name === 'lb_moves' && /^Moves 3 /.test(n.text), 'the move counter reads 3');
  const back = blocksOf(await waitForNode(page, () => true, 'a settled board').then(() => uiTree(page)));
  assert.equal(back.length, left.length, 'every block is back');
  for (const [i, b] of back.entries()) {
    assert.equal(b.name, left[i].name, `block ${i} is the same kind`);
    assert.ok(Math.abs(b.x - left[i].x) <= 1 && Math.abs(b.y - left[i].y) <= 1,
      `block ${i} stands where it stood: ${JSON.stringify(b)} vs ${JSON.stringify(left[i])}`);
  }
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('backs in a row stay in the game: five from the shop close it and end on the main menu', async () => {
  const { context, page, seen, cdp } = await openPhone();
  await tap(page, cdp, centre((await waitForNode(page, named('btnShop'), 'the hints shop button')).rect));
  await waitForNode(page, (n) => n.name === 'btnClose' && n.interactable, 'the open shop');
  await page.evaluate(() => { window.tarnfoldTestMark = true; });
  const resting = await page.evaluate(() => JSON.stringify(history.state));
  for (let k = 1; k <= 5; k++) {
    await page.goBack({ waitUntil: 'commit' }).catch(() => {});
    // Given the moment the page needs to take its history entry back.
    await page.waitForFunction((state) => JSON.stringify(history.state) === state, resting, { timeout: 2000 })
      .catch(() => {});
    assert.equal(page.url(), server.url, `back ${k} stayed on the page`);
    assert.ok(await page.evaluate(() => window.tarnfoldTestMark === true), `back ${k} stayed on the same page`);
  }
  await waitForNode(page, (n) => n.name === 'btnStart' && n.interactable, 'the main menu');
  assert.ok(!(await uiTree(page)).nodes.some((n) => n.name === 'btnClose'), 'the shop is closed');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('the rewarded card: Skip during the countdown grants nothing, Collect after it grants two hints', async () => {
  const { context, page, seen, cdp } = await openPhone();
  const hints = async () => (await waitForNode(page, named('lbHints'), 'the hints shop')).text;
  const watch = async () => {
    await tap(page, cdp, centre((await waitForNode(page, named('btnBuyCoin'), 'the Watch button')).rect));
    return waitForNode(page, named('btnSkip'), 'the card during its countdown');
  };
  await tap(page, cdp, centre((await waitForNode(page, named('btnShop'), 'the shop button')).rect));
  assert.equal(await hints(), 'Hints ×3');
  const skip = await watch();
  await page.waitForTimeout(1200);  // a second into the five
  await tap(page, cdp, centre(skip.rect));
  await page.waitForFunction(() => !window.tarnfoldUiTree.nodes.some((n) => n.name === 'btnSkip'), null, { timeout: 10000 });
  assert.equal(await hints(), 'Hints ×3', 'a skip grants nothing');

  await watch();
  const collect = await waitForNode(page, named('btnCollect'), 'Collect after the countdown', 15000);
  await tap(page, cdp, centre(collect.rect));
  await page.waitForFunction(() => window.tarnfoldUiTree.nodes.some((n) => n.name === 'lbHints' && n.text === 'Hints ×5'),
    null, { timeout: 10000 });
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('a #level= link with a broken escape is ignored with one line, at start and arriving later', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = watchConsole(page);
  const ignored = () => seen.lines.filter((l) => l.includes('#level= link with a broken escape')).length;
  for (const fragment of ['#level=%', '#level=%E0%A4%A']) {
    await page.goto('about:blank');
    await page.goto(server.url + fragment);
    await waitForNode(page, (n) => n.name === 'btnStart' && n.interactable, 'the main menu despite ' + fragment);
  }
  assert.equal(ignored(), 2, 'one line for each: ' + JSON.stringify(seen.lines));
  await page.evaluate(() => { location.hash = '#level=%zz'; });
  const end = Date.now() + 5000;
  while (Date.now() < end && ignored() < 3) await page.waitForTimeout(50);
  assert.equal(ignored(), 3, 'the link arriving later');
  await waitForNode(page, (n) => n.name === 'btnStart' && n.interactable, 'the main menu still');
  assert.ok(!seen.lines.some((l) => l.includes('Level code refused')), 'no code reached the game');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('a cancelled touch is no move: the block goes back and the move counter stays at 0', async () => {
  const { context, page, seen, cdp } = await openPhone();
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  const { cell, cellCentre } = await levelOneGrid(page);
  const inRowOne = (n) => n.kind === 'block' && n.name === '4' && Math.abs(centre(n.rect).y - cellCentre(0, 1).y) < cell / 2;
  const before = (await waitForNode(page, inRowOne, 'the three-cell block in row 1')).rect;
  // Block 1 (three cells, row 1) taken 2.4 cells on, where a release would make a move; then the
  // system takes the gesture.
  const from = cellCentre(0, 1);
  await touch(cdp, 'touchStart', [{ ...from, id: 1 }]);
  await nextFrame(page);
  for (let k = 1; k <= 12; k++) {
    await touch(cdp, 'touchMove', [{ x: from.x + (2.4 * cell * k) / 12, y: from.y, id: 1 }]);
    await nextFrame(page);
  }
  await nextFrame(page);
  assert.ok(Math.abs((await waitForNode(page, inRowOne, 'the held block')).rect.x - before.x) > 2 * cell,
    'the block went along');
  await touch(cdp, 'touchCancel', []);
  await waitForNode(page, (n) => inRowOne(n) && Math.abs(n.rect.x - before.x) < 1, 'the block back on its cell', 5000);
  assert.match((await waitForNode(page, named('lb_moves'), 'the move counter')).text, /\b0\b/, 'no move counted');
  assert.ok(!seen.lines.some((l) => l.includes('Ignored attempt to cancel')), 'no warning: ' + JSON.stringify(seen.lines));
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('without browser storage the game runs and says once that progress is not kept', async () => {
  const context = await browser.newContext(phone);
  // What a private window that refuses IndexedDB looks like to the page.
  await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  const page = await context.newPage();
  const seen = watchConsole(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button');
  const notKept = seen.lines.filter((l) => l.includes('progress will not be kept'));
  assert.equal(notKept.length, 1, 'said once: ' + JSON.stringify(seen.lines));
  const notice = await waitForNode(page, named('storageNotKept'), 'the notice that progress is not kept');
  assert.equal(notice.text, 'Progress cannot be kept on this device');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('when browser storage refuses writes, the main menu says once that progress is not kept', async () => {
  const context = await browser.newContext(phone);
  // What a used-up quota looks like to the page: every write to IndexedDB is refused.
  await context.addInitScript(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  const music = await waitForNode(page, named('ToggleMusic'), 'the music toggle');
  await tap(page, cdp, centre(music.rect));  // a write, and its copy to browser storage
  const close = await waitForNode(page, named('btnNoticeClose'), 'the notice that progress is not kept');
  assert.ok(seen.lines.some((l) => l.includes('copying saved data to browser storage failed')), seen.lines.join(' | '));
  await tap(page, cdp, centre(close.rect));
  await page.waitForFunction(() => !window.tarnfoldUiTree.nodes.some((n) => n.name === 'storageNotKept'), null,
    { timeout: 10000 });
  await tap(page, cdp, centre(music.rect));  // another refused copy
  await page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });
  await nextFrame(page);
  await page.waitForTimeout(300);
  const tree = await uiTree(page);
  assert.ok(!tree.nodes.some((n) => n.name === 'storageNotKept'), 'told once: ' + JSON.stringify(tree.nodes.map((n) => n.name)));
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('once visited, the game starts offline', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = watchConsole(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button');
  // The service worker has cached this build's files once it is active.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await waitForNode(page, named('btnStart'), 'Play button offline');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('a #level= address plays that level at once, its Share copies a link to it; a broken code arriving later is refused and the game goes on', async () => {
  // A one-move level: the key block and one tall blocker, as a share code (its line in URL-safe
  // base64 without padding).
  const line = '{"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":4,"y":0,"w":1,"h":3}],"e":{"x":6,"y":3}}';
  const code = Buffer.from(line).toString('base64url');
  const context = await browser.newContext({ ...phone, permissions: ['clipboard-read', 'clipboard-write'] });
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);

  await page.goto(server.url + '#level=' + code);
  await waitForNode(page, named('5'), 'the shared level\'s tall blocker');
  const blocks = (await uiTree(page)).nodes.filter((n) => n.kind === 'block').map((n) => n.name).sort();
  assert.deepEqual(blocks, ['1', '5'], 'the shared level, not a pack level');

  // Solved in one drag; the dialog's Share puts a link to the level on the phone's clipboard.
  const key = (await uiTree(page)).nodes.find((n) => n.kind === 'block' && n.name === '1');
  await drag(page, cdp, centre(key.rect), 4 * (key.rect.w / 2), 0);
  const share = await waitForNode(page, (n) => n.name === 'btnShare' && n.interactable, 'the dialog\'s Share');
  await page.waitForTimeout(500);  // the dialog has finished scaling in
  await tap(page, cdp, centre(share.rect));
  await page.waitForFunction(() => navigator.clipboard.readText().then((t) => t.includes('#level=')), null,
    { timeout: 5000, polling: 100 }).catch(() => {});
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(copied, server.url + '#level=' + code, 'a link that plays this level');
  // The dialog says that a link was copied, not a code.
  const note = await waitForNode(page, (n) => n.name === 'txtMoves' && n.text === 'Link to the level copied',
    'the note that names the link', 5000).catch(async () => (await uiTree(page)).nodes.find((n) => n.name === 'txtMoves'));
  assert.equal(note && note.text, 'Link to the level copied');

  // A broken code is refused with a reason; the game goes on where it is.
  await page.evaluate(() => { location.hash = '#level=not*a*code'; });
  const end = Date.now() + 5000;
  while (Date.now() < end && !seen.lines.some((l) => l.includes('Level code refused'))) await page.waitForTimeout(50);
  assert.ok(seen.lines.some((l) => l.includes('Level code refused')), 'refused: ' + JSON.stringify(seen.lines.slice(-5)));
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('the sound waits for the first touch: no audio output before it, the music heard after it', async () => {
  const { context, page, seen, cdp } = await openPhone();
  const play = await waitForNode(page, named('btnStart'), 'Play button');
  await page.waitForFunction(() => Module.tarnfoldLoopPaused === true, null, { timeout: 15000 });
  assert.equal(await page.evaluate(() => Boolean(Module.SDL2 && Module.SDL2.audioContext)), false,
    'no audio output on the way to the main menu');
  await tap(page, cdp, centre(play.rect));
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode,
    null, { timeout: 15000 });
  // The samples the game's mixer hands the page: the music is in them once they are not all zero.
  const heard = await page.evaluate(() => new Promise((resolve) => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const mix = node.onaudioprocess;
    const timer = setTimeout(() => resolve(`no sound; the output is ${Module.SDL2.audioContext.state}`), 10000);
    node.onaudioprocess = (e) => {
      mix.call(node, e);
      if (e.outputBuffer.getChannelData(0).some((v) => v !== 0)) {
        clearTimeout(timer);
        node.onaudioprocess = mix;
        resolve(Module.SDL2.audioContext.state);
      }
    };
  }));
  assert.equal(heard, 'running', 'the music plays after the first touch');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('a silent page lets its audio output rest, and the next sound wakes it', async () => {
  const { context, page, seen, cdp } = await openPhone();
  const output = (wanted) => page.waitForFunction(
    (w) => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === w, wanted,
    { timeout: 15000 });
  // The first touch opens the output and plays its click; the music it turns off stays silent.
  await tap(page, cdp, centre((await waitForNode(page, named('ToggleMusic'), 'music toggle')).rect));
  await output('suspended');
  assert.equal(await page.evaluate(() => Module.tarnfoldAudioResting), true, 'resting, not locked');
  // A button's click wakes it, and once the click has ended it rests again.
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await output('running');
  await output('suspended');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('an idle board stops the page\'s frames, and a touch wakes the game at once', async () => {
  const { context, page, seen, cdp } = await openPhone();
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  await page.waitForFunction(() => Module.tarnfoldLoopPaused === true, null, { timeout: 15000 });
  const before = await page.evaluate(() => Module.tarnfoldFrames);
  const key = (await uiTree(page)).nodes.find((n) => n.kind === 'block' && n.name === '1');
  await touch(cdp, 'touchStart', [centre(key.rect)]);
  await nextFrame(page);
  // Without the wake the game would only look again when its idle wait ends, up to a second on.
  assert.ok((await page.evaluate(() => Module.tarnfoldFrames)) > before, 'the touch ran a frame within two animation frames');
  assert.equal(await page.evaluate(() => Module.tarnfoldLoopPaused), false, 'held by a finger, the game runs');
  await touch(cdp, 'touchEnd', []);
  await page.waitForFunction(() => Module.tarnfoldLoopPaused === true, null, { timeout: 15000 });
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('the main menu draws in every language with no glyph missing from the page\'s fonts', async () => {
  const { context, page, seen, cdp } = await openPhone();
  const texts = async () => (await uiTree(page)).nodes.map((n) => n.text || '').join('|');
  const shown = [];
  await waitForNode(page, named('btnStart'), 'Play button');
  // The language button steps through every table and back to the first.
  for (let i = 0; i < languages.length; i++) {
    const before = await texts();
    shown.push((await waitForNode(page, named('btnStart'), 'Play button')).text || before);
    await tap(page, cdp, centre((await waitForNode(page, named('btnLanguage'), 'language button')).rect));
    await page.waitForFunction((b) => window.tarnfoldUiTree.settled &&
      window.tarnfoldUiTree.nodes.map((n) => n.text || '').join('|') !== b, before, { timeout: 10000 });
  }
  assert.equal(new Set(shown).size, languages.length, `every language shown: ${shown.join(', ')}`);
  // Japanese, Chinese and Korean are drawn with a CJK font (Noto Sans CJK) beside DejaVu Sans:
  // DejaVu Sans's own misses of those scripts' characters are not faults of these fonts.
  const cjk = (line) => {
    const point = parseInt((line.match(/U\+([0-9A-F]+)/) || [])[1], 16);
    return (point >= 0x3000 && point <= 0x30FF) || (point >= 0x3130 && point <= 0x318F) ||
      (point >= 0x4E00 && point <= 0x9FFF) || (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xFF00 && point <= 0xFFEF);
  };
  assert.deepEqual(seen.lines.filter((l) => l.includes('Glyph missing') && !cjk(l)), [],
    'every glyph of the Latin and Cyrillic tables is in the page\'s fonts');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('the browser\'s languages choose the first language shown; the player\'s own choice wins after a reload', async () => {
  // Dutch first, which no table speaks, then Polish: the whole list counts, not only the first.
  const context = await browser.newContext({ ...phone, locale: 'nl-NL' });
  const page = await context.newPage();
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['nl-NL', 'pl-PL', 'en'] });
  });
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === 'Graj', 'the Play button in Polish');
  // Polish is the last table: the language button steps on to English, and that choice is kept.
  await tap(page, cdp, centre((await waitForNode(page, named('btnLanguage'), 'language button')).rect));
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === 'Play', 'the Play button in English');
  await page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });
  await page.reload();
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === 'Play', 'English after the reload');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});
