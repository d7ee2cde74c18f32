// Measures the web build as a phone would get it: the transfer size of the page with all its
// files (gzip, as the server sends them) in all and by file, the time from navigation to the first
// frame of the main menu, and the CPU the page takes while idle on a board. Prints; checks nothing.
import { startServer, launchChromium, phone, waitForNode, named, centre, tap, openLevelOne } from './browser.mjs';

const server = await startServer();
const browser = await launchChromium();
try {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const sizes = new Map();
  const urls = new Map();
  await cdp.send('Network.enable');
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => sizes.set(e.requestId, e.encodedDataLength));

  const start = Date.now();
  await page.goto(server.url);
  await page.waitForFunction(() => window.tarnfoldUiTree && window.tarnfoldUiTree.nodes.some((n) => n.name === 'btnStart'),
    null, { polling: 'raf', timeout: 60000 });
  const firstFrame = Date.now() - start;
  await page.waitForTimeout(2000);  // the service worker fetches the files once more for its cache
  const transfer = [...sizes.values()].reduce((a, b) => a + b, 0);
  const byFile = new Map();
  for (const [id, bytes] of sizes) {
    const name = new URL(urls.get(id) || server.url).pathname.replace(/^\//, '') || 'index.html';
    byFile.set(name, (byFile.get(name) || 0) + bytes);
  }

  await cdp.send('Performance.enable');
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const seconds = 10;
  // The main thread's busy share and the game frames run over `seconds` of looking at the board.
  const idle = async () => {
    await page.waitForTimeout(2000);
    const t0 = await metric('TaskDuration');
    const frames0 = await page.evaluate(() => Module.tarnfoldFrames);
    await page.waitForTimeout(seconds * 1000);
    const busy = (await metric('TaskDuration')) - t0;
    const frames = (await page.evaluate(() => Module.tarnfoldFrames)) - frames0;
    return `${((busy / seconds) * 100).toFixed(2)} % over ${seconds} s, ${frames} game frames run`;
  };
  const board = async () => {
    await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
    await openLevelOne(page, cdp);
  };
  await board();
  const withMusic = await idle();
  // Once more with the music off: the browser mixes sound on the main thread.
  await page.reload();
  await tap(page, cdp, centre((await waitForNode(page, named('ToggleMusic'), 'music toggle')).rect));
  await board();
  const muted = await idle();

  console.log(`transfer size of the first visit (page, script, wasm, data, manifest, icon): ${(transfer / 1e6).toFixed(2)} MB`);
  for (const [name, bytes] of [...byFile].sort((a, b) => b[1] - a[1])) {
    console.log(`  ${name.padEnd(24)} ${(bytes / 1e3).toFixed(1).padStart(8)} kB`);
  }
  console.log(`navigation to the first frame of the main menu: ${firstFrame} ms`);
  console.log(`CPU of the page's main thread while idle on a board, music playing: ${withMusic}`);
  console.log(`CPU of the page's main thread while idle on a board, music off: ${muted}`);
} finally {
  await browser.close();
  await server.stop();
}
