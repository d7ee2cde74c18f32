// The web build's manifest, as shipped in the built site: what a browser's install dialog and an
// app store show (id, description, categories, language, screenshots of a phone and a wide
// screen, every orientation), each icon and screenshot a PNG of the stated size, the page's meta
// description the same words; and Chromium reads it without a complaint and finds the page
// installable.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, launchChromium, phone, waitForNode, named, siteDir } from './browser.mjs';

const manifest = JSON.parse(fs.readFileSync(path.join(siteDir, 'manifest.webmanifest'), 'utf8'));

// Width and height of a PNG file, from its header chunk.
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), `${file} is a PNG`);
  assert.equal(bytes.toString('latin1', 12, 16), 'IHDR', `${file} starts with its header`);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest describes the app for an install dialog', () => {
  for (const key of ['id', 'name', 'short_name', 'description', 'lang', 'start_url', 'scope']) {
    assert.equal(typeof manifest[key], 'string', `${key} is set`);
    assert.ok(manifest[key].length > 0, `${key} is not empty`);
  }
  assert.equal(manifest.orientation, 'any', 'every screen has a landscape layout too');
  assert.ok(Array.isArray(manifest.categories) && manifest.categories.includes('games'), 'listed among games');
  assert.match(manifest.lang, /^[a-z]{2}(-[A-Z]{2})?$/, 'a language tag');
  const meta = /<meta name="description" content="([^"]*)">/.exec(fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8'));
  assert.ok(meta, 'the page has a meta description');
  assert.equal(meta[1], manifest.description, 'the page and the manifest describe the game alike');
});

test('every icon and screenshot is a PNG of its stated size; one phone and one wide screenshot', () => {
  const images = [...manifest.icons, ...manifest.screenshots];
  for (const image of images) {
    const file = path.join(siteDir, image.src);
    assert.ok(fs.existsSync(file), `${image.src} is in the site`);
    assert.equal(image.type, 'image/png', image.src);
    assert.equal(pngSize(file), image.sizes, `${image.src} is as large as the manifest says`);
  }
  assert.deepEqual(manifest.screenshots.map((s) => s.form_factor).sort(), ['narrow', 'wide']);
  for (const shot of manifest.screenshots) {
    const [w, h] = shot.sizes.split('x').map(Number);
    assert.ok(shot.form_factor === 'narrow' ? h > w : w > h, `${shot.src} is ${shot.form_factor}`);
    assert.ok(shot.label, `${shot.src} has a label`);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && i.purpose === 'any'), 'a large icon');
});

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

test('Chromium reads the manifest without errors and finds the page installable', async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await waitForNode(page, named('btnStart'), 'Play button');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const read = await cdp.send('Page.getAppManifest', {});
  assert.deepEqual(read.errors, [], 'no manifest errors');
  // The id a home-screen app got before the manifest named one (its start address): an installed
  // copy takes this manifest as its own update instead of becoming a second app.
  assert.equal(read.manifest.id, read.manifest.startUrl, 'the id is the start address');
  assert.equal(read.manifest.id, server.url);
  assert.equal(read.manifest.orientation, 'ANY');
  assert.deepEqual(read.manifest.screenshots.map((s) => s.formFactor).sort(), ['kNarrow', 'kWide']);
  // A test browser's profile is never one an app installs into ("in-incognito"); nothing else may stand in the way.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await context.close();
});
