// The web build online, against the real leaderboard server on 127.0.0.1 with a fresh SQLite file
// and its CORS option set to the page's origin (the page names the server with ?server=): a win
// by touch reaches the server's level board; one won while the server is down waits in the
// browser's queue through a killed tab and a reload and arrives once the server is back; a phone
// and a desktop (the native game under Xvfb) on one server see each other on the level's board
// and on the day's daily board (the phone's Daily screen lists both), and a forged solve sent by
// hand is refused and shows on no board; a 429's Retry-After reaches the game across origins;
// two tabs of one browser, each with a solve queued while the server is down, send each solve
// once and lose neither; a link naming a server the page does not list talks to none.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { startServer, launchChromium, phone, watchConsole, waitForNode, named, centre, tap, openLevelOne, playMoves,
  uiTree, repoRoot } from './browser.mjs';

// The native programs: the server, the level tool and the game (CI builds them first in build/).
const nativeDir = process.env.TARNFOLD_NATIVE_BUILD || path.join(repoRoot, 'build');
const program = (name) => {
  const file = path.join(nativeDir, name);
  assert.ok(fs.existsSync(file), `${file} is missing: build it first (cmake --build build --target ${name})`);
  return file;
};
const contentDir = path.join(repoRoot, 'content');
const easyPack = path.join(contentDir, 'tarnfold/0');

// Easy level N (from 1): its JSON, share code and the solver's shortest moves ("B:D ...").
function easyLevel(n) {
  const line = fs.readFileSync(easyPack, 'utf8').split('\n').filter((l) => l.trim())[n - 1];
  const code = execFileSync(program('tarnfold-levels'), ['code', '-'], { input: line + '\n', encoding: 'utf8' }).trim();
  const words = execFileSync(program('tarnfold-levels'), ['solve', '--moves', '-'], { input: line + '\n', encoding: 'utf8' })
    .trim().split(/\s+/);
  return { level: JSON.parse(line), code, count: Number(words[0]), moves: words.slice(1).join(' ') };
}

async function freePort() {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1');
  await once(probe, 'listening');
  const { port } = probe.address();
  probe.close();
  await once(probe, 'close');
  return port;
}

// tarnfold-server on a fixed loopback port with its database in a fresh folder; it can stop and
// start again on the same port and file.
async function gameServer(origin, extra = []) {
  const port = await freePort();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfold-online-'));
  let child = null;
  const server = {
    base: `http://127.0.0.1:${port}`,
    log: '',
    async start() {
      child = spawn(program('tarnfold-server'), ['--db', path.join(dir, 'server.sqlite'), '--bind', '127.0.0.1',
        '--port', String(port), '--packs', path.join(contentDir, 'tarnfold'), '--cors-origin', origin, ...extra],
      { stdio: ['ignore', 'pipe', 'pipe'] });
      const started = child;
      await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the game server did not start: ' + server.log)), 15000);
        const seen = (chunk) => {
          server.log += chunk;
          if (server.log.includes(`listening on ${server.base}`)) {
            clearTimeout(timer);
            resolve();
          }
        };
        started.stdout.on('data', seen);
        started.stderr.on('data', seen);
        started.on('exit', (code) => {
          clearTimeout(timer);
          reject(new Error(`the game server exited with ${code}: ${server.log}`));
        });
      });
    },
    async stop() {
      if (child && child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        await once(child, 'exit');
      }
      child = null;
    },
    async dispose() {
      await server.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
  await server.start();
  return server;
}

// One request to the server's API as a script would send it; resolves to { status, body }.
async function api(server, method, route, { token, body } = {}) {
  const headers = {};
  if (token) headers.Authorization = `Bearer ${token}`;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const res = await fetch(server.base + route, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  return { status: res.status, body: await res.json() };
}
const levelBoard = async (server, code) => (await api(server, 'GET', `/v1/levels/${code}/leaderboard?limit=50`)).body.rows;
const dailyBoard = async (server, date) => (await api(server, 'GET', `/v1/daily/${date}/leaderboard?limit=50`)).body.rows;

// The server's daily of today (UTC), read once: { date, code, line, level, count, moves } with the
// solver's shortest moves. A test that runs over midnight keeps playing this day.
async function todaysDaily(server) {
  const res = await api(server, 'GET', `/v1/daily/${new Date().toISOString().slice(0, 10)}`);
  assert.equal(res.status, 200, JSON.stringify(res.body));
  const line = JSON.stringify(res.body.board);
  const words = execFileSync(program('tarnfold-levels'), ['solve', '--moves', '-'], { input: line + '\n', encoding: 'utf8' })
    .trim().split(/\s+/);
  return { date: res.body.date, code: res.body.level, line, level: res.body.board, count: Number(words[0]),
    moves: words.slice(1).join(' ') };
}

// Until check(rows of the board that `load` reads) holds; fails with the last rows after `seconds`.
async function waitForRows(load, check, what, seconds) {
  const end = Date.now() + seconds * 1000;
  let rows = null;
  while (Date.now() < end) {
    rows = await load().catch(() => null);
    if (rows && check(rows)) return rows;
    await new Promise((r) => setTimeout(r, 250));
  }
  throw new Error(`${what} within ${seconds} s; the board: ${JSON.stringify(rows)}`);
}
const waitForBoard = (server, code, check, what, seconds) => waitForRows(() => levelBoard(server, code), check, what, seconds);

// Console errors other than the browser's own lines for requests to a server that is down or
// answered with an error status (the game handles those itself).
const unexpectedErrors = (seen) => seen.errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e));

async function waitForLine(seen, pattern, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const line = seen.lines.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) throw new Error(`the page never said ${what}; it said: ${seen.lines.join(' | ')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

let site;
let browser;
let origin;
before(async () => {
  site = await startServer();
  origin = new URL(site.url).origin;
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

// The game on a phone in `context`, pointed at `server`; Play tapped and easy level 1 on screen.
async function openOnline(context, server) {
  const page = await context.newPage();
  const seen = watchConsole(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(`${site.url}?server=${encodeURIComponent(server.base)}`);
  await waitForNode(page, named('btnStart'), 'Play button');
  return { page, seen, cdp };
}

async function winLevelOne(page, cdp, one) {
  await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
  await openLevelOne(page, cdp);
  await playMoves(page, cdp, one.level, one.moves);
  await waitForNode(page, named('txtComplete'), 'the level-complete dialog');
}

// From a fresh main menu: the leaderboard panel's name field takes `name`; the panel closes.
async function renameOnPhone(page, cdp, name) {
  await tap(page, cdp, centre((await waitForNode(page, named('btnGC'), 'the leaderboard button')).rect));
  // A screen reader meets the boards as tabs, the one shown selected.
  await page.getByRole('tablist').getByRole('tab', { selected: true }).first().waitFor({ state: 'attached', timeout: 15000 });
  await tap(page, cdp, centre((await waitForNode(page, (n) => n.name === 'nameField' && n.interactable, 'the name field')).rect));
  await page.keyboard.press('End');  // the tap put the caret where it landed
  for (let i = 0; i < 25; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(name);
  await tap(page, cdp, centre((await waitForNode(page, named('btnRename'), 'the rename button')).rect));
  await waitForNode(page, (n) => n.name === 'nameStatus' && n.text === 'Name changed', 'the new name taken');
  await tap(page, cdp, centre((await waitForNode(page, named('btnCloseBoard'), 'the panel\'s close')).rect));
}

// From a fresh main menu: "Daily", the day `daily.date` (today's tile, or the one before it once
// midnight has passed), Play, and its solution; ends on the level-complete dialog.
async function winDaily(page, cdp, daily) {
  // The Daily screen writes the day as the English table does: "Monday 4 January", today
  // "Today · Monday 4 January"; the game screen's title "Daily · 4 January".
  const months = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
    'November', 'December'];
  const weekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
  const [year, month, day] = daily.date.split('-').map(Number);
  const weekday = weekdays[new Date(Date.UTC(year, month - 1, day)).getUTCDay()];
  const dayOfMonth = `${day} ${months[month - 1]}`;
  const chosenDay = `${weekday} ${dayOfMonth}`;
  const showsTheDay = (n) => n.name === 'dailyDate' && (n.text === chosenDay || n.text.endsWith(` \u00b7 ${chosenDay}`));
  await tap(page, cdp, centre((await waitForNode(page, named('btnDaily'), 'the Daily button')).rect));
  const shown = await waitForNode(page, named('dailyDate'), 'the Daily screen');
  if (!showsTheDay(shown)) {
    await tap(page, cdp, centre((await waitForNode(page, named('day5'), 'yesterday\'s tile')).rect));
    await waitForNode(page, showsTheDay, `the Daily screen on ${daily.date}`);
  }
  await tap(page, cdp, centre((await waitForNode(page, (n) => n.name === 'btnDailyPlay' && n.interactable, 'the daily\'s Play')).rect));
  await waitForNode(page, (n) => n.kind === 'block' && n.name === '1', 'the daily\'s board');
  // Its board is titled with its day, not as a shared level.
  const title = `Daily \u00b7 ${dayOfMonth}`;
  await waitForNode(page, (n) => n.name === 'lb_level' && n.text === title, `the daily's title "${title}"`, 5000);
  await playMoves(page, cdp, daily.level, daily.moves);
  await waitForNode(page, named('txtComplete'), 'the daily\'s level-complete dialog');
}

test('a win by touch reaches the server; one won while it is down survives a killed tab and a reload and arrives once it is back', async () => {
  const one = easyLevel(1);
  const two = easyLevel(2);
  const server = await gameServer(origin);
  const context = await browser.newContext(phone);
  try {
    let { page, seen, cdp } = await openOnline(context, server);
    await winLevelOne(page, cdp, one);
    const rows = await waitForBoard(server, one.code, (r) => r.length === 1, 'level 1\'s board never listed the phone', 15);
    assert.equal(rows[0].moves, 3, 'listed with its 3 moves');

    await server.stop();
    const next = await waitForNode(page, (n) => n.name === 'btnConti' && n.interactable, 'the dialog\'s Continue');
    await page.waitForTimeout(500);  // the dialog has finished scaling in
    await tap(page, cdp, centre(next.rect));
    await waitForNode(page, (n) => n.name === 'lb_level' && n.text === 'Level 2', 'level 2');
    await playMoves(page, cdp, two.level, two.moves);
    await waitForNode(page, named('txtComplete'), 'level 2 won');
    await waitForLine(seen, /A solve did not reach the leaderboard server/, 'that the solve is waiting');
    await page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });
    assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');

    // The tab is killed: no pagehide, nothing copied on the way out.
    const crashed = page.waitForEvent('crash', { timeout: 10000 });
    cdp.send('Page.crash').catch(() => {});  // answered by no one: the page is gone
    await crashed;
    ({ page, seen, cdp } = await openOnline(context, server));
    await waitForLine(seen, /A solve did not reach the leaderboard server/, 'that the kept solve is still waiting');
    await page.reload();
    await waitForNode(page, named('btnStart'), 'Play button after the reload');

    await server.start();
    await waitForBoard(server, two.code, (r) => r.length === 1 && r[0].moves === two.count,
      `level 2's board never listed the phone with its ${two.count} moves`, 30);
    assert.equal((await levelBoard(server, one.code)).length, 1, 'level 1 listed once');
    assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');
  } finally {
    await context.close();
    await server.dispose();
  }
});

test('two tabs: a solve queued in one while the server is down is neither lost nor sent twice when the other writes', async () => {
  const one = easyLevel(1);
  const two = easyLevel(2);
  const server = await gameServer(origin);
  const context = await browser.newContext(phone);
  // The solves the server took, as sent (the body of each POST /v1/solves it answered with 2xx).
  const taken = [];
  context.on('requestfinished', async (req) => {
    if (req.method() !== 'POST' || new URL(req.url()).pathname !== '/v1/solves') return;
    const res = await req.response();
    if (res && res.ok()) taken.push(JSON.parse(req.postData()));
  });
  // The solves the tab's page holds waiting (null: it keeps no records).
  const waiting = (tab) => tab.page.evaluate(() => Module.tarnfoldStorage.records?.solves.size ?? null);
  try {
    await server.stop();
    const a = await openOnline(context, server);
    const b = await openOnline(context, server);
    await a.page.bringToFront();
    await winLevelOne(a.page, a.cdp, one);
    await waitForLine(a.seen, /did not reach the leaderboard server/, 'that A\'s solve waits');
    await a.page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });

    // Tab B, opened before A's win, writes: a win of its own (other moves, or level 2 when Play
    // goes there) and its language.
    await b.page.bringToFront();
    await tap(b.page, b.cdp, centre((await waitForNode(b.page, named('btnStart'), 'Play button')).rect));
    await openLevelOne(b.page, b.cdp);
    const title = (await waitForNode(b.page, named('lb_level'), 'the level\'s title')).text;
    const bLevel = title === 'Level 2' ? two : { ...one, moves: '1:+3 5:-2 2:+1 2:-1 0:+4' };
    await playMoves(b.page, b.cdp, bLevel.level, bLevel.moves);
    await waitForNode(b.page, named('txtComplete'), 'B\'s win');
    await b.page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });
    await b.page.reload();
    await tap(b.page, b.cdp, centre((await waitForNode(b.page, named('btnLanguage'), 'the language button')).rect));
    await b.page.waitForFunction(() => Module.tarnfoldStorage.idle(), null, { timeout: 10000 });

    await a.page.bringToFront();
    await a.page.reload();
    await waitForNode(a.page, named('btnStart'), 'Play button after the reload');

    await server.start();
    const end = Date.now() + 60000;
    while (taken.length < 2 && Date.now() < end) await new Promise((r) => setTimeout(r, 250));
    await new Promise((r) => setTimeout(r, 3000));  // a second send would have gone out by now
    const sent = taken.map((t) => `${t.level} ${t.moves}`).sort();
    assert.deepEqual(sent, [`${one.code} ${one.moves}`, `${bLevel.code} ${bLevel.moves}`].sort(), 'each solve sent once');
    assert.deepEqual([await waiting(a), await waiting(b)], [0, 0], 'nothing left waiting');
    for (const tab of [a, b]) assert.deepEqual(unexpectedErrors(tab.seen), [], 'no console errors');
  } finally {
    await context.close();
    await server.dispose();
  }
});

const hasCommand = (name) => {
  try {
    execFileSync('sh', ['-c', `command -v ${name}`], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
};
const desktopTools = ['Xvfb', 'xdotool', 'xdpyinfo'].filter((c) => !hasCommand(c));

test('a phone and a desktop on one server see each other on the level\'s board and the daily\'s; a forged solve shows on no board',
  { skip: desktopTools.length ? `no ${desktopTools.join(', ')} for the desktop game (scripts/install-deps --tests)` : false },
  async () => {
    const one = easyLevel(1);
    const server = await gameServer(origin);
    const daily = await todaysDaily(server);
    const context = await browser.newContext({ ...phone, viewport: { width: 393, height: 851 } });
    let desktop = null;
    try {
      // The desktop player plays at the same time as the phone: level 1, then the day's daily.
      // Each takes a name of its own in the leaderboard panel before the daily.
      const players = ['Desk Tarn', 'Phone Tarn'];
      desktop = spawn('bash', [path.join(repoRoot, 'tests/web/desktop_player.sh'), program('tarnfold'), contentDir,
        server.base, daily.date, daily.line, players[0]], { stdio: ['ignore', 'pipe', 'pipe'] });
      let desktopOut = '';
      desktop.stdout.on('data', (c) => { desktopOut += c; });
      desktop.stderr.on('data', (c) => { desktopOut += c; });
      const desktopDone = once(desktop, 'exit');

      const { page, seen, cdp } = await openOnline(context, server);
      await winLevelOne(page, cdp, one);
      // The dialog's rank: the solve reached the server, so the phone's account exists.
      await waitForNode(page, (n) => n.name === 'txtRank' && /^Rank \d+ of \d+/.test(n.text), 'the phone\'s rank on level 1');
      // A fresh page for the main menu; what the phone has won is kept.
      await page.goto(`${site.url}?server=${encodeURIComponent(server.base)}`);
      await renameOnPhone(page, cdp, players[1]);
      await winDaily(page, cdp, daily);
      const [code] = await desktopDone;
      assert.equal(code, 0, 'the desktop player won level 1, took its name and won the daily online: ' + desktopOut);

      const rows = await waitForBoard(server, one.code, (r) => r.length === 2, 'level 1\'s board never listed both players', 15);
      assert.deepEqual(rows.map((r) => r.moves), [3, 3], 'both with 3 moves');
      assert.deepEqual(rows.map((r) => r.name).sort(), players, 'by the names they took');
      const everyone = (await api(server, 'GET', '/v1/leaderboard?limit=50')).body.rows;
      assert.deepEqual(everyone.map((r) => r.name).sort(), players, 'both on the global board');
      const days = await waitForRows(() => dailyBoard(server, daily.date), (r) => r.length === 2,
        `the daily board of ${daily.date} never listed both players`, 15);
      assert.deepEqual(days.map((r) => r.name).sort(), players, 'the same two players on the daily board');
      assert.deepEqual(days.map((r) => r.moves), [daily.count, daily.count], `both with the daily's ${daily.count} moves`);

      // The phone's OK leads to the Daily screen, whose board (loaded now) lists both.
      const ok = await waitForNode(page, (n) => n.name === 'btnBack' && n.interactable, 'the dialog\'s OK');
      await page.waitForTimeout(500);  // the dialog has finished scaling in
      await tap(page, cdp, centre(ok.rect));
      const rowNames = (tree) => tree.nodes.filter((n) => /\/row\d+\/name$/.test(n.path)).map((n) => n.text).sort();
      await waitForNode(page, (n) => n.name === 'dailyBoardStatus' && n.text === 'Best of the day', 'the day\'s board');
      const listed = rowNames(await uiTree(page));
      assert.deepEqual(listed, players, 'the phone\'s Daily screen lists both players');

      // Solves sent by hand with a valid token: moves that do not solve the level are refused.
      const forger = await api(server, 'POST', '/v1/players', { body: {} });
      assert.equal(forger.status, 201);
      const dailyShort = daily.moves.split(' ').slice(0, -1).join(' ');
      for (const [what, level, moves] of [
        ['the key block through a blocker', one.code, '0:+4'], ['the key block left inside', one.code, '1:+3 5:-2'],
        ['an unknown block', one.code, '9:+1'], ['a block off the board', one.code, '1:+4'],
        ['the daily without its last move', daily.code, dailyShort], ['the daily\'s key block through a blocker', daily.code, '0:+4'],
      ]) {
        const res = await api(server, 'POST', '/v1/solves', { token: forger.body.token, body: { level, moves } });
        assert.equal(res.status, 422, `${what}: ${JSON.stringify(res.body)}`);
        assert.equal(typeof res.body.error, 'string', what);
      }
      const name = forger.body.name;
      assert.ok(!(await levelBoard(server, one.code)).some((r) => r.name === name), 'not on the level\'s board');
      assert.ok(!(await api(server, 'GET', '/v1/leaderboard?limit=50')).body.rows.some((r) => r.name === name),
        'not on the global board');
      const dayAfter = await api(server, 'GET', `/v1/daily/${daily.date}/leaderboard?limit=50`);
      assert.equal(dayAfter.status, 200);
      assert.deepEqual(dayAfter.body.rows.map((r) => r.name).sort(), players, 'the daily board still lists just the two players');
      assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');
    } finally {
      if (desktop && desktop.exitCode === null && desktop.signalCode === null) {
        desktop.kill('SIGTERM');
        await once(desktop, 'exit');
      }
      await context.close();
      await server.dispose();
    }
  });

test('a screen reader takes a name through the page\'s mirror: the boards as tabs, the field by its words, the answer heard', async () => {
  const server = await gameServer(origin);
  const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
  try {
    const { page, seen } = await openOnline(context, server);
    const press = async (locator) => {
      await locator.waitFor({ state: 'attached', timeout: 15000 });
      await locator.focus();
      await page.keyboard.press('Enter');
    };
    await press(page.getByRole('button', { name: 'Leaderboard', exact: true }));
    await page.getByRole('tablist').getByRole('tab', { selected: true }).first().waitFor({ state: 'attached', timeout: 15000 });
    await press(page.getByRole('textbox', { name: 'Your name' }));
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'entry', null, { timeout: 10000 });
    assert.equal(await page.locator('#entry').getAttribute('aria-label'), 'Your name', 'the typing goes to an element named as the field');
    await page.keyboard.press('End');
    for (let i = 0; i < 25; i++) await page.keyboard.press('Backspace');
    await page.keyboard.type('Ear Tarn');
    // The game takes the typing in its next frame; the name is asked for once its field holds it.
    await page.waitForFunction(() => (window.tarnfoldUiTree?.nodes ?? []).some((n) => n.kind === 'input' && n.text === 'Ear Tarn'),
      null, { timeout: 10000 });
    await press(page.getByRole('button', { name: 'Change name', exact: true }));
    await page.waitForFunction(() => [...document.querySelectorAll('#a11y-live p')].some((p) => p.textContent === 'Name changed'),
      null, { timeout: 15000 }).catch(async (e) => {
      throw new Error(`the new name was not heard: ${await page.locator('#a11y').ariaSnapshot()}`, { cause: e });
    });
    assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');
  } finally {
    await context.close();
    await server.dispose();
  }
});

test('a refusal for a while (429) across origins: the game waits as long as its Retry-After says', async () => {
  // One new account a minute from this address; a script takes it first.
  const server = await gameServer(origin, ['--accounts-per-minute', '1']);
  const context = await browser.newContext(phone);
  try {
    assert.equal((await api(server, 'POST', '/v1/players', { body: {} })).status, 201);
    const { page, seen, cdp } = await openOnline(context, server);
    await winLevelOne(page, cdp, easyLevel(1));
    const line = await waitForLine(seen, /The new account did not reach the leaderboard server/, 'that the account waits');
    const [, status, wait] = /\(status (\d+)\); trying again in (\d+) s/.exec(line) ?? [];
    assert.equal(status, '429', line);
    assert.ok(Number(wait) >= 10, `waits as the server asked, not the first retry's 2 s: ${line}`);
    assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');
  } finally {
    await context.close();
    await server.dispose();
  }
});

// Anyone can send a link to the real page with their own server in it: a ?server= that the
// page's configuration does not list is refused with a line, and even a win sends it nothing.
test('a ?server= link naming an unlisted server talks to no server at all', async () => {
  const stranger = 'https://scores.stranger.example';
  const context = await browser.newContext(phone);
  try {
    const asked = [];
    await context.route(`${stranger}/**`, (route) => {
      asked.push(route.request().url());
      return route.fulfill({ status: 201, contentType: 'application/json', body: '{"player":1,"token":"x","name":"x"}' });
    });
    const page = await context.newPage();
    const seen = watchConsole(page);
    const cdp = await context.newCDPSession(page);
    await page.goto(`${site.url}?server=${encodeURIComponent(stranger)}`);
    await waitForLine(seen, /Leaderboard server from the link refused: this page does not list/, 'that it refused the link');
    // The leaderboard panel says so in the player's words.
    await tap(page, cdp, centre((await waitForNode(page, named('btnGC'), 'the leaderboard button')).rect));
    await waitForNode(page, (n) => n.name === 'linkRefused' && n.text.startsWith('The link named another server'),
      'the note that the link\'s server was not contacted');
    await tap(page, cdp, centre((await waitForNode(page, named('btnCloseBoard'), 'the panel\'s close')).rect));
    await winLevelOne(page, cdp, easyLevel(1));
    await page.waitForTimeout(1500);  // time for a solve to go out, were there a server
    assert.deepEqual(asked, [], 'nothing went to the linked server');
    assert.ok(!seen.lines.some((l) => /Leaderboard server: /.test(l)), 'no leaderboard server in use');
  } finally {
    await context.close();
  }
});

// A phone types into the page's input element, which the name field hands its focus: a tap on the
// field focuses an editable element (so the phone's keyboard opens), text inserted by the browser
// and a composition's commit arrive whole ("Zoë" reaches the server as "Zoë"), an emoji the game's
// fonts cannot draw is refused in words, typing stops at 20 characters, and a word still being
// composed when a button is tapped is not lost.
test('on a phone a tap on the name field focuses an editable element; inserted and composed text arrives whole, an emoji is refused in words', async () => {
  const server = await gameServer(origin);
  const context = await browser.newContext(phone);
  try {
    const { page, seen, cdp } = await openOnline(context, server);
    const focusedEditable = () => page.evaluate(() => {
      const e = document.activeElement;
      return !!e && (e.isContentEditable || ((e.tagName === 'INPUT' || e.tagName === 'TEXTAREA') && !e.readOnly && !e.disabled));
    });
    const fieldText = async () => (await uiTree(page)).nodes.find((n) => n.name === 'nameField')?.text;
    await tap(page, cdp, centre((await waitForNode(page, named('btnGC'), 'the leaderboard button')).rect));
    const field = await waitForNode(page, (n) => n.name === 'nameField' && n.interactable, 'the name field');
    assert.equal(field.editable, true, 'the UI tree marks the field editable');
    assert.equal(await focusedEditable(), false, 'nothing editable has the focus before the tap');
    await tap(page, cdp, centre(field.rect));
    assert.equal(await focusedEditable(), true, 'the tap focused an editable element, within the tap');

    await page.keyboard.insertText('Zo');
    await waitForNode(page, (n) => n.name === 'nameField' && n.text === 'Zo', 'the inserted "Zo"');
    // A composition: the field shows its pre-edit, and its commit takes the pre-edit's place.
    await cdp.send('Input.imeSetComposition', { text: '¨', selectionStart: 1, selectionEnd: 1 });
    await waitForNode(page, (n) => n.name === 'nameField' && n.text === 'Zo¨', 'the pre-edit "¨" after "Zo"');
    await cdp.send('Input.insertText', { text: 'ë' });
    await waitForNode(page, (n) => n.name === 'nameField' && n.text === 'Zoë', 'the composed "ë" after "Zo"');

    await tap(page, cdp, centre((await waitForNode(page, named('btnRename'), 'the rename button')).rect));
    await waitForNode(page, (n) => n.name === 'nameStatus' && n.text === 'Name changed', 'the new name taken');
    assert.equal(await fieldText(), 'Zoë', 'the server kept "Zoë" whole');
    assert.equal(await focusedEditable(), false, 'a tap elsewhere lets the element go');

    await tap(page, cdp, centre((await waitForNode(page, named('nameField'), 'the name field')).rect));
    assert.equal(await focusedEditable(), true);
    await page.keyboard.press('End');
    await page.keyboard.insertText('🦊Fox');
    await waitForNode(page, (n) => n.name === 'nameStatus' &&
      n.text === 'Left out: characters the game cannot show (such as emoji)', 'the emoji refused in words');
    await waitForNode(page, (n) => n.name === 'nameField' && n.text === 'ZoëFox', 'the rest of the typing');
    await page.waitForFunction(() => document.activeElement.value === 'ZoëFox', null, { timeout: 5000 });

    await page.keyboard.insertText(' and her friends from the lake');
    await waitForNode(page, (n) => n.name === 'nameStatus' && n.text === 'A name has at most 20 characters', 'the limit said');
    assert.equal(await fieldText(), 'ZoëFox and her frien', 'typing stopped at 20 characters');

    // A phone's keyboard composes the word being typed: a tap on a button before it is committed
    // still sends it.
    await page.keyboard.press('Control+A');
    await cdp.send('Input.imeSetComposition', { text: 'Tarn', selectionStart: 4, selectionEnd: 4 });
    await waitForNode(page, (n) => n.name === 'nameField' && n.text === 'Tarn', 'the word being composed');
    await tap(page, cdp, centre((await waitForNode(page, named('btnRename'), 'the rename button')).rect));
    await waitForNode(page, (n) => n.name === 'nameStatus' && n.text === 'Name changed', 'the composed name taken');
    assert.equal(await fieldText(), 'Tarn');
    assert.deepEqual(unexpectedErrors(seen), [], 'no console errors');
  } finally {
    await context.close();
    await server.dispose();
  }
});
