// Reduced motion in the browser: with the system's prefers-reduced-motion (emulated), the page
// tells the game at start and on each change; the panels then stand at their place in every
// frame the UI tree records (no slide passes through the view), the board's blocks never move
// on their way in, and a touch beside the board moves no dots (the game goes idle at once).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchChromium, phone, watchConsole, uiTree, waitForNode, named, centre, tap, touch,
  nextFrame } from './browser.mjs';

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

// Every UI tree the game publishes from now on, kept in the page.
async function recordTrees(page) {
  await page.evaluate(() => {
    let shown = window.tarnfoldUiTree;
    window.motionTrees = [];
    Object.defineProperty(window, 'tarnfoldUiTree', {
      configurable: true,
      get: () => shown,
      set: (tree) => {
        shown = tree;
        window.motionTrees.push(tree);
      },
    });
  });
}
const recorded = (page) => page.evaluate(() => window.motionTrees.splice(0));

// Every place the named node stood at in the recorded trees (only where it was listed).
const placesOf = (trees, name) => [...new Set(trees.flatMap((t) => t.nodes.filter(named(name)).map((n) => `${n.rect.x},${n.rect.y}`)))];

test('with prefers-reduced-motion the page tells the game and no screen slides', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = watchConsole(page);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  const start = await waitForNode(page, named('btnStart'), 'Play button');
  assert.ok(seen.lines.some((l) => l.includes('Reduced motion: the page asks for it')), 'the game heard the page');
  const toggle = (await uiTree(page)).nodes.find(named('ToggleMotion'));
  assert.ok(toggle, 'the main menu has the motion toggle');
  assert.equal(toggle.isOn, true, 'it shows the system\'s request');
  assert.equal(toggle.interactable, false, 'which the game does not override');
  // The system's setting changes while the game runs: the game hears each change.
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await waitForNode(page, (n) => n.name === 'ToggleMotion' && !n.isOn && n.interactable, 'the toggle off');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await waitForNode(page, (n) => n.name === 'ToggleMotion' && n.isOn && !n.interactable, 'the toggle on again');

  await recordTrees(page);
  await tap(page, cdp, centre(start.rect));
  const easy = await waitForNode(page, (n) => n.name === 'btneasy' && n.interactable, 'the level menu');
  let trees = await recorded(page);
  assert.deepEqual(placesOf(trees, 'btneasy'), [`${easy.rect.x},${easy.rect.y}`], 'the level menu came in at its place');
  assert.ok(placesOf(trees, 'btnStart').length <= 1, 'the main menu did not slide out');

  await tap(page, cdp, centre(easy.rect));
  const one = await waitForNode(page, (n) => n.name === 'level1' && n.interactable, 'level 1 in the level menu');
  await recorded(page);
  await tap(page, cdp, centre(one.rect));
  const key = await waitForNode(page, (n) => n.kind === 'block' && n.name === '1', 'the board of level 1');
  trees = await recorded(page);
  assert.deepEqual(placesOf(trees, '1'), [`${key.rect.x},${key.rect.y}`], 'the board came in at its place');

  // A touch on the board's screen away from every control: no dot is pushed, so the game rests
  // again within a few frames.
  await page.waitForFunction(() => Module.tarnfoldLoopPaused === true, null, { timeout: 15000 });
  const nodes = (await uiTree(page)).nodes;
  const free = [];
  for (let y = 20; y < phone.viewport.height / 3; y += 10)
    for (let x = 20; x < phone.viewport.width - 20; x += 10)
      if (!nodes.some((n) => x >= n.rect.x - 4 && x <= n.rect.x + n.rect.w + 4 && y >= n.rect.y - 4 && y <= n.rect.y + n.rect.h + 4))
        free.push({ x, y });
  assert.ok(free.length > 0, 'room beside the controls');
  const spot = free[Math.floor(free.length / 2)];
  await touch(cdp, 'touchStart', [spot]);
  await nextFrame(page);
  await touch(cdp, 'touchEnd', []);
  const before = await page.evaluate(() => Module.tarnfoldFrames);
  await page.waitForFunction(() => Module.tarnfoldLoopPaused === true, null, { timeout: 15000 });
  const ran = (await page.evaluate(() => Module.tarnfoldFrames)) - before;
  assert.ok(ran < 20, `the game rested again after ${ran} frames: nothing moved`);

  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('without the preference the same level menu slides in', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  const start = await waitForNode(page, named('btnStart'), 'Play button');
  await recordTrees(page);
  await tap(page, cdp, centre(start.rect));
  await waitForNode(page, named('btneasy'), 'the level menu');
  assert.ok(placesOf(await recorded(page), 'btneasy').length > 1, 'the level menu passed through the view');
  await context.close();
});
