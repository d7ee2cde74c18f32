// The first visit's size by the player's language, on a phone: a Latin player's page (and so a
// Cyrillic one's: the same files) stays under 1 MB in gzip and never fetches the CJK font; a
// Japanese player's, with the CJK font it needs, stays under 1.5 MB. Megabytes as a player reads
// them: a million bytes. Bytes are counted as the
// files the page asked for, each at its gzip copy's size (the coding a host without brotli
// sends; brotli is smaller), beside the bytes the browser got on the wire.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, launchChromium, phone, watchConsole, waitForNode, named, repoRoot, siteDir } from './browser.mjs';

const kLatinLimit = 1000000;
const kJapaneseLimit = 1500000;
const kCjkFont = 'fonts/NotoSansCJK-Regular.ttf';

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

// The languages the build ships (content/lang/languages.txt).
const shipped = fs.readFileSync(path.join(repoRoot, 'content/lang/languages.txt'), 'utf8')
  .split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));

// A first visit in a fresh browser context with the system language `locale`: the files the
// page fetched until its main menu showed and settled, with their wire and gzip sizes.
async function firstVisit(locale) {
  const context = await browser.newContext({ ...phone, locale });
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const urls = new Map();
  const wire = new Map();
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => wire.set(e.requestId, e.encodedDataLength));
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'the main menu', 60000);
  await page.waitForTimeout(2000);  // a font asked for by the first frames arrives
  const files = new Map();
  for (const [id, bytes] of wire) {
    const name = new URL(urls.get(id) || server.url).pathname.replace(/^\//, '') || 'index.html';
    const file = path.join(siteDir, name === '' ? 'index.html' : name);
    const gz = fs.existsSync(file + '.gz') ? fs.statSync(file + '.gz').size : fs.existsSync(file) ? fs.statSync(file).size : bytes;
    const had = files.get(name) || { wire: 0, gzip: 0 };
    files.set(name, { wire: had.wire + bytes, gzip: had.gzip + gz });
  }
  return { context, page, seen, files };
}

const total = (files, key) => [...files.values()].reduce((a, f) => a + f[key], 0);
const listing = (files) => [...files].map(([n, f]) => `${n} ${f.gzip}`).join(', ');

test('a Latin player\'s first visit stays under 1 MB in gzip and never fetches the CJK font', async () => {
  const { context, seen, files } = await firstVisit('en-US');
  const gzip = total(files, 'gzip');
  console.log(`en first visit: ${gzip} bytes in gzip, ${total(files, 'wire')} on the wire`);
  assert.ok(gzip < kLatinLimit, `${gzip} bytes: ${listing(files)}`);
  assert.ok(![...files.keys()].some((n) => n.startsWith('fonts/')), `no fetched font: ${listing(files)}`);
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});

test('a Japanese player\'s first visit, with the CJK font, stays under 1.5 MB in gzip', async () => {
  const { context, page, seen, files } = await firstVisit('ja-JP');
  if (!files.has(kCjkFont)) {
    // Shown in Japanese the menu asks for the font itself; a build without a Japanese table
    // shows English, and the font is fetched as the game would, to be counted.
    assert.ok(!shipped.includes('ja'), `the Japanese menu fetched no CJK font: ${listing(files)}`);
    const served = await page.evaluate(async (url) => (await fetch(url)).ok, kCjkFont);
    assert.ok(served, 'the CJK font is served');
    const file = path.join(siteDir, kCjkFont);
    files.set(kCjkFont, { wire: 0, gzip: fs.statSync(fs.existsSync(file + '.gz') ? file + '.gz' : file).size });
  }
  const gzip = total(files, 'gzip');
  console.log(`ja first visit: ${gzip} bytes in gzip (the CJK font ${files.get(kCjkFont).gzip})`);
  assert.ok(gzip < kJapaneseLimit, `${gzip} bytes: ${listing(files)}`);
  assert.deepEqual(seen.lines.filter((l) => l.includes('Glyph missing')), [], 'every glyph is in the page\'s fonts');
  assert.deepEqual(seen.errors, [], 'no console errors');
  await context.close();
});
