// The page's About: on the main menu, held upright and on its side, a small link named in the
// player's language lies in a corner clear of every control and opens the third-party notices in
// a tab of their own (offline too, once visited); on the other screens it is gone.
// The build's notices.html is used when the site has one; else a stand-in in this test's own
// copy of the site, stamped into the worker's files as scripts/build-web stamps a build.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, launchChromium, phone, watchConsole, waitForNode, named, centre, tap, uiTree, repoRoot,
  siteDir } from './browser.mjs';

const languages = fs.readFileSync(path.join(repoRoot, 'content/lang/languages.txt'), 'utf8').split('\n')
  .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
function langText(name, key) {
  const line = fs.readFileSync(path.join(repoRoot, 'content/lang', name + '.txt'), 'utf8').split('\n')
    .find((l) => l.startsWith(key + '='));
  assert.ok(line, `${name}.txt has ${key}`);
  return line.slice(key.length + 1).trim();
}

let tmp;
let server;
let browser;
before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfold-about-'));
  const site = path.join(tmp, 'site');
  fs.cpSync(siteDir, site, { recursive: true });
  if (!fs.existsSync(path.join(site, 'notices.html'))) {
    fs.writeFileSync(path.join(site, 'notices.html'), '<!doctype html><html lang="en"><title>Notices</title><h1>Notices</h1>\n');
    execFileSync('python3', [path.join(repoRoot, 'web/stamp_worker.py'), site]);
    for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(site, 'sw.js' + suffix), { force: true });
  }
  server = await startServer(site);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// The link's rectangle when shown, else null.
const aboutRect = (page) => page.evaluate(() => {
  const a = document.getElementById('about');
  if (a.hidden) return null;
  const r = a.getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height, name: a.getAttribute('aria-label') };
});
const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

for (const [name, screen] of [['a phone held upright', phone],
  ['a phone on its side', { ...phone, viewport: { width: phone.viewport.height, height: phone.viewport.width } }]]) {
  test(`the main menu on ${name} links to the notices clear of its controls`, async () => {
    const context = await browser.newContext(screen);
    const page = await context.newPage();
    const seen = watchConsole(page);
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url);
    await waitForNode(page, named('btnStart'), 'Play button');
    await page.waitForFunction(() => !document.getElementById('about').hidden, null, { timeout: 10000 });
    const rect = await aboutRect(page);
    assert.equal(rect.name, langText(languages[0], 'webAbout'), 'named in the game\'s language');
    assert.ok(rect.h >= 44, 'finger-sized');
    const tree = await uiTree(page);
    const under = tree.nodes.filter((n) => overlaps(rect, n.rect)).map((n) => n.name);
    assert.deepEqual(under, [], 'nothing of the game lies under it');

    const [notices] = await Promise.all([context.waitForEvent('page'), page.click('#about')]);
    await notices.waitForLoadState();
    assert.equal(new URL(notices.url()).pathname, '/notices.html');
    assert.match(await notices.content(), /notice/i);
    await notices.close();

    // Another screen: no link.
    await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
    await waitForNode(page, (n) => n.name === 'btneasy' || n.kind === 'block', 'the level menu or the board');
    assert.equal(await aboutRect(page), null, 'the link is only on the main menu');
    assert.deepEqual(seen.errors, [], 'no console errors');
    await context.close();
  });
}

test('the link speaks the chosen language, and the notices open offline once visited', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button');
  await tap(page, cdp, centre((await waitForNode(page, named('btnLanguage'), 'the language button')).rect));
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === langText(languages[1], 'btnStart'), 'the second language');
  await page.waitForFunction((word) => {
    const a = document.getElementById('about');
    return !a.hidden && a.getAttribute('aria-label') === word;
  }, langText(languages[1], 'webAbout'), { timeout: 10000 });

  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 20000 });
  await context.setOffline(true);
  const [notices] = await Promise.all([context.waitForEvent('page'), page.click('#about')]);
  await notices.waitForLoadState();
  assert.match(await notices.content(), /notice/i, 'the notices come from the cache');
  await context.close();
});
