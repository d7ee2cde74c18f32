// The installed page across an update from one build to the next, with the service worker: the
// player has build A (offline-ready); the host half deploys build B (its sw.js beside A's files),
// and B's worker refuses to install; then B is there whole, its worker installs in the background
// and waits, the page offers "A new version is ready" in the player's language (and follows a
// change of it), the running page and a tab opened meanwhile go on with A's files only (that
// tab's × keeps A for now, and it is not reloaded under its player); Reload brings in B, with the
// player's choices kept, and B starts offline; a still newer build brings the banner back to the
// tab that closed it.
// Build B is build A with a mark in its page and page script and its worker stamped again by
// web/stamp_worker.py, as scripts/build-web stamps a build.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, launchChromium, phone, watchConsole, waitForNode, named, centre, tap, repoRoot, siteDir } from './browser.mjs';

const languages = fs.readFileSync(path.join(repoRoot, 'content/lang/languages.txt'), 'utf8').split('\n')
  .map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
function langText(name, key) {
  const line = fs.readFileSync(path.join(repoRoot, 'content/lang', name + '.txt'), 'utf8').split('\n')
    .find((l) => l.startsWith(key + '='));
  assert.ok(line, `${name}.txt has ${key}`);
  return line.slice(key.length + 1).trim();
}

let tmp;
let live;  // the folder the server serves: A, then B file by file
let buildB;
let stampB;  // build B's id
let server;
let browser;
const stamp = (folder) => execFileSync('python3', [path.join(repoRoot, 'web/stamp_worker.py'), folder], { encoding: 'utf8' }).trim();

// Writes a file of a site anew, without the compressed copies of its old bytes.
function rewrite(folder, name, text) {
  fs.writeFileSync(path.join(folder, name), text);
  for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(folder, name + suffix), { force: true });
}
// Puts one file of a build (B unless named; its compressed copies, if any) where the server finds it.
function deploy(name, build = buildB) {
  for (const suffix of ['', '.br', '.gz']) {
    fs.rmSync(path.join(live, name + suffix), { force: true });
    if (fs.existsSync(path.join(build, name + suffix))) fs.copyFileSync(path.join(build, name + suffix), path.join(live, name + suffix));
  }
}

before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfold-update-'));
  live = path.join(tmp, 'live');
  buildB = path.join(tmp, 'b');
  fs.cpSync(siteDir, live, { recursive: true });
  fs.cpSync(siteDir, buildB, { recursive: true });
  const index = fs.readFileSync(path.join(buildB, 'index.html'), 'utf8');
  rewrite(buildB, 'index.html', index.replace('<head>', '<head>\n<meta name="tarnfold-build" content="B">'));
  const script = fs.readFileSync(path.join(buildB, 'tarnfold-page.js'), 'utf8');
  rewrite(buildB, 'tarnfold-page.js', script + "\nwindow.tarnfoldBuild = 'B';\n");
  for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(buildB, 'sw.js' + suffix), { force: true });
  stampB = stamp(buildB);
  server = await startServer(live);
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.stop();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// Which build a page runs: B's page carries its mark in both of its files, A's in neither.
const buildOf = (page) => page.evaluate(() => {
  const marked = !!document.querySelector('meta[name="tarnfold-build"]');
  const script = window.tarnfoldBuild === 'B';
  return marked && script ? 'B' : !marked && !script ? 'A' : 'mixed';
});

// Has the page look for a new version, as it does when it comes back to the screen; resolves to
// what became of the worker the browser found: 'installed' (waiting) or 'redundant' (refused).
const lookForUpdate = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  setTimeout(() => reject(new Error('no new worker was found')), 20000);
  const registration = window.tarnfoldUpdate.registration;
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
    });
  }, { once: true });
  document.dispatchEvent(new Event('visibilitychange'));
}));

const cacheNames = (page) => page.evaluate(() => caches.keys());
const bannerShown = (page) => page.evaluate(() => !document.getElementById('update').hidden);

test('a new build installs whole in the background, is offered, and runs after Reload, also offline', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button of build A');
  await page.waitForFunction(() => navigator.serviceWorker.controller && window.tarnfoldUpdate.registration, null,
    { timeout: 20000 });
  const [cacheA] = await cacheNames(page);
  assert.equal(await buildOf(page), 'A');
  assert.equal(await bannerShown(page), false, 'the first worker is no update');
  // The player's language: the second table.
  await tap(page, cdp, centre((await waitForNode(page, named('btnLanguage'), 'the language button')).rect));
  let chosen = langText(languages[1], 'btnStart');
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === chosen, 'the main menu in the second language');

  // Half deployed: B's worker beside A's files. It refuses them and A goes on.
  deploy('sw.js');
  assert.equal(await lookForUpdate(page), 'redundant', 'a worker whose files are not its build\'s does not install');
  assert.equal(await bannerShown(page), false, 'nothing is offered');
  assert.deepEqual(await cacheNames(page), [cacheA], 'only build A\'s cache');

  // B whole: its worker installs and waits, and the page offers it.
  for (const entry of fs.readdirSync(buildB, { withFileTypes: true })) {
    if (entry.isFile() && !/\.(br|gz)$/.test(entry.name)) deploy(entry.name);
  }
  assert.equal(await lookForUpdate(page), 'installed');
  await page.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => [document.getElementById('update-text').textContent,
    document.getElementById('update-reload').textContent, document.getElementById('update-later').getAttribute('aria-label')]),
  [langText(languages[1], 'webUpdateReady'), langText(languages[1], 'webUpdateReload'), langText(languages[1], 'btnClose')],
  'the banner speaks the player\'s language');
  // A language chosen while it shows is its language at once.
  await tap(page, cdp, centre((await waitForNode(page, named('btnLanguage'), 'the language button')).rect));
  chosen = langText(languages[2], 'btnStart');
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === chosen, 'the main menu in the third language');
  assert.equal(await page.evaluate(() => document.getElementById('update-text').textContent),
    langText(languages[2], 'webUpdateReady'), 'the banner follows the player\'s change of language');
  const cacheB = (await cacheNames(page)).find((k) => k !== cacheA);
  assert.ok(cacheB, 'build B has a cache of its own');
  assert.equal(cacheB, 'tarnfold-' + stampB, 'named by the build\'s stamp');

  // Until the player says yes, every page has build A's files only: the running one (its game
  // goes on, and what it fetches is A's) and one opened meanwhile, which offers B too.
  const fetched = await page.evaluate(async () => [await (await fetch('index.html')).text(),
    await (await fetch('tarnfold-page.js')).text()]);
  assert.ok(!fetched[0].includes('tarnfold-build') && !fetched[1].includes('tarnfoldBuild'), 'the old page is served A\'s files');
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await waitForNode(page, (n) => n.name === 'btneasy' || n.kind === 'block', 'the level menu or the board of build A');
  const other = await context.newPage();
  const otherSeen = watchConsole(other);
  await other.goto(server.url);
  await waitForNode(other, named('btnStart'), 'Play button in a tab opened meanwhile');
  assert.equal(await buildOf(other), 'A', 'a tab opened while B waits runs A whole');
  await other.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 20000 });
  // Its × keeps A for now.
  await other.click('#update-later');
  assert.equal(await bannerShown(other), false, 'the banner closes');

  // Reload: B takes over and the page runs it, with the player's language kept.
  const loaded = page.waitForEvent('load');
  await page.click('#update-reload');
  await loaded;
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === chosen, 'build B\'s main menu in the chosen language');
  assert.equal(await buildOf(page), 'B');
  assert.equal(await bannerShown(page), false);
  await page.waitForFunction((name) => caches.keys().then((keys) => keys.length === 1 && keys[0] === name), cacheB,
    { timeout: 10000 });
  // The tab that said not now is not reloaded under the player: it goes on with A.
  assert.equal(await buildOf(other), 'A');
  await waitForNode(other, named('btnStart'), 'the other tab\'s main menu');

  // And B starts offline.
  await context.setOffline(true);
  await page.reload();
  await waitForNode(page, (n) => n.name === 'btnStart' && n.text === chosen, 'build B\'s main menu offline');
  assert.equal(await buildOf(page), 'B');
  // A still newer build brings the banner back to the tab that closed it.
  await context.setOffline(false);
  const buildC = path.join(tmp, 'c');
  fs.cpSync(buildB, buildC, { recursive: true });
  rewrite(buildC, 'tarnfold-page.js', fs.readFileSync(path.join(buildB, 'tarnfold-page.js'), 'utf8') + '// C\n');
  stamp(buildC);
  for (const name of ['tarnfold-page.js', 'sw.js']) deploy(name, buildC);
  assert.equal(await lookForUpdate(other), 'installed');
  await other.waitForFunction(() => !document.getElementById('update').hidden, null, { timeout: 10000 });
  assert.deepEqual([...seen.errors, ...otherSeen.errors], [], 'no console errors');
  await context.close();
});

