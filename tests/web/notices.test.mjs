// The web build's third-party notices: notices.html is in the site under that name (the page's
// About opens it), served like the rest, shows every library and font of the web build that
// packaging/third-party.json lists, with FreeType's credit, and its links to the licence texts
// land on them; no console error.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, launchChromium, watchConsole, repoRoot } from './browser.mjs';

const list = JSON.parse(fs.readFileSync(path.join(repoRoot, 'packaging/third-party.json'), 'utf8'));
const webEntries = [...list.libraries, ...list.fonts].filter((e) => e.used_in.includes('web'));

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

test('notices.html lists the web build\'s libraries and fonts with their licences', async () => {
  const page = await browser.newPage();
  const seen = watchConsole(page);
  const response = await page.goto(server.url + 'notices.html');
  assert.equal(response.status(), 200);
  const headings = await page.locator('h2').allTextContents();
  for (const e of webEntries) assert.ok(headings.includes(e.name), `no notice for ${e.name}: ${headings.join(', ')}`);
  const credit = list.libraries.find((e) => e.name === 'FreeType').credit;
  assert.ok((await page.locator('body').innerText()).includes(credit), 'FreeType\'s credit is missing');
  // Every licence link has its text (or its address) on the page.
  const targets = await page.locator('a[href^="#"]').evaluateAll((links) =>
    links.map((a) => [a.getAttribute('href'), !!document.getElementById(a.getAttribute('href').slice(1))]));
  assert.ok(targets.length >= webEntries.length);
  for (const [href, found] of targets) assert.ok(found, `${href} leads nowhere`);
  assert.deepEqual(seen.errors, []);
  await page.close();
});
