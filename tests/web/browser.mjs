// Shared by the browser test and the measurements: the static server, Debian's chromium with a
// phone's screen and touch, and the page's UI tree (the same JSON as the native --ui-tree).
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');
export const siteDir = process.env.TARNFOLD_WEB_SITE || path.join(repoRoot, 'build-web/site');

// A phone in portrait: 393 x 851 CSS pixels at 2.75 device pixels each, touch only.
export const phone = { viewport: { width: 393, height: 851 }, deviceScaleFactor: 2.75, hasTouch: true, isMobile: true };

// Starts web/serve.py on a free loopback port, serving `folder` (the web build's site unless
// given); resolves to { url, stop }.
export async function startServer(folder = siteDir) {
  const server = spawn('python3', [path.join(repoRoot, 'web/serve.py'), folder, '--port', '0', '--bind', '127.0.0.1'],
    { env: { ...process.env, TARNFOLD_SERVE_QUIET: '1' }, stdio: ['ignore', 'ignore', 'pipe'] });
  let seen = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server did not start: ' + seen)), 10000);
    server.stderr.on('data', (chunk) => {
      seen += chunk;
      const m = /on (http:\/\/\S+\/)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(m[1].replace('localhost', '127.0.0.1'));
      }
    });
    server.on('exit', (code) => reject(new Error(`server exited with ${code}: ${seen}`)));
  });
  return {
    url,
    async stop() {
      if (server.exitCode === null) {
        server.kill('SIGTERM');
        await once(server, 'exit');
      }
    },
  };
}

// Debian's chromium, found on PATH; playwright downloads no browser of its own.
export async function launchChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    headless: true,
    // The sandbox needs a user namespace that root does not get; only then it is turned off.
    chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Console errors and uncaught page errors, and every console line, of one page.
export function watchConsole(page) {
  const seen = { errors: [], lines: [] };
  page.on('console', (m) => {
    seen.lines.push(m.text());
    if (m.type() === 'error') seen.errors.push(m.text());
  });
  page.on('pageerror', (e) => seen.errors.push('page error: ' + e.message));
  return seen;
}

// The UI tree the page keeps on window.tarnfoldUiTree; rectangles in CSS pixels.
export const uiTree = (page) => page.evaluate(() => window.tarnfoldUiTree);

// Waits until the screen has settled and a node passes the test; returns it.
export async function waitForNode(page, test, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let tree = null;
  while (Date.now() < end) {
    tree = await uiTree(page);
    if (tree && tree.settled) {
      const node = tree.nodes.find(test);
      if (node) return node;
    }
    await page.waitForTimeout(50);
  }
  throw new Error(`no ${what} on screen; last tree: ${JSON.stringify(tree)}`);
}
export const named = (name) => (n) => n.name === name;
export const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// A finger on the touch screen, through the browser's own touch events.
export async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })) });
}
export const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

export async function tap(page, cdp, at) {
  await touch(cdp, 'touchStart', [at]);
  await nextFrame(page);
  await touch(cdp, 'touchEnd', []);
}

// From Play: the level menu's Easy, then its level 1 (where Play opens the board directly, that).
export async function openLevelOne(page, cdp) {
  const next = await waitForNode(page, (n) => n.name === 'btneasy' || n.kind === 'block', 'the level menu or the board');
  if (next.name === 'btneasy') {
    await tap(page, cdp, centre(next.rect));
    await page.waitForTimeout(100);
    await tap(page, cdp, centre((await waitForNode(page, named('level1'), 'level 1 in the level menu')).rect));
  }
  await waitForNode(page, (n) => n.kind === 'block' && n.name === '1', 'the board of level 1');
}

// Drags one finger from `from` by (dx, dy) in small steps; `rest`, when given, is a second finger
// that goes down on the board once the drag has begun, moves about and lifts before the first.
export async function drag(page, cdp, from, dx, dy, rest) {
  const steps = 12;
  const fingers = (p, k) => (rest ? [{ ...p, id: 1 }, { x: rest.x + k * 3, y: rest.y + k * 2, id: 2 }] : [{ ...p, id: 1 }]);
  await touch(cdp, 'touchStart', [{ ...from, id: 1 }]);
  await nextFrame(page);
  if (rest) await touch(cdp, 'touchStart', fingers(from, 0));
  for (let k = 1; k <= steps; k++) {
    await touch(cdp, 'touchMove', fingers({ x: from.x + (dx * k) / steps, y: from.y + (dy * k) / steps }, k));
    await nextFrame(page);
  }
  const end = { x: from.x + dx, y: from.y + dy, id: 1 };
  if (rest) await touch(cdp, 'touchEnd', [end]);  // the second finger lifts first
  await touch(cdp, 'touchEnd', []);
}

// Plays `moves` ("B:D B:D ...", as `tarnfold-levels solve --moves` prints them: block index and
// cells, + right or up) on the board of `level` (a pack line's JSON, y up) with one-finger drags,
// each from the middle of the block where it stands now. The grid is fixed by the key block
// (the level's first, named by its kind, 1). Resolves once the last finger has lifted.
export async function playMoves(page, cdp, level, moves) {
  const key = await waitForNode(page, (n) => n.kind === 'block' && n.name === '1', 'the key block');
  const cell = key.rect.w / level.b[0].w;
  const left = key.rect.x - level.b[0].x * cell;
  const top = key.rect.y - (level.h - level.b[0].y - level.b[0].h) * cell;
  const at = level.b.map((b) => ({ ...b }));
  for (const move of moves.trim().split(/\s+/)) {
    await waitForNode(page, () => true, 'a settled board');
    const [index, cells] = move.split(':').map(Number);
    const b = at[index];
    const from = { x: left + (b.x + b.w / 2) * cell, y: top + (level.h - b.y - b.h / 2) * cell };
    const horizontal = b.h === 1;
    await drag(page, cdp, from, horizontal ? cells * cell : 0, horizontal ? 0 : -cells * cell);
    if (horizontal) b.x += cells;
    else b.y += cells;
  }
}
