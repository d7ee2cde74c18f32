// The page as a screen reader meets it, in Debian's chromium: the accessibility tree (CDP's
// Accessibility.getFullAXTree) lists exactly the controls a press reaches on each screen, with
// their roles, pressed states and names in the player's language (English and German), and
// nothing covered by a dialog; the page's lang and title follow the game. Easy level 1 is played
// without a coordinate: controls found by role and name, the board's grid walked with the arrow
// keys, blocks chosen and moved with keys, the answers read from the live region ("solved in 3
// moves"), and the next level opened through the dialog, which took the focus. At 200 % page zoom
// the game is still laid out inside the window and the mirror still lists its controls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchChromium, watchConsole, uiTree } from './browser.mjs';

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

const desktop = { viewport: { width: 800, height: 900 } };

async function open(options = desktop) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  return { context, page, seen, cdp };
}

// The controls of the accessibility tree: role, name and, for a toggle, its pressed state.
async function axControls(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  return nodes
    .filter((n) => !n.ignored && ['button', 'textbox', 'link', 'tab', 'checkbox', 'switch'].includes(n.role?.value))
    .map((n) => {
      const pressed = (n.properties || []).find((p) => p.name === 'pressed');
      return { role: n.role.value, name: n.name?.value ?? '', pressed: pressed ? pressed.value.value === 'true' : undefined };
    });
}
const axTexts = async (cdp) => (await cdp.send('Accessibility.getFullAXTree')).nodes
  .filter((n) => !n.ignored && n.role?.value === 'StaticText').map((n) => n.name?.value ?? '');

// What the UI tree says a press reaches now: each button and toggle with the words it is heard by.
function reachable(tree) {
  return tree.nodes.filter((n) => n.interactable && (n.kind === 'button' || n.kind === 'toggle'))
    .map((n) => ({ role: 'button', name: n.spoken || n.text, pressed: n.kind === 'toggle' ? !!n.isOn : undefined }));
}
const sorted = (list) => list.map((c) => JSON.stringify(c)).sort();

// The page's own controls beside the mirror, while they show: the About link on the main menu.
const pageChrome = (page) => page.evaluate(() => {
  const about = document.getElementById('about');
  return about && !about.hidden ? [{ role: 'link', name: about.getAttribute('aria-label') || about.textContent }] : [];
});

// Waits until the accessibility tree lists exactly the controls the settled UI tree calls
// reachable (none covered, none of a screen slid away), and every one has a name with words.
async function mirrorMatches(page, cdp, what, timeout = 15000) {
  const end = Date.now() + timeout;
  let want = [];
  let got = [];
  while (Date.now() < end) {
    const tree = await uiTree(page);
    if (tree && tree.settled) {
      want = reachable(tree).concat(await pageChrome(page));
      got = (await axControls(cdp)).filter((c) => c.role !== 'textbox');
      if (want.length && JSON.stringify(sorted(want)) === JSON.stringify(sorted(got))) break;
    }
    await page.waitForTimeout(100);
  }
  assert.deepEqual(sorted(got), sorted(want), `${what}: the accessibility tree lists the reachable controls`);
  for (const c of got) assert.match(c.name, /\p{L}|\p{N}/u, `${what}: ${JSON.stringify(c)} has a name`);
  return got;
}

// Presses a control found by its role and name, as a screen reader's user would: focus, Enter.
async function press(page, name, role = 'button') {
  const control = page.getByRole(role, { name, exact: typeof name === 'string' });
  await control.first().waitFor({ state: 'attached', timeout: 15000 });
  await control.first().focus();
  await page.keyboard.press('Enter');
}

// The live region's newest line.
const heard = (page) => page.evaluate(() => document.getElementById('a11y-live').lastElementChild?.textContent ?? '');
async function hears(page, pattern, what) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('a11y-live').lastElementChild?.textContent ?? ''),
    pattern.source, { timeout: 15000 }).catch(async (e) => {
    throw new Error(`${what}: the live region says "${await heard(page)}", not ${pattern}`, { cause: e });
  });
}

test('each screen lists what a press reaches, by role and name, in English and in German; lang and title follow', async () => {
  const { context, page, seen, cdp } = await open();
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor({ state: 'attached', timeout: 20000 });
  const menu = await mirrorMatches(page, cdp, 'main menu');
  assert.ok(menu.some((c) => c.name === 'Music' && c.pressed !== undefined), 'the music toggle has its pressed state');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal(await page.title(), 'Tarnfold', 'the main menu\'s title is the game\'s name alone');
  // The mirror shows no pixel.
  const box = await page.locator('#a11y').boundingBox();
  assert.ok(box.width <= 1 && box.height <= 1, `the mirror takes no room (${JSON.stringify(box)})`);

  // A toggle pressed here switches the game's and says its new state.
  const music = menu.find((c) => c.name === 'Music');
  await press(page, 'Music');
  await page.waitForFunction((was) => {
    const b = [...document.querySelectorAll('#a11y button')].find((e) => e.textContent === 'Music');
    return b && b.getAttribute('aria-pressed') === String(!was);
  }, music.pressed, { timeout: 10000 });
  await mirrorMatches(page, cdp, 'main menu, music switched');

  // The game screen of easy level 1, its hint dialog over it: only the dialog is listed.
  await press(page, 'Play');
  await press(page, /^Easy/);
  await press(page, 'Level 1');
  await page.getByRole('grid').waitFor({ timeout: 15000 });
  assert.equal(await page.title(), 'Level 1 · Easy — Tarnfold');
  await mirrorMatches(page, cdp, 'game screen');
  assert.ok((await axControls(cdp)).some((c) => c.name === 'Leaderboard'), 'the crown is heard as the leaderboard');
  await press(page, /^Hint/);
  await page.getByRole('dialog', { name: 'Use a hint?' }).waitFor({ timeout: 10000 });
  await mirrorMatches(page, cdp, 'hint dialog');
  assert.ok(!(await axTexts(cdp)).some((t) => /Slide the red block/.test(t)), 'the screen under the dialog is not listed');
  assert.equal(await page.getByRole('grid').count(), 0, 'nor its board');
  // The dialog took the focus; closed, it gives it back to the control that opened it.
  assert.ok(await page.evaluate(() => !!document.activeElement.closest('[role=dialog]')), 'the dialog has the focus');
  await press(page, 'No');
  await page.getByRole('grid').waitFor({ timeout: 10000 });
  await page.waitForFunction(() => /^Hint/.test(document.activeElement.textContent), null, { timeout: 10000 });
  await press(page, /^Hint/);
  await page.getByRole('dialog', { name: 'Use a hint?' }).waitFor({ timeout: 10000 });
  // The hint takes a block off; the reader hears which, and the board has one block less.
  const cellsBefore = (await page.evaluate(() => window.tarnfoldSpeech.board.blocks.length));
  await press(page, 'Yes');
  await hears(page, /removed by a hint$/, 'the hint');
  await page.getByRole('grid').waitFor({ timeout: 10000 });
  assert.equal(await page.evaluate(() => window.tarnfoldSpeech.board.blocks.length), cellsBefore - 1);
  await mirrorMatches(page, cdp, 'game screen after the hint');

  // The main menu's shop is a dialog.
  await press(page, 'Menu');
  await press(page, 'Get hints');
  await page.getByRole('dialog', { name: 'Hints' }).waitFor({ timeout: 10000 });
  await mirrorMatches(page, cdp, 'hints shop');
  await press(page, 'Close');

  // German from the main menu's language button: names, lang and titles follow.
  await press(page, /^English/);
  await page.getByRole('button', { name: 'Täglich', exact: true }).waitFor({ state: 'attached', timeout: 15000 }).catch(async (e) => {
    throw new Error(`no German main menu: ${await page.locator('#a11y').ariaSnapshot()} ${seen.lines.slice(-5).join(' | ')}`, { cause: e });
  });
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
  const german = await mirrorMatches(page, cdp, 'Hauptmenü');
  // The level left in progress (a hint taken) makes Play read Continue.
  for (const name of ['Weiter', 'Täglich', 'Bestenliste', 'Musik', 'Soundeffekte', 'Deutsch, DE'])
    assert.ok(german.some((c) => c.name === name), `${name} in ${JSON.stringify(german)}`);
  await press(page, 'Bestenliste');
  await page.getByRole('region', { name: 'Bestenliste' }).waitFor({ timeout: 15000 });
  await mirrorMatches(page, cdp, 'Bestenliste');
  assert.equal(await page.title(), 'Bestenliste — Tarnfold');
  await page.keyboard.press('Escape');
  await press(page, 'Täglich');
  await page.getByRole('region', { name: 'Tagesrätsel' }).waitFor({ timeout: 15000 });
  await mirrorMatches(page, cdp, 'Tagesrätsel');
  assert.equal(await page.title(), 'Tagesrätsel — Tarnfold');
  await hears(page, /^Tagesrätsel$/, 'the new screen');
  // Going offline and back is heard.
  await context.setOffline(true);
  await hears(page, /^das Spiel ist offline/, 'offline');
  await context.setOffline(false);
  await hears(page, /^das Spiel ist wieder online/, 'online');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

// The grid's cell that has the focus: its row and column, from the accessibility attributes.
const focusedCell = (page) => page.evaluate(() => {
  const cell = document.activeElement;
  if (!cell || cell.getAttribute('role') !== 'gridcell') return null;
  return { row: Number(cell.parentElement.getAttribute('aria-rowindex')), column: Number(cell.getAttribute('aria-colindex')),
    name: cell.textContent };
});

// Walks the grid with the arrow keys to the first cell whose words match.
async function walkTo(page, pattern) {
  const cells = await page.getByRole('gridcell').allTextContents();
  const columns = Number(await page.getByRole('grid').getAttribute('aria-colcount'));
  const index = cells.findIndex((t) => pattern.test(t));
  assert.ok(index >= 0, `a cell reads ${pattern}: ${cells.join(' | ')}`);
  const want = { row: Math.floor(index / columns) + 1, column: (index % columns) + 1 };
  let at = await focusedCell(page);
  if (!at) {
    // Into the grid: its one cell in the Tab order.
    await page.locator('[role=gridcell][tabindex="0"]').focus();
    at = await focusedCell(page);
  }
  for (let i = 0; i < 20 && (at.row !== want.row || at.column !== want.column); i++) {
    const key = at.row < want.row ? 'ArrowDown' : at.row > want.row ? 'ArrowUp' : at.column < want.column ? 'ArrowRight' : 'ArrowLeft';
    await page.keyboard.press(key);
    at = await focusedCell(page);
  }
  assert.match(at.name, pattern, 'the walk ended on the cell');
}

// Chooses the block on the focused cell, moves it `times` with the key, puts it down.
async function moveBlock(page, pattern, key, times, answer) {
  await walkTo(page, pattern);
  await page.keyboard.press('Enter');
  await hears(page, /chosen/, 'choosing a block');
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    await hears(page, answer(i + 1), `step ${i + 1} of ${pattern}`);
  }
  await page.keyboard.press('Enter');
}

test('easy level 1 is won without a coordinate: by role and name, the grid walked, blocks moved with keys', async () => {
  const { context, page, seen } = await open();
  await press(page, 'Play');
  await press(page, /^Easy/);
  await press(page, 'Level 1');
  await page.getByRole('region', { name: 'Level 1 · Easy' }).waitFor({ timeout: 15000 });
  assert.match(await page.getByRole('grid').textContent(), /exit to the right of row 3/);

  // A block cannot go through another: the key block is blocked by the blue one.
  await walkTo(page, /^red key block, 2 cells, row 3, columns 1–2/);
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowRight');
  await hears(page, /^blocked by the blue block/, 'the key block against the blue one');
  await page.keyboard.press('ArrowUp');
  await hears(page, /moves only left and right/, 'across the key block\'s axis');
  await page.keyboard.press('Enter');

  await moveBlock(page, /^purple block, 3 cells, row 5, columns 1–3/, 'ArrowRight', 3,
    (n) => new RegExp(`^moved ${n} cells? right`));
  await moveBlock(page, /^blue block, 3 cells, column 3, rows 2–4/, 'ArrowDown', 2,
    (n) => new RegExp(`^moved ${n} cells? down`));
  await walkTo(page, /^red key block/);
  await page.keyboard.press('Enter');
  for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
  await hears(page, /^solved in 3 moves, par 3/, 'the win');

  // The dialog opens, takes the focus, and its Next opens level 2.
  const dialog = page.getByRole('dialog', { name: 'Level complete!' });
  await dialog.waitFor({ timeout: 15000 });
  await page.waitForFunction(() => document.activeElement && document.activeElement.closest('[role=dialog]'), null,
    { timeout: 10000 });
  await press(page, 'Next');
  await page.getByRole('region', { name: 'Level 2 · Easy' }).waitFor({ timeout: 15000 });
  // Heard: the new level, then what its screen fills in (its par).
  await page.waitForFunction(() => [...document.querySelectorAll('#a11y-live p')].some((p) => p.textContent === 'Level 2 · Easy'),
    null, { timeout: 15000 });
  assert.equal(await page.title(), 'Level 2 · Easy — Tarnfold');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('at 200 % page zoom the viewport lets the reader zoom and the game stays laid out in the window', async () => {
  // The page at twice its size: half the CSS pixels, each two device pixels, as the browser's zoom makes it.
  const { context, page, seen, cdp } = await open({ viewport: { width: 640, height: 450 }, deviceScaleFactor: 2 });
  const viewport = await page.locator('meta[name=viewport]').getAttribute('content');
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/, 'zoom is allowed');
  await page.getByRole('button', { name: 'Play', exact: true }).waitFor({ state: 'attached', timeout: 20000 });
  for (const what of ['main menu', 'level menu']) {
    await mirrorMatches(page, cdp, what);
    const tree = await uiTree(page);
    assert.deepEqual(tree.window, { width: 640, height: 450 });
    const controls = tree.nodes.filter((n) => n.interactable && ['button', 'toggle', 'block'].includes(n.kind));
    for (const n of controls) {
      assert.ok(n.rect.x >= -1 && n.rect.y >= -1 && n.rect.x + n.rect.w <= 641 && n.rect.y + n.rect.h <= 451,
        `${what}: ${n.path} lies inside the window (${JSON.stringify(n.rect)})`);
      assert.ok(Math.min(n.rect.w, n.rect.h) >= 24, `${what}: ${n.path} keeps a size a pointer can hit`);
    }
    for (const a of controls)
      for (const b of controls) {
        if (a === b || a.path.startsWith(b.path + '/') || b.path.startsWith(a.path + '/')) continue;
        const overlap = Math.min(a.rect.x + a.rect.w, b.rect.x + b.rect.w) - Math.max(a.rect.x, b.rect.x) > 2 &&
          Math.min(a.rect.y + a.rect.h, b.rect.y + b.rect.h) - Math.max(a.rect.y, b.rect.y) > 2;
        assert.ok(!overlap, `${what}: ${a.path} and ${b.path} do not overlap`);
      }
    if (what === 'main menu') await press(page, 'Play');
  }
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});
